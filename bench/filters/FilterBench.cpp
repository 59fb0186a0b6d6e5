// A 512 x 512 sprite blurred by a two-pass Gaussian chain (horizontal, then
// vertical) that is started again as soon as it has shown its result, next
// to the same sprite drawn plainly. The chain sprite runs one pass per frame
// through a render texture and shows the result in the frame after the last
// pass, so one chain is three frames: each iteration here is three whole
// frames of the director (update, draw, glFinish) for both runs, and the
// ratio is the cost of a frame of the chain over a frame of the plain
// sprite. Needs an X display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/view/GLViewImpl.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/FilteredSpriteWithMulti.h"

namespace {

constexpr int kSide = 512;
constexpr int kFramesPerChain = 3;

/// A window and a running scene for one benchmark run.
class Stage {
public:
    Stage() {
        _view = engine::GLViewImpl::createWithRect("filter-bench", engine::Rect(0, 0, kSide + 64, kSide + 64));
        if (!_view) return;
        _view->retain();
        engine::Director::getInstance()->setOpenGLView(_view);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frame();
    }
    ~Stage() {
        if (!_view) return;
        engine::Director* director = engine::Director::getInstance();
        director->end();
        director->mainLoop(0.0f);
        _view->release();
    }
    bool ok() const { return _view != nullptr; }
    void frame() {
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        glFinish();
    }

    engine::Scene* scene = nullptr;

private:
    engine::GLViewImpl* _view = nullptr;
};

/// A 512 x 512 picture with detail for the blur to spread: a grid of
/// coloured squares.
engine::Texture2D* picture() {
    std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            const bool on = ((x / 16) + (y / 16)) % 2 == 0;
            p[0] = static_cast<unsigned char>(on ? x / 2 : 0);
            p[1] = static_cast<unsigned char>(on ? y / 2 : 40);
            p[2] = static_cast<unsigned char>(on ? 200 : 90);
            p[3] = 255;
        }
    }
    auto* image = new engine::Image();
    image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kSide, kSide, 8, false);
    auto* texture = new engine::Texture2D();
    texture->initWithImage(image);
    image->release();
    texture->autorelease();
    return texture;
}

bool needsDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs an X display (run under xvfb-run)");
    return false;
}

void BM_SpriteWithBlurChain(benchmark::State& state) {
    if (!needsDisplay(state)) return;
    Stage stage;
    if (!stage.ok()) return state.SkipWithError("no GL window");
    auto* sprite = engine::extension::FilteredSpriteWithMulti::createWithTexture(picture());
    sprite->setPosition(kSide / 2 + 32, kSide / 2 + 32);
    stage.scene->addChild(sprite);
    engine::Vector<engine::extension::Filter*> chain;
    // A radius of 4 texels on each axis (the resolution is 1024 once applied).
    chain.pushBack(engine::extension::GaussianHBlurFilter::create(8.0f));
    chain.pushBack(engine::extension::GaussianVBlurFilter::create(8.0f));
    for (auto _ : state) {
        sprite->setFilters(chain);
        for (int i = 0; i < kFramesPerChain; ++i) stage.frame();
    }
    if (sprite->getPassIndex() != -1) state.SkipWithError("the chain did not end in three frames");
}
BENCHMARK(BM_SpriteWithBlurChain)->Unit(benchmark::kMillisecond);

void BM_SpriteUnfiltered(benchmark::State& state) {
    if (!needsDisplay(state)) return;
    Stage stage;
    if (!stage.ok()) return state.SkipWithError("no GL window");
    auto* sprite = engine::Sprite::createWithTexture(picture());
    sprite->setPosition(kSide / 2 + 32, kSide / 2 + 32);
    stage.scene->addChild(sprite);
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerChain; ++i) stage.frame();
    }
}
BENCHMARK(BM_SpriteUnfiltered)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio = reporter.ratio("BM_SpriteWithBlurChain", "BM_SpriteUnfiltered");
    if (ratio > 0) std::printf("frame with the two-pass blur chain / frame with the plain sprite: %.2fx\n", ratio);
    return 0;
}

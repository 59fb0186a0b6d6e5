// A 512 x 512 sprite blurred by a two-pass Gaussian chain (horizontal, then
// vertical) that is started again as soon as it has shown its result, next
// to the same sprite drawn plainly. The chain sprite runs one pass per frame
// through a render texture and shows the result in the frame after the last
// pass, so one chain is three frames: each iteration here is three whole
// frames of the director (update, draw, glFinish) for both runs, and the
// ratio is the cost of a frame of the chain over a frame of the plain
// sprite. Nothing presents the frames, so the director draws every one of
// them, the plain sprite's too. Beside them, the same chain run as it was
// before the chain kept its render target and textures: a new render
// target for every run, each pass's picture and the result read back into
// new textures.
//
// The Google Benchmark runs come one after the other; the closing lines also
// time the three in turns (a few chains of each, round after round) and
// print the median of the rounds' ratios, which a machine whose load drifts
// during the run moves less. A run in which GL reported an error is marked
// as such: its frames did not all draw. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/view/GLViewImpl.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/FilteredSpriteWithMulti.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"
#include "src/script-extras/filters/TargetTexture.h"

namespace {

using engine::extension::Filter;

constexpr int kSide = 512;
constexpr int kFramesPerChain = 3;

/// The window: one for the whole program. GL programs and textures belong to
/// the context they were made in, and the engine's program cache keeps its
/// programs across runs, so a window per run would leave every run after
/// the first drawing with programs its context does not know.
engine::GLViewImpl* s_view = nullptr;

/// A new running scene in the window for one benchmark run.
class Stage {
public:
    Stage() {
        engine::Director* director = engine::Director::getInstance();
        if (!s_view) {
            s_view = engine::GLViewImpl::createWithRect("filter-bench", engine::Rect(0, 0, kSide + 64, kSide + 64));
            if (!s_view) return;
            s_view->retain();
            director->setOpenGLView(s_view);
            scene = engine::Scene::create();
            director->runWithScene(scene);
        } else {
            scene = engine::Scene::create();
            director->replaceScene(scene);
        }
        frame();
    }
    bool ok() const { return s_view != nullptr; }
    void frame() {
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        glFinish();
        if (glGetError() != GL_NO_ERROR) ++s_glErrors;
    }
    /// Frames whose GL calls failed: their figures are not of real drawing.
    static int s_glErrors;

    engine::Scene* scene = nullptr;
};

int Stage::s_glErrors = 0;

bool drewEveryFrame(benchmark::State& state) {
    if (Stage::s_glErrors == 0) return true;
    state.SkipWithError("GL reported errors: some frames did not draw");
    return false;
}

void closeWindow() {
    if (!s_view) return;
    engine::Director* director = engine::Director::getInstance();
    director->end();
    director->mainLoop(0.0f);
    s_view->release();
    s_view = nullptr;
}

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

engine::Vector<Filter*> blurChain() {
    engine::Vector<Filter*> chain;
    // A radius of 4 texels on each axis (the resolution is 1024 once applied).
    chain.pushBack(engine::extension::GaussianHBlurFilter::create(8.0f));
    chain.pushBack(engine::extension::GaussianVBlurFilter::create(8.0f));
    return chain;
}

/// The chain sprite as it was before it kept its render target and
/// textures: each run makes a new render target, each later pass reads the
/// target back into a new texture, and so does the result.
class ReadBackChainSprite : public engine::Sprite {
public:
    static ReadBackChainSprite* create(engine::Texture2D* source) {
        auto* sprite = new ReadBackChainSprite();
        sprite->init();
        source->retain();
        sprite->_source = source;
        sprite->scheduleUpdate();
        sprite->autorelease();
        return sprite;
    }
    ~ReadBackChainSprite() override {
        _source->release();
        if (_pass) _pass->release();
        if (_target) _target->release();
    }
    void setFilters(const engine::Vector<Filter*>& filters) {
        _filters = filters;
        engine::RenderTexture* target = engine::RenderTexture::create(_source->getPixelsWide(), _source->getPixelsHigh());
        target->retain();
        if (_target) _target->release();
        _target = target;
        _passIndex = 0;
    }
    int getPassIndex() const { return _passIndex; }
    void update(float) override {
        if (_passIndex < 0) return;
        if (_pass) _pass->release();
        _pass = nullptr;
        if (_passIndex < static_cast<int>(_filters.size())) {
            _target->beginWithClear(0, 0, 0, 0);
            _pass = engine::extension::FilteredSpriteWithOne::createWithTexture(
                _passIndex == 0 ? _source : engine::extension::textureOfTarget(_target));
            _pass->retain();
            _pass->setFilter(_filters.at(_passIndex));
            _pass->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            _pass->visit();
            _target->end();
            ++_passIndex;
            return;
        }
        _passIndex = -1;
        initWithTexture(engine::extension::textureOfTarget(_target), engine::Rect());
    }

private:
    engine::Texture2D* _source = nullptr;
    engine::Vector<Filter*> _filters;
    engine::RenderTexture* _target = nullptr;
    engine::extension::FilteredSpriteWithOne* _pass = nullptr;
    int _passIndex = -1;
};

bool needsDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs an X display (run under xvfb-run)");
    return false;
}

template <class ChainSprite>
void runChains(benchmark::State& state, ChainSprite* (*make)(engine::Texture2D*)) {
    if (!needsDisplay(state)) return;
    Stage stage;
    if (!stage.ok()) return state.SkipWithError("no GL window");
    ChainSprite* sprite = make(picture());
    sprite->setPosition(kSide / 2 + 32, kSide / 2 + 32);
    stage.scene->addChild(sprite);
    engine::Vector<Filter*> chain = blurChain();
    // Where a chain's time goes: the frames of its two passes and the frame
    // that shows the result, in milliseconds.
    double frameMs[kFramesPerChain] = {};
    for (auto _ : state) {
        sprite->setFilters(chain);
        for (int i = 0; i < kFramesPerChain; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            stage.frame();
            frameMs[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        }
    }
    const double chains = static_cast<double>(state.iterations());
    state.counters["pass1_ms"] = frameMs[0] / chains;
    state.counters["pass2_ms"] = frameMs[1] / chains;
    state.counters["result_ms"] = frameMs[2] / chains;
    if (sprite->getPassIndex() != -1) state.SkipWithError("the chain did not end in three frames");
    drewEveryFrame(state);
}

engine::extension::FilteredSpriteWithMulti* makeChainSprite(engine::Texture2D* source) {
    return engine::extension::FilteredSpriteWithMulti::createWithTexture(source);
}

void BM_SpriteWithBlurChain(benchmark::State& state) { runChains(state, makeChainSprite); }
BENCHMARK(BM_SpriteWithBlurChain)->Unit(benchmark::kMillisecond);

void BM_SpriteWithReadBackBlurChain(benchmark::State& state) { runChains(state, ReadBackChainSprite::create); }
BENCHMARK(BM_SpriteWithReadBackBlurChain)->Unit(benchmark::kMillisecond);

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
    drewEveryFrame(state);
}
BENCHMARK(BM_SpriteUnfiltered)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/// The chain, the read-back chain and the plain sprite in turns in one
/// window, each shown alone for a few chains' frames per round; prints the
/// median, least and greatest of the rounds' ratios to the plain sprite.
void inTurns() {
    if (!std::getenv("DISPLAY")) return;
    constexpr int kRounds = 21;
    constexpr int kChainsPerTurn = 5;
    Stage stage;
    if (!stage.ok()) return;
    engine::Texture2D* source = picture();
    auto* chain = engine::extension::FilteredSpriteWithMulti::createWithTexture(source);
    auto* readBack = ReadBackChainSprite::create(source);
    auto* plain = engine::Sprite::createWithTexture(source);
    for (engine::Sprite* sprite : {static_cast<engine::Sprite*>(chain), static_cast<engine::Sprite*>(readBack), plain}) {
        sprite->setPosition(kSide / 2 + 32, kSide / 2 + 32);
        sprite->setVisible(false);
        stage.scene->addChild(sprite);
    }
    engine::Vector<Filter*> filters = blurChain();
    auto turn = [&](engine::Sprite* shown, const std::function<void()>& start) {
        shown->setVisible(true);
        stage.frame();  // the change of sprite is not part of the turn
        const auto begin = std::chrono::steady_clock::now();
        for (int c = 0; c < kChainsPerTurn; ++c) {
            start();
            for (int i = 0; i < kFramesPerChain; ++i) stage.frame();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        shown->setVisible(false);
        return took.count();
    };
    std::vector<double> chainRatios, readBackRatios;
    for (int round = 0; round < kRounds + 1; ++round) {
        const double tChain = turn(chain, [&] { chain->setFilters(filters); });
        const double tPlain = turn(plain, [] {});
        const double tReadBack = turn(readBack, [&] { readBack->setFilters(filters); });
        if (round == 0) continue;  // warm-up
        chainRatios.push_back(tChain / tPlain);
        readBackRatios.push_back(tReadBack / tPlain);
    }
    auto line = [](const char* what, const std::vector<double>& ratios) {
        std::printf("in turns, %s / plain sprite: median %.2fx (%.2f .. %.2f over %zu rounds)\n", what,
                    median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), ratios.size());
    };
    if (Stage::s_glErrors > 0) std::printf("GL reported errors: the figures in turns are not of real drawing\n");
    line("blur chain", chainRatios);
    line("read-back blur chain (as before)", readBackRatios);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio = reporter.ratio("BM_SpriteWithBlurChain", "BM_SpriteUnfiltered");
    if (ratio > 0) std::printf("frame with the two-pass blur chain / frame with the plain sprite: %.2fx\n", ratio);
    const double before = reporter.ratio("BM_SpriteWithReadBackBlurChain", "BM_SpriteUnfiltered");
    if (before > 0) std::printf("the same chain with a new target and read-back textures: %.2fx\n", before);
    inTurns();
    closeWindow();
    return 0;
}

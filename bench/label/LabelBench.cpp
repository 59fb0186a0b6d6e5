// A 1,000-character label whose text changes every frame, next to the
// baseline of FreeType rendering the same glyphs straight into a bitmap
// (load and render each glyph, copy it at the pen, wrap at the same width):
// what any label must at least pay to turn changed text into pixels.
// Two label runs: the rebuild alone (layout and quads), and a whole frame
// of a scene holding the label in a GL window (rebuild, draw, glFinish; it
// needs an X display: run under xvfb-run). Prints the ratios to the baseline.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include <GL/glew.h>

#include <cstdlib>

#include "bench/support/RatioReporter.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/text/SystemFonts.h"
#include "engine/view/GLViewImpl.h"

namespace {

constexpr float kFontSize = 16.0f;
constexpr int kWrapWidth = 600;

// Two texts of exactly 1,000 characters that differ, so each frame's
// setString is a real change.
std::string tableLog(int variant) {
    std::string text;
    for (int hand = 0; text.size() < 1000; ++hand)
        text += "Hand " + std::to_string(hand * 7 + variant) + ": seat 4 raises to 1,250, seat 7 calls. ";
    text.resize(1000);
    return text;
}

void BM_LabelRebuiltEveryFrame(benchmark::State& state) {
    const std::string texts[2] = {tableLog(1), tableLog(2)};
    engine::Label* label =
        engine::Label::createWithTTF(texts[0], engine::text::findSystemFont("DejaVu Sans").path, kFontSize);
    label->retain();
    label->setMaxLineWidth(kWrapWidth);
    int frame = 0;
    for (auto _ : state) {
        label->setString(texts[++frame & 1]);
        benchmark::DoNotOptimize(label->getQuads().data());
    }
    state.counters["quads"] = static_cast<double>(label->getQuads().size());
    label->release();
}
BENCHMARK(BM_LabelRebuiltEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_LabelFrameRebuiltEveryFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect("label-bench", engine::Rect(0, 0, 640, 360));
    if (!view) {
        state.SkipWithError("no GL window");
        return;
    }
    view->retain();
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    engine::GLProgramCache::getInstance()->loadDefaultGLPrograms();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    const std::string texts[2] = {tableLog(1), tableLog(2)};
    engine::Label* label =
        engine::Label::createWithTTF(texts[0], engine::text::findSystemFont("DejaVu Sans").path, kFontSize);
    label->setMaxLineWidth(kWrapWidth);
    label->setPosition(320, 180);
    scene->addChild(label);
    director->mainLoop(0.0f);  // the first frame rasterises the glyphs
    int frame = 0;
    for (auto _ : state) {
        label->setString(texts[++frame & 1]);
        glClear(GL_COLOR_BUFFER_BIT);
        director->mainLoop(1.0f / 60);
        glFinish();
    }
    state.counters["draw_calls"] = director->getRenderer()->getDrawnBatches();
    director->end();
    director->mainLoop(0.0f);
    view->release();
}
BENCHMARK(BM_LabelFrameRebuiltEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeIntoBitmap(benchmark::State& state) {
    const std::string texts[2] = {tableLog(1), tableLog(2)};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Face(library, engine::text::findSystemFont("DejaVu Sans").path.c_str(), 0, &face);
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(kFontSize * 64), 72, 72);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    std::vector<unsigned char> bitmap(static_cast<size_t>(kWrapWidth) * lineHeight * 40);
    const int rows = static_cast<int>(bitmap.size() / kWrapWidth);
    int frame = 0;
    for (auto _ : state) {
        std::fill(bitmap.begin(), bitmap.end(), 0);
        int penX = 0;
        int baseline = ascender;
        for (char c : texts[++frame & 1]) {
            if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const int advance = static_cast<int>(slot->advance.x >> 6);
            if (penX + advance > kWrapWidth) penX = 0, baseline += lineHeight;
            for (unsigned int y = 0; y < slot->bitmap.rows; ++y) {
                const int row = baseline - slot->bitmap_top + static_cast<int>(y);
                for (unsigned int x = 0; x < slot->bitmap.width; ++x) {
                    const int col = penX + slot->bitmap_left + static_cast<int>(x);
                    if (row >= 0 && row < rows && col >= 0 && col < kWrapWidth)
                        bitmap[static_cast<size_t>(row) * kWrapWidth + col] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
                }
            }
            penX += advance;
        }
        benchmark::DoNotOptimize(bitmap.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeIntoBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* baseline = "BM_FreeTypeIntoBitmap";
    const double rebuild = reporter.ratio("BM_LabelRebuiltEveryFrame", baseline);
    if (rebuild > 0) std::printf("label rebuild / FreeType into a bitmap: %.2fx\n", rebuild);
    const double frame = reporter.ratio("BM_LabelFrameRebuiltEveryFrame", baseline);
    if (frame > 0) std::printf("frame with the label rebuilt and drawn / FreeType into a bitmap: %.2fx\n", frame);
    return 0;
}

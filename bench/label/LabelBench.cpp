// A 1,000-character label whose text changes every frame, in two runs: the
// rebuild alone (layout and quads), and a whole frame of a scene holding the
// label in a GL window (rebuild, draw, glFinish; it needs an X display: run
// under xvfb-run). Each next to two baselines in the same run:
// - LÖVE (Debian's love, when installed) changing the text of a Text object
//   with the same font, size, wrap width and texts (Text:setf: its layout,
//   vertices and upload), and a frame of it (setf, clear, draw, present), timed
//   inside a LÖVE process on the same display;
// - FreeType rendering the same glyphs straight into a bitmap (load and
//   render each glyph, copy it at the pen, wrap at the same width): what any
//   label must at least pay to turn changed text into pixels.
// The runs are repeated in turns (random interleaving); each figure is the
// least disturbed of its repetitions. Prints the ratios.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/glew.h>

#include <cstdlib>

#include "bench/support/Love.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/Repetitions.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/text/SystemFonts.h"
#include "engine/view/GLViewImpl.h"
#include "support/TempDir.h"

namespace {

using bench_support::leastOf;
using testing_support::ChildProcess;
using testing_support::TempDir;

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

// The machine is shared: each figure is the least disturbed of its runs, the
// runs of every benchmark interleaved (see main).
#define REPEATED(b) BENCHMARK(b)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ComputeStatistics("min", leastOf)->ReportAggregatesOnly(true)

REPEATED(BM_LabelRebuiltEveryFrame);

void BM_LabelFrameRebuiltEveryFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    engine::GLViewImpl* view = bench_support::openBenchWindow("label-bench", 640, 360);
    if (!view) {
        state.SkipWithError("no GL window");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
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
REPEATED(BM_LabelFrameRebuiltEveryFrame);

// LÖVE's side: a game that times `changes` text changes of a Text object
// (or frames with the change drawn) and writes the seconds per change.
const char* const kLoveMain = R"(
function love.load(arg)
    local mode, changes, out = arg[1], tonumber(arg[2]), arg[3]
    local texts = {love.filesystem.read("text1.txt"), love.filesystem.read("text2.txt")}
    local font = love.graphics.newFont("DejaVuSans.ttf", 16)
    local text = love.graphics.newText(font)
    local function change(i)
        text:setf(texts[i % 2 + 1], 600, "left")
        if mode == "frame" then
            love.graphics.origin()
            love.graphics.clear(0, 0, 0, 1)
            love.graphics.draw(text, 20, 20)
            love.graphics.present()
        end
    end
    for i = 1, 50 do change(i) end  -- the glyphs rasterised, the buffers made
    local start = love.timer.getTime()
    for i = 1, changes do change(i) end
    local file = io.open(out, "w")
    file:write(string.format("%.9f\n", (love.timer.getTime() - start) / changes))
    file:close()
    love.event.quit()
end
)";

struct LoveStage {
    LoveStage() {
        dir.write("game/main.lua", kLoveMain);
        dir.write("game/conf.lua", bench_support::loveConf(640, 360, false));
        dir.write("game/text1.txt", tableLog(1));
        dir.write("game/text2.txt", tableLog(2));
        std::filesystem::copy_file(engine::text::findSystemFont("DejaVu Sans").path, dir.file("game/DejaVuSans.ttf"));
    }
    TempDir dir;
};

// Seconds per change that one LÖVE run measured; 0 when it could not run.
double loveSecondsPerChange(const std::string& mode, int changes) {
    static LoveStage stage;
    const std::string out = stage.dir.file("seconds-" + mode);
    std::filesystem::remove(out);
    ChildProcess love = bench_support::spawnQuietly(
        bench_support::lovePath(), {"love", stage.dir.file("game"), mode, std::to_string(changes), out});
    if (!love.waitExit(std::chrono::seconds(120))) {
        love.stop();
        return 0.0;
    }
    double seconds = 0.0;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &seconds) != 1) seconds = 0.0;
        std::fclose(f);
    }
    return seconds;
}

void runLove(benchmark::State& state, const std::string& mode, int changes) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    if (bench_support::lovePath().empty()) {
        state.SkipWithError("LOVE is not installed (Debian's love)");
        return;
    }
    for (auto _ : state) {
        const double seconds = loveSecondsPerChange(mode, changes);
        if (seconds <= 0) {
            state.SkipWithError("LOVE did not report its time");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_LoveTextChanged(benchmark::State& state) { runLove(state, "change", 2000); }
void BM_LoveFrameTextChanged(benchmark::State& state) { runLove(state, "frame", 1000); }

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
REPEATED(BM_FreeTypeIntoBitmap);
REPEATED(BM_LoveTextChanged)->Iterations(1)->UseManualTime();
REPEATED(BM_LoveFrameTextChanged)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::initializeInterleaved(argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string least = "/repeats:7_min";
    const std::string manual = "/iterations:1/repeats:7/manual_time_min";
    struct Line {
        const char* text;
        std::string ours, baseline;
    };
    const Line lines[] = {
        {"label change (rebuild) / LOVE Text:setf", "BM_LabelRebuiltEveryFrame" + least, "BM_LoveTextChanged" + manual},
        {"frame with the label changed / LOVE frame with Text:setf", "BM_LabelFrameRebuiltEveryFrame" + least,
         "BM_LoveFrameTextChanged" + manual},
        {"label rebuild / FreeType into a bitmap", "BM_LabelRebuiltEveryFrame" + least, "BM_FreeTypeIntoBitmap" + least},
        {"frame with the label rebuilt and drawn / FreeType into a bitmap", "BM_LabelFrameRebuiltEveryFrame" + least,
         "BM_FreeTypeIntoBitmap" + least},
    };
    for (const Line& line : lines) {
        const double r = reporter.ratio(line.ours, line.baseline);
        if (r > 0) std::printf("%s: %.2fx\n", line.text, r);
    }
    return 0;
}

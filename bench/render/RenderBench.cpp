// Moving sprites of one sheet through the engine (scene walk, commands,
// batching, one draw call) next to a hand-written GL loop that draws the
// same quads from one vertex buffer with the same program: the limit of
// this machine. And decoding a 2048 x 2048 PNG through the engine's image
// loader next to libpng's own reader of the same file. The sprite runs need
// an X display (run under xvfb-run). Prints the ratios to the baselines.
#include <benchmark/benchmark.h>
#include <png.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/BenchWindow.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/Repetitions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/image/PngCodec.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/view/GLViewImpl.h"

namespace {

// The window size and the hand-written projection below both come from these two values, so both
// sprite runs cover the same 960 x 640 area.
constexpr int kWidth = 960;
constexpr int kHeight = 640;
// This must match the 32 x 32 chips of sheet(), because the hand-written quads are sized from it
// and the engine sprites take their size from the 32 x 32 rects.
constexpr int kSpriteSide = 32;

// One GL window for every sprite run.
engine::GLViewImpl* window() {
    // A function-local static opens the window once, on the first sprite run. A failed open is
    // kept as null as well, so every later sprite run also skips.
    static engine::GLViewImpl* view = bench_support::openBenchWindow("render-bench", kWidth, kHeight);
    return view;
}

// A 64 x 64 sheet of four 32 x 32 chips (discs of four colours).
engine::Texture2D* sheet() {
    // The texture is built on the first call and returned as it is after that; nothing here ever
    // releases it.
    static engine::Texture2D* texture = nullptr;
    if (texture) return texture;
    std::vector<unsigned char> pixels(64 * 64 * 4, 0);
    const unsigned char colours[4][3] = {{220, 40, 40}, {40, 160, 60}, {40, 80, 220}, {230, 230, 230}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Each pixel's chip index is its 32-pixel row half times 2 plus its column half. For
            // example, x = 40, y = 10 gives 0 * 2 + 1 = chip 1, the top-right cell of the sheet.
            const int chip = (y / 32) * 2 + x / 32;
            // Offsets are taken from 15.5 so each disc is symmetric over pixels 0..31. For
            // example, x = 0, y = 15 gives 15.5² + 0.5² = 240.5 > 225, so that pixel is skipped
            // and stays at the zero it was filled with, fully transparent.
            const float dx = (x % 32) - 15.5f, dy = (y % 32) - 15.5f;
            if (dx * dx + dy * dy > 15.0f * 15.0f) continue;
            unsigned char* p = pixels.data() + (y * 64 + x) * 4;
            p[0] = colours[chip][0];
            p[1] = colours[chip][1];
            p[2] = colours[chip][2];
            p[3] = 255;
        }
    }
    auto* image = new engine::Image();
    // The 64 x 64 pixel bytes are handed over together with their byte count, 64 * 64 * 4 = 16384.
    image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 64, 64, 8, true);
    texture = new engine::Texture2D();
    texture->initWithImage(image);
    image->release();
    return texture;
}

// The velocity is in points per frame. frame is the chip index 0..3 that picks a sheet cell for
// both the engine sprite and the hand-written quad.
struct Mover {
    float x, y, vx, vy;
    int frame;
};

std::vector<Mover> movers(int count) {
    // The fixed seed gives the engine run and the hand-written run of the same count identical
    // starting positions and velocities, so both move the same quads.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight), v(-3, 3);
    std::vector<Mover> list(static_cast<size_t>(count));
    // i % 4 cycles the four chips in turn, so each colour gets a quarter of the movers.
    for (size_t i = 0; i < list.size(); ++i) list[i] = {px(random), py(random), v(random), v(random), int(i % 4)};
    return list;
}

// The position is not clamped, only the velocity flipped once the mover is outside. For example, x
// = 959 with vx = 2.5 becomes 961.5, vx turns to -2.5, and the mover comes back on the next step.
void move(Mover& m) {
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > kWidth) m.vx = -m.vx;
    if (m.y < 0 || m.y > kHeight) m.vy = -m.vy;
}

void BM_EngineSprites(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("needs an X display with GL (run under xvfb-run)");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->replaceScene(scene);
    std::vector<Mover> list = movers(static_cast<int>(state.range(0)));
    std::vector<engine::Sprite*> sprites;
    for (const Mover& m : list) {
        // The chip index picks the cell. For example, frame 3 gives the rect at (32, 32), the
        // bottom-right chip.
        const engine::Rect rect((m.frame % 2) * 32.0f, (m.frame / 2) * 32.0f, 32, 32);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::createWithTexture(sheet(), rect));
        sprite->setPosition(m.x, m.y);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    // One frame runs before timing starts, so the scene change and the first draw fall outside the
    // measured loop.
    director->mainLoop(0.0f);
    for (auto _ : state) {
        // Moving the sprites is inside the timing, as it is in the hand-written loop, so both
        // sides pay for it.
        for (size_t i = 0; i < list.size(); ++i) {
            move(list[i]);
            sprites[i]->setPosition(list[i].x, list[i].y);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        director->mainLoop(1.0f / 60);
        // glFinish waits for the GPU, so each timed frame includes the drawing itself and not just
        // the submission.
        glFinish();
    }
    state.counters["draw_calls"] = director->getRenderer()->getDrawnBatches();
    state.counters["vertices"] = director->getRenderer()->getDrawnVertices();
    // The sprites are taken out of the scene and one more frame is run, so the next run starts
    // from an empty scene.
    scene->removeAllChildren();
    director->mainLoop(0.0f);
}
// This machine is shared: each figure is the least disturbed of several
// runs, the runs of all benchmarks interleaved (see main).
using bench_support::leastOf;
// This suffix is appended to each BENCHMARK line. Its five repetitions and the "min" statistic
// produce the "/repeats:5_min" names that main looks up.
#define REPEATED ->Repetitions(5)->ComputeStatistics("min", leastOf)->ReportAggregatesOnly(true)

BENCHMARK(BM_EngineSprites)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond) REPEATED;

// The same quads by hand: positions moved, four vertices each written into
// one array, uploaded as one vertex buffer, drawn with one call.
void BM_HandWrittenGL(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("needs an X display with GL (run under xvfb-run)");
        return;
    }
    // The program comes from the engine's cache, so the baseline uses the engine's shader. The
    // loop sets its CC_PMatrix and CC_Texture0 uniforms itself.
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    const GLuint name = program->getProgram();
    std::vector<Mover> list = movers(static_cast<int>(state.range(0)));
    const size_t count = list.size();
    std::vector<engine::V3F_C4B_T2F> vertices(count * 4);
    std::vector<unsigned int> indices(count * 6);
    for (size_t i = 0; i < count; ++i) {
        const unsigned int b = static_cast<unsigned int>(i * 4);
        // Each quad is two triangles sharing the b+1 to b+2 edge. For example, quad 1 gives 4,5,6
        // and 7,6,5. The index buffer is built and uploaded once, outside the timing.
        const unsigned int q[6] = {b, b + 1, b + 2, b + 3, b + 2, b + 1};
        std::copy(q, q + 6, indices.begin() + static_cast<long>(i * 6));
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                 indices.data(), GL_STATIC_DRAW);
    // This is a column-major orthographic matrix. For example, x = 960 maps to 2 * 960 / 960 - 1 =
    // 1, and x = 0 maps to -1.
    const float projection[16] = {2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, -1.0f / 1024, 0, -1, -1, 0, 1};
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            Mover& m = list[i];
            move(m);
            // The mover's position is the quad's centre, as with the sprites. For example, m.x =
            // 100 gives x1 = 84 and x2 = 116.
            const float x1 = m.x - kSpriteSide / 2, y1 = m.y - kSpriteSide / 2;
            const float x2 = x1 + kSpriteSide, y2 = y1 + kSpriteSide;
            // Each chip takes half the texture on each axis. For example, frame 2 gives u 0..0.5
            // and v 0.5..1, the bottom-left cell.
            const float u1 = (m.frame % 2) * 0.5f, v1 = (m.frame / 2) * 0.5f, u2 = u1 + 0.5f, v2 = v1 + 0.5f;
            engine::V3F_C4B_T2F* v = vertices.data() + i * 4;
            const engine::Color4B white(255, 255, 255, 255);
            v[0] = {engine::Vec3(x1, y2, 0), white, engine::Tex2F(u1, v1)};
            v[1] = {engine::Vec3(x1, y1, 0), white, engine::Tex2F(u1, v2)};
            v[2] = {engine::Vec3(x2, y2, 0), white, engine::Tex2F(u2, v1)};
            v[3] = {engine::Vec3(x2, y1, 0), white, engine::Tex2F(u2, v2)};
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(0, 0, kWidth, kHeight);
        // All state is bound again every frame, so the baseline counts the setup a real frame
        // would make.
        glUseProgram(name);
        glUniformMatrix4fv(glGetUniformLocation(name, "CC_PMatrix"), 1, GL_FALSE, projection);
        glUniform1i(glGetUniformLocation(name, "CC_Texture0"), 0);
        glBindTexture(GL_TEXTURE_2D, sheet()->getName());
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        // The whole vertex array is uploaded again every frame with GL_STREAM_DRAW, because every
        // quad moved.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(engine::V3F_C4B_T2F)),
                     vertices.data(), GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The stride of 24 is 12 bytes of position, 4 bytes of colour and 8 bytes of texture
        // coordinates, which gives offsets 0, 12 and 16.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(16));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        glFinish();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    // After the raw GL calls, the engine's cached GL state is invalidated so its next frame does
    // not rely on bindings changed here.
    engine::renderBackend()->invalidateStateCache();
}
BENCHMARK(BM_HandWrittenGL)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond) REPEATED;

// A 2048 x 2048 RGBA picture that compresses like a real one: smooth
// gradients, a few shapes, some grain. Made on first use.
std::string s_bigPng;
const std::string& bigPng() {
    std::string& path = s_bigPng;
    // The path is only filled in after a successful write. A failed write leaves it empty, so the
    // next call builds the picture again.
    if (!path.empty()) return path;
    const int side = 2048;
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
    // The fixed seed makes the grain, and so the file's content, the same on every run.
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            unsigned char* p = pixels.data() + (static_cast<size_t>(y) * side + x) * 4;
            const float dx = x - 1024.0f, dy = y - 1024.0f;
            // An ellipse with half-axes of 900 and 600 is centred on the picture, and pixels
            // inside it get other base colours.
            const bool inside = dx * dx / (900.0f * 900.0f) + dy * dy / (600.0f * 600.0f) < 1.0f;
            // The grain is -4 to 4, enough to keep the file from compressing too easily.
            const int grain = static_cast<int>(random() % 9) - 4;
            // Each channel is clamped to 0..255. For example, x = 2047 outside the ellipse gives
            // 90 + 63 + 4 = 157 at most.
            p[0] = static_cast<unsigned char>(std::min(255, std::max(0, (inside ? 20 : 90) + x / 32 + grain)));
            p[1] = static_cast<unsigned char>(std::min(255, std::max(0, (inside ? 110 : 60) + y / 40 + grain)));
            p[2] = static_cast<unsigned char>(std::min(255, std::max(0, (inside ? 50 : 40) + grain)));
            // Alpha outside the ellipse varies from 128 to 255 with x + y, so the alpha channel
            // carries real data for both decoders.
            p[3] = static_cast<unsigned char>(inside ? 255 : 128 + (x + y) % 128);
        }
    }
    // The process id in the name keeps two concurrent runs from sharing one file. main deletes the
    // file at the end.
    const std::string file = "/tmp/render-bench-" + std::to_string(::getpid()) + ".png";
    if (engine::png::write(file, pixels.data(), side, side, 4, nullptr)) path = file;
    return path;
}

void BM_EngineDecodePng(benchmark::State& state) {
    const std::string& file = bigPng();
    for (auto _ : state) {
        auto* image = new engine::Image();
        // SkipWithError does not leave the loop here, so the image is still handed to
        // DoNotOptimize and released.
        if (!image->initWithImageFile(file)) state.SkipWithError("the PNG did not decode");
        benchmark::DoNotOptimize(image->getData());
        image->release();
    }
}
BENCHMARK(BM_EngineDecodePng)->Unit(benchmark::kMillisecond) REPEATED;

// libpng's own reader: the simplified API reads the file into RGBA rows.
void BM_LibpngReadsPng(benchmark::State& state) {
    const std::string& file = bigPng();
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        // The simplified libpng API requires a zeroed png_image with its version set before
        // begin_read.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) state.SkipWithError("libpng cannot read it");
        // The format is set after the header is read, so libpng converts to RGBA and
        // PNG_IMAGE_SIZE gives 2048 * 2048 * 4 bytes.
        image.format = PNG_FORMAT_RGBA;
        // The buffer lives outside the loop, so resize only allocates on the first iteration.
        buffer.resize(PNG_IMAGE_SIZE(image));
        // A row stride of 0 lets libpng take the stride from the width and the format.
        png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_LibpngReadsPng)->Unit(benchmark::kMillisecond) REPEATED;

}  // namespace

int main(int argc, char** argv) {
    // Runs of the engine and of its baseline take turns, so that a busy
    // moment of the machine does not fall on one side only.
    bench_support::initializeInterleaved(argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names are built with the suffix the repetitions produce. A ratio above 0 means the
    // reporter had both figures, so skipped runs print nothing.
    for (const char* n : {"2000", "10000"}) {
        const double r = reporter.ratio(std::string("BM_EngineSprites/") + n + "/repeats:5_min",
                                        std::string("BM_HandWrittenGL/") + n + "/repeats:5_min");
        if (r > 0) std::printf("%s moving sprites, engine frame / hand-written GL frame: %.2fx\n", n, r);
    }
    const double decode = reporter.ratio("BM_EngineDecodePng/repeats:5_min", "BM_LibpngReadsPng/repeats:5_min");
    if (decode > 0) std::printf("2048 x 2048 PNG, engine decode / libpng's own read: %.2fx\n", decode);
    if (!s_bigPng.empty()) std::remove(s_bigPng.c_str());
    // The current autorelease pool is drained before the process exits.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

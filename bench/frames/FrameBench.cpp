// Frames as a player meets them, each next to its baseline in the same run:
//   - the CPU that the sample's table window uses over 30 s while nothing in
//     it moves (the sample as shipped: its main window and one table window
//     on one X server), drawing only on change against the same window with
//     every-frame drawing forced (CLIENT_DRAW_EVERY_FRAME=1);
//   - the CPU that a still window of 10,000 sprites (and nothing else) uses
//     over 20 s, drawing on change against every-frame drawing forced;
//   - start-up to the first frame shown: client-host on a small tree (a
//     960 x 640 window, the felt picture, one line of text), against LÖVE
//     (Debian's love, when installed) showing the same scene. The first
//     frame counts as shown when the screen shows the felt's colour in the
//     middle of the window (one pixel read from the X server every
//     millisecond); both programs end after their first frame.
// Starts its own X servers (Xvfb). The closing lines print the ratios and
// the idle CPU figures.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Love.h"
#include "bench/support/Median.h"
#include "bench/support/RatioReporter.h"
#include "engine/image/Image.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ChildProcess;
using testing_support::TempDir;
using bench_support::median;
using testing_support::XvfbDisplay;
using bench_support::lovePath;
using bench_support::spawnQuietly;

constexpr double kIdleSeconds = 30.0;
// After the table window appeared: its launch, its greeting with the main
// process and the first frames are over by then.
constexpr double kSettleSeconds = 5.0;

// CPU seconds (user and system) that a process used so far; -1 when it is gone.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 to 15 of stat: state ... utime (14), stime (15).
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A process whose parent is `parent`, or 0.
pid_t childOf(pid_t parent) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t end = text.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream fields(text.substr(end + 2));
        std::string state;
        long ppid = 0;
        if (fields >> state >> ppid && ppid == parent) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

// Ends a process that is not our child (the table process), by its id.
void endProcess(pid_t pid) {
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return;
    for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.empty() || text.find(") Z") != std::string::npos) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::kill(pid, SIGKILL);
}

struct IdleFigures {
    double table = 0.0;  // share of a core
    double main = 0.0;
};
IdleFigures g_idle[2];  // drawing on change, every frame

// The sample as shipped in a folder of its own; its table window left alone.
void idleTable(benchmark::State& state, bool everyFrame) {
    for (auto _ : state) {
        TempDir dir;
        const std::string project = dir.file("sample");
        std::filesystem::copy(CLIENT_SAMPLE_DIR, project, std::filesystem::copy_options::recursive);
        XvfbDisplay x("1280x1024x24");
        std::vector<std::string> env{"DISPLAY=" + x.name(), "ALSOFT_DRIVERS=null"};
        if (everyFrame) env.push_back("CLIENT_DRAW_EVERY_FRAME=1");
        ChildProcess host = spawnQuietly(CLIENT_HOST_PATH, {"client-host", "-workdir", project}, env);
        pid_t table = 0;
        for (int i = 0; i < 600 && !(table = childOf(host.pid())); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!table) {
            state.SkipWithError("the sample opened no table window");
            host.stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const double table0 = cpuSeconds(table), main0 = cpuSeconds(host.pid());
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
        const double table1 = cpuSeconds(table), main1 = cpuSeconds(host.pid());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        endProcess(table);
        host.stop();
        if (table1 < 0 || main1 < 0) {
            state.SkipWithError("a process of the sample ended early");
            return;
        }
        // The time of an iteration is the table process's CPU time.
        state.SetIterationTime(table1 - table0);
        IdleFigures& figures = g_idle[everyFrame ? 1 : 0];
        figures.table = (table1 - table0) / wall;
        figures.main = (main1 - main0) / wall;
        state.counters["table_core"] = figures.table;
        state.counters["main_core"] = figures.main;
    }
}

void BM_IdleTableWindowDrawingOnChange(benchmark::State& state) { idleTable(state, false); }
void BM_IdleTableWindowDrawingEveryFrame(benchmark::State& state) { idleTable(state, true); }
BENCHMARK(BM_IdleTableWindowDrawingOnChange)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleTableWindowDrawingEveryFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- The screen ---------------------------------------------------------

const std::string kFelt = std::string(CLIENT_SAMPLE_DIR) + "/res/table/felt.png";

// The felt's colour in its middle, 0xRRGGBB.
uint32_t feltColour() {
    engine::Image image;
    if (!image.initWithImageFile(kFelt)) return 0;
    const int bytes = image.getBitPerPixel() / 8;
    const unsigned char* p =
        image.getData() + (static_cast<size_t>(image.getHeight() / 2) * image.getWidth() + image.getWidth() / 2) * bytes;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

bool near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8) return false;
    }
    return true;
}

// One pixel of the screen, read from the X server.
class ScreenProbe {
public:
    explicit ScreenProbe(const std::string& displayName) : _display(XOpenDisplay(displayName.c_str())) {}
    ~ScreenProbe() {
        if (_display) XCloseDisplay(_display);
    }
    bool ok() const { return _display != nullptr; }
    uint32_t at(int x, int y) {
        XImage* image = XGetImage(_display, DefaultRootWindow(_display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }

private:
    Display* _display;
};

// ---- A still window of 10,000 sprites ----------------------------------

constexpr double kStillSeconds = 20.0;
constexpr int kStillSprites = 10000;

// 10,000 small sprites in a grid under the felt; nothing moves or changes.
const char* const kStillMain = R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local felt = cc.Sprite:create("felt.png")
felt:setPosition(480, 320)
scene:addChild(felt, 1)  -- over the sprites, so that the screen shows when the scene is up
-- 125 columns, 80 rows.
local columns = 125
for i = 0, SPRITES - 1 do
    local spark = cc.Sprite:create("spark.png")
    spark:setPosition(8 + (i % columns) * 7.6, 8 + math.floor(i / columns) * 7)
    scene:addChild(spark)
end
director:runWithScene(scene)
)";

// A client tree that shows the still scene, in a folder of its own.
struct StillStage {
    StillStage() {
        dir.write("client/client.lua", "client_num = ''\nnotice_str = ''\nmutil_enable = false\n");
        dir.write("client/config.json",
                  R"({"init_cfg": {"name": "still", "width": 960, "height": 640, "isLandscape": true}})");
        std::string main = kStillMain;
        main.replace(main.find("SPRITES"), 7, std::to_string(kStillSprites));
        dir.write("client/src/ignore_update/main.lua", main);
        std::filesystem::copy_file(kFelt, dir.file("client/felt.png"));
        std::filesystem::copy_file(std::string(CLIENT_SAMPLE_DIR) + "/res/particles/spark.png",
                                   dir.file("client/spark.png"));
    }
    TempDir dir;
};

double g_still[2];  // share of a core: drawing on change, every frame

// The share of a core the still window takes once it shows its scene.
void stillWindow(benchmark::State& state, bool everyFrame) {
    StillStage stage;
    for (auto _ : state) {
        XvfbDisplay x("1280x1024x24");
        std::vector<std::string> env{"DISPLAY=" + x.name(), "ALSOFT_DRIVERS=null"};
        if (everyFrame) env.push_back("CLIENT_DRAW_EVERY_FRAME=1");
        ChildProcess host =
            spawnQuietly(CLIENT_HOST_PATH, {"client-host", "-workdir", stage.dir.file("client")}, env);
        // Shown when the window's middle has the felt's colour.
        ScreenProbe screen(x.name());
        const uint32_t felt = feltColour();
        bool shown = false;
        for (int i = 0; i < 600 && !shown && screen.ok(); ++i) {
            shown = near(screen.at(480, 320), felt);
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!shown) {
            state.SkipWithError("the still window showed no scene within 30 s");
            host.stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const double cpu0 = cpuSeconds(host.pid());
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kStillSeconds));
        const double cpu1 = cpuSeconds(host.pid());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        host.stop();
        if (cpu1 < 0) {
            state.SkipWithError("client-host ended early");
            return;
        }
        state.SetIterationTime(cpu1 - cpu0);
        g_still[everyFrame ? 1 : 0] = (cpu1 - cpu0) / wall;
        state.counters["core"] = g_still[everyFrame ? 1 : 0];
    }
}

void BM_StillSpritesDrawingOnChange(benchmark::State& state) { stillWindow(state, false); }
void BM_StillSpritesDrawingEveryFrame(benchmark::State& state) { stillWindow(state, true); }
BENCHMARK(BM_StillSpritesDrawingOnChange)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_StillSpritesDrawingEveryFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- Start-up to the first frame shown ---------------------------------

const char* const kClientMain = R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local felt = cc.Sprite:create("felt.png")
felt:setPosition(480, 320)
scene:addChild(felt)
local label = cc.Label:createWithSystemFont("client-host sample table", "DejaVu Sans", 24)
label:setPosition(480, 610)
scene:addChild(label)
director:runWithScene(scene)
-- The second update comes after the first frame was shown.
local updates = 0
director:getScheduler():scheduleScriptFunc(function()
    updates = updates + 1
    if updates == 2 then director:endToLua() end
end, 0, false)
)";

const char* const kLoveMain = R"(
local felt, font
local frames = 0
function love.load()
    felt = love.graphics.newImage("felt.png")
    font = love.graphics.newFont("DejaVuSans.ttf", 24)
end
function love.update()
    if frames >= 1 then love.event.quit() end
end
function love.draw()
    love.graphics.draw(felt, 480 - felt:getWidth() / 2, 320 - felt:getHeight() / 2)
    love.graphics.setFont(font)
    love.graphics.printf("client-host sample table", 0, 16, 960, "center")
    frames = frames + 1
end
)";

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";


// Starts a program and waits until the screen shows the felt in the middle
// of the window: the seconds that took, or -1. Then waits for the program
// to end (it ends after its first frame) and for the screen to be empty.
double toFirstFrame(const std::string& path, const std::vector<std::string>& argv, const XvfbDisplay& x,
                    ScreenProbe& screen, uint32_t felt) {
    const Clock::time_point start = Clock::now();
    ChildProcess program = spawnQuietly(path, argv, {"DISPLAY=" + x.name(), "ALSOFT_DRIVERS=null"});
    double seconds = -1.0;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (near(screen.at(480, 320), felt)) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!program.waitExit(std::chrono::seconds(10))) program.stop();
    for (int i = 0; i < 200 && near(screen.at(480, 320), felt); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return seconds;
}

// The two scenes in folders of their own, and one X server for all runs.
struct StartStage {
    StartStage() : x("1280x1024x24"), screen(x.name()) {
        dir.write("client/client.lua", "client_num = ''\nnotice_str = ''\nmutil_enable = false\n");
        dir.write("client/config.json",
                  R"({"init_cfg": {"name": "start", "width": 960, "height": 640, "isLandscape": true}})");
        dir.write("client/src/ignore_update/main.lua", kClientMain);
        std::filesystem::copy_file(kFelt, dir.file("client/felt.png"));
        dir.write("love/main.lua", kLoveMain);
        dir.write("love/conf.lua", bench_support::loveConf(960, 640, true));
        std::filesystem::copy_file(kFelt, dir.file("love/felt.png"));
        std::filesystem::copy_file(kFont, dir.file("love/DejaVuSans.ttf"));
    }
    TempDir dir;
    XvfbDisplay x;
    ScreenProbe screen;
};

StartStage& startStage() {
    static StartStage stage;
    return stage;
}

// Figures of the pairs run so far: client-host's and LÖVE's seconds.
std::vector<std::pair<double, double>> g_starts;

// Each iteration starts client-host, then LÖVE (so that both meet the same
// load of a shared machine); its time is client-host's.
void BM_StartToFirstFrame(benchmark::State& state) {
    StartStage& stage = startStage();
    const uint32_t felt = feltColour();
    const std::string love = lovePath();
    const std::vector<std::string> client{"client-host", "-workdir", stage.dir.file("client")};
    for (auto _ : state) {
        const double ours = toFirstFrame(CLIENT_HOST_PATH, client, stage.x, stage.screen, felt);
        const double theirs = love.empty() ? 0.0
                                           : toFirstFrame(love, {"love", stage.dir.file("love")}, stage.x,
                                                          stage.screen, felt);
        if (ours < 0 || theirs < 0) {
            state.SkipWithError("no first frame within 20 s");
            return;
        }
        state.SetIterationTime(ours);
        g_starts.emplace_back(ours, theirs);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void printStarts() {
    if (g_starts.empty()) return;
    std::vector<double> ours, theirs, ratios;
    for (const auto& pair : g_starts) {
        ours.push_back(pair.first);
        theirs.push_back(pair.second);
        if (pair.second > 0) ratios.push_back(pair.first / pair.second);
    }
    std::printf("start-up to the first frame, median of %zu: client-host %.0f ms", ours.size(), 1000 * median(ours));
    if (ratios.empty()) {
        std::printf(" (LOVE is not installed: Debian's love package)\n");
        return;
    }
    std::printf(", LOVE %.0f ms; client-host / LOVE, median of the pairs: %.3f\n", 1000 * median(theirs),
                median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double idle = reporter.ratio("BM_IdleTableWindowDrawingOnChange/iterations:1/manual_time",
                                       "BM_IdleTableWindowDrawingEveryFrame/iterations:1/manual_time");
    if (idle > 0) {
        std::printf("idle table window, CPU drawing on change / drawing every frame: %.3f\n", idle);
        std::printf("  table process: %.1f %% of a core on change, %.1f %% every frame\n", 100 * g_idle[0].table,
                    100 * g_idle[1].table);
        std::printf("  main process:  %.1f %% of a core on change, %.1f %% every frame\n", 100 * g_idle[0].main,
                    100 * g_idle[1].main);
    }
    const double still = reporter.ratio("BM_StillSpritesDrawingOnChange/iterations:1/manual_time",
                                        "BM_StillSpritesDrawingEveryFrame/iterations:1/manual_time");
    if (still > 0) {
        std::printf("still window of %d sprites, CPU drawing on change / drawing every frame: %.3f\n",
                    kStillSprites, still);
        std::printf("  %.1f %% of a core on change, %.1f %% every frame\n", 100 * g_still[0], 100 * g_still[1]);
    }
    printStarts();
    benchmark::Shutdown();
    return 0;
}

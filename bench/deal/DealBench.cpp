// The first deal of a new table window, as a player meets it: client-host
// in multi-window mode opens one table window, whose script deals twelve
// cards, one every 0.3 s, each flying to its seat. With sounds, each card
// plays the sample's dealing sound (the table's first sounds: the audio
// output opens with the first card); the baseline is the same deal without
// sounds. Each frame's length is taken from the engine's own clock (the
// time step the scheduler hands the table's script, written to a log); the
// figure of a deal is its longest frame from the first card to the end.
// The deal starts once the window has run for a second (its first frames
// set up the window and its drawing, with or without sounds).
//
// Each iteration runs one deal without sounds and one with, in alternating
// order, so that both meet the same load; the audio output is the
// machine's default (on a machine without sound, OpenAL Soft finds no
// device and the engine mixes into its silent output). The closing lines
// print each pair, the medians and the worst, and the load average.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Median.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;
using bench_support::median;
using testing_support::XvfbDisplay;

// A frame longer than this is a hitch a player sees.
constexpr double kHitchSeconds = 0.050;

const char* const kSettings = R"(client_num = "sice"
notice_str = ""
mutil_enable = true
mutil_listen_port = 56797
mutil_cache_size = 1048576
)";

const char* const kConfig = R"({"init_cfg": {"name": "deal", "width": 960, "height": 640, "isLandscape": true}})";

// The main window opens the table; the table deals. DEAL_SOUNDS=1 gives
// each card its sound; the frame log goes to DEAL_LOG.
const char* const kMain = R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local sub = ManagerSubExport:getInstance()
if not sub then
    local main = ManagerMainExport:getInstance()
    main:registerLuaCallback(function() end)
    main:createSubProcess({uId = "1", roomId = "1"})
    return
end
-- A table whose main process went away (message type 13) closes.
sub:registerLuaCallback(function(event)
    if event.msgType == 13 then os.exit(0) end
end)

local SOUND = "res/sounds/card_deal.wav"
local CARDS, BETWEEN, FLIGHT, SETTLE = 12, 0.3, 0.25, 1.0
local withSounds = os.getenv("DEAL_SOUNDS") == "1"
local log = io.open(os.getenv("DEAL_LOG"), "w")
local Audio, Draw = ccexp.AudioEngine, cc.DrawPrimitives

local cards, clock, settled = {}, 0, 0
local dealer = cc.GLNode:create()
dealer:registerScriptDrawHandler(function()
    -- The deck is drawn from the first frame on, so that the first card
    -- finds the drawing ready.
    Draw.drawSolidRect({x = 463, y = 496}, {x = 497, y = 544}, {r = 0.6, g = 0.1, b = 0.12, a = 1})
    for _, card in ipairs(cards) do
        local k = math.min(card.age / FLIGHT, 1)
        local x, y = 480 + (card.x - 480) * k, 520 + (card.y - 520) * k
        Draw.drawSolidRect({x = x - 17, y = y - 24}, {x = x + 17, y = y + 24}, {r = 0.95, g = 0.95, b = 0.92, a = 1})
    end
    Draw.drawColor4B(255, 255, 255, 255)
end)
scene:addChild(dealer)

director:getScheduler():scheduleScriptFunc(function(dt)
    if settled < SETTLE then
        settled = settled + dt
        return
    end
    -- The length of the frame before this one, and the cards dealt by then.
    log:write(string.format("frame %.4f %d\n", dt, #cards))
    clock = clock + dt
    for _, card in ipairs(cards) do card.age = card.age + dt end
    if #cards < CARDS and clock >= #cards * BETWEEN then
        local n = #cards
        local angle = math.pi * 1.5 - (n % 6 + 0.5) * math.pi / 3
        cards[n + 1] = {age = 0, x = 480 + math.cos(angle) * 205, y = 320 + math.sin(angle) * 150}
        if withSounds then log:write(string.format("sound %d\n", Audio:play2d(SOUND, false, 0.8))) end
    elseif #cards == CARDS and clock >= CARDS * BETWEEN + FLIGHT then
        log:write("done\n")
        log:close()
        os.exit(0)
    end
end, 0, false)
)";

struct Deal {
    double worst = -1;      // the longest frame from the first card on, seconds
    double firstCard = -1;  // the frame in which the first card was dealt
    int sounds = 0;         // sounds that play2d took
    bool done = false;
};

Deal readDeal(const std::string& path) {
    Deal deal;
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        if (word == "frame") {
            double dt = 0;
            int cards = 0;
            in >> dt >> cards;
            if (cards < 1) continue;
            deal.worst = std::max(deal.worst, dt);
            if (cards == 1 && deal.firstCard < 0) deal.firstCard = dt;
        } else if (word == "sound") {
            int id = -1;
            in >> id;
            if (id >= 0) ++deal.sounds;
        } else if (word == "done") {
            deal.done = true;
        }
    }
    return deal;
}

// The script tree and one X server for all deals.
struct Stage {
    Stage() : x("1280x1024x24") {
        dir.write("tree/client.lua", kSettings);
        dir.write("tree/config.json", kConfig);
        dir.write("tree/src/ignore_update/main.lua", kMain);
        std::filesystem::create_directories(dir.file("tree/res/sounds"));
        std::filesystem::copy_file(std::string(CLIENT_SAMPLE_DIR) + "/res/sounds/card_deal.wav",
                                   dir.file("tree/res/sounds/card_deal.wav"));
    }
    TempDir dir;
    XvfbDisplay x;
};

// One deal in a new table window; its output goes nowhere, so that the
// benchmark's own stays readable.
Deal runDeal(Stage& stage, bool withSounds) {
    const std::string log = stage.dir.file(withSounds ? "sounds.log" : "silent.log");
    std::filesystem::remove(log);
    ChildProcess main = ChildProcess::spawn(
        "/bin/sh",
        {"sh", "-c", "exec \"$0\" -workdir \"$1\" >/dev/null 2>&1", CLIENT_HOST_PATH, stage.dir.file("tree")},
        {"DISPLAY=" + stage.x.name(), std::string("DEAL_SOUNDS=") + (withSounds ? "1" : "0"), "DEAL_LOG=" + log});
    Deal deal;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(deal = readDeal(log)).done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The table ended itself after its deal, or ends when the main process
    // goes.
    main.stop();
    return deal;
}

struct Pair {
    Deal silent, sounds;
};
std::vector<Pair> g_pairs;

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}
std::string g_loadBefore;

// Each iteration's time is the longest frame of the deal with sounds.
void BM_FirstDealOfANewTableWindow(benchmark::State& state) {
    static Stage stage;
    for (auto _ : state) {
        Pair pair;
        const bool soundsFirst = g_pairs.size() % 2 == 1;
        if (soundsFirst) pair.sounds = runDeal(stage, true);
        pair.silent = runDeal(stage, false);
        if (!soundsFirst) pair.sounds = runDeal(stage, true);
        if (!pair.silent.done || !pair.sounds.done) {
            state.SkipWithError("a table window did not finish its deal within 60 s");
            return;
        }
        if (pair.sounds.sounds != 12) {
            state.SkipWithError("play2d refused a card's sound");
            return;
        }
        state.SetIterationTime(pair.sounds.worst);
        state.counters["worst_silent_ms"] = 1000 * pair.silent.worst;
        state.counters["worst_sounds_ms"] = 1000 * pair.sounds.worst;
        g_pairs.push_back(pair);
    }
}
BENCHMARK(BM_FirstDealOfANewTableWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void printPairs() {
    if (g_pairs.empty()) return;
    std::vector<double> silent, sounds, silentFirst, soundsFirst;
    int silentHitches = 0, soundHitches = 0;
    std::printf("first deal of a new table window, longest frame from the first card on (ms):\n");
    for (const Pair& pair : g_pairs) {
        std::printf("  without sounds %6.1f (first card %6.1f)   with sounds %6.1f (first card %6.1f)\n",
                    1000 * pair.silent.worst, 1000 * pair.silent.firstCard, 1000 * pair.sounds.worst,
                    1000 * pair.sounds.firstCard);
        silent.push_back(pair.silent.worst);
        sounds.push_back(pair.sounds.worst);
        silentFirst.push_back(pair.silent.firstCard);
        soundsFirst.push_back(pair.sounds.firstCard);
        silentHitches += pair.silent.worst > kHitchSeconds;
        soundHitches += pair.sounds.worst > kHitchSeconds;
    }
    std::printf("  median: without sounds %.1f ms, with sounds %.1f ms; worst: %.1f ms, %.1f ms\n",
                1000 * median(silent), 1000 * median(sounds), 1000 * *std::max_element(silent.begin(), silent.end()),
                1000 * *std::max_element(sounds.begin(), sounds.end()));
    std::printf("  the first card's frame, median: without sounds %.1f ms, with sounds %.1f ms\n",
                1000 * median(silentFirst), 1000 * median(soundsFirst));
    std::printf("  deals with a frame over %.0f ms: without sounds %d of %zu, with sounds %d of %zu\n",
                1000 * kHitchSeconds, silentHitches, g_pairs.size(), soundHitches, g_pairs.size());
    std::printf("  load average before: %s, after: %s\n", g_loadBefore.c_str(), loadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_loadBefore = loadAverage();
    benchmark::RunSpecifiedBenchmarks();
    printPairs();
    benchmark::Shutdown();
    return 0;
}

// The script-function fuzzer: calls every script function of a host with
// every module registered, with argument lists drawn from values that
// scripts get wrong (see fuzz.lua). A crash, a sanitizer report or a call
// that takes longer than the limit is a finding; the program prints the
// call and the command that replays it.
//
//   script_fuzz [--seconds S] [--seed N] [--round R] [--case K]
//               [--limit SECONDS] [--verbose] [--findings]
//
// --seconds S   run rounds until S seconds have passed (default 60)
// --seed N      the seed (default: from the clock; printed)
// --round R     run only round R (with --case K: up to its case K), as a
//               finding's replay line says
// --limit L     the time one call may take (default 2 s)
// --verbose     print every call before it runs
// --findings    replay every finding recorded in findings.lua, then stop
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "FuzzHost.h"
#include "FuzzWatch.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/view/GLViewImpl.h"
#include "platform/Dialogs.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

// No leak check at exit: the fuzzer calls retain, tolua.releaseownership and
// their kin at random, and an object a script keeps that way stays by the
// script's own choice. Bad accesses and undefined behaviour still end the run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

struct Options {
    double seconds = 60;
    double seed = -1;
    int round = 0;
    int lastCase = 0;
    double limit = 2.0;
    bool verbose = false;
    bool findings = false;
};

struct Finding {
    double seed;
    int round;
    int lastCase;
    std::string note;
};

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        auto next = [&]() -> double { return i + 1 < argc ? std::atof(argv[++i]) : 0; };
        if (word == "--seconds") o.seconds = next();
        else if (word == "--seed") o.seed = next();
        else if (word == "--round") o.round = static_cast<int>(next());
        else if (word == "--case") o.lastCase = static_cast<int>(next());
        else if (word == "--limit") o.limit = next();
        else if (word == "--verbose") o.verbose = true;
        else if (word == "--findings") o.findings = true;
        else {
            fuzz::say("script fuzz: unknown option " + word);
            std::exit(2);
        }
    }
    if (o.seed < 0) o.seed = static_cast<double>(std::time(nullptr) % 1000000007);
    return o;
}

std::string number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

std::string replayCommand(double seed, int round) {
    return "script_fuzz --seed " + number(seed) + " --round " + std::to_string(round);
}

// findings.lua returns { {seed = S, round = R, case = K, note = "..."}, ... }.
std::vector<Finding> readFindings(const std::string& path) {
    std::vector<Finding> out;
    lua_State* L = luaL_newstate();
    if (luaL_dofile(L, path.c_str()) != 0 || !lua_istable(L, -1)) {
        fuzz::say("script fuzz: cannot read " + path);
        lua_close(L);
        return out;
    }
    for (int i = 1;; ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_istable(L, -1)) break;
        Finding f;
        lua_getfield(L, -1, "seed");
        f.seed = lua_tonumber(L, -1);
        lua_getfield(L, -2, "round");
        f.round = static_cast<int>(lua_tonumber(L, -1));
        lua_getfield(L, -3, "case");
        f.lastCase = static_cast<int>(lua_tonumber(L, -1));
        lua_getfield(L, -4, "note");
        f.note = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 5);
        out.push_back(f);
    }
    lua_close(L);
    return out;
}

fuzz::RoundOutcome runOneRound(engine::GLView* view, const fuzz::RoundSettings& settings) {
    fuzz::setReplayCommand(replayCommand(settings.seed, settings.round));
    fuzz::FuzzHost host(view);
    return host.runRound(settings);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    // Everything a script may write lands in a folder of its own; dialogs
    // answer from the recording back end instead of waiting for a person.
    testing_support::TempDir sandbox;
    if (chdir(sandbox.path().c_str()) != 0) return 2;
    setenv(platform::kDialogRecordVariable, (sandbox.path() + "/dialogs.jsonl").c_str(), 1);
    engine::setLogSink([](const std::string&) {});

    // A private X server for the GL view (ended with any report).
    testing_support::XvfbDisplay display("320x240x24");
    setenv("DISPLAY", display.name().c_str(), 1);
    fuzz::endWithReport(display.pid());
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect("script-fuzz", engine::Rect(0, 0, 64, 64));
    if (view) view->retain();
    fuzz::startWatch(options.limit);

    fuzz::RoundSettings settings;
    settings.driverDir = FUZZ_DRIVER_DIR;
    settings.verbose = options.verbose;

    if (options.findings) {
        const std::vector<Finding> findings = readFindings(settings.driverDir + "/findings.lua");
        for (const Finding& f : findings) {
            fuzz::say("script fuzz: replaying " + replayCommand(f.seed, f.round) + " --case " +
                      std::to_string(f.lastCase) + " (" + f.note + ")");
            settings.seed = f.seed;
            settings.round = f.round;
            settings.lastCase = f.lastCase;
            settings.deadline = 1e18;
            runOneRound(view, settings);
        }
        fuzz::say("script fuzz: " + std::to_string(findings.size()) + " recorded findings replayed, none recurred");
        return 0;
    }

    fuzz::say("script fuzz: seed " + number(options.seed) + (view ? "" : " (no GL view: the gl module refuses)"));
    const double start = fuzz::secondsSinceStart();
    long long calls = 0;
    int rounds = 0;
    int targets = 0;
    settings.seed = options.seed;
    if (options.round > 0) {
        settings.round = options.round;
        settings.lastCase = options.lastCase;
        settings.deadline = 1e18;
        fuzz::RoundOutcome outcome = runOneRound(view, settings);
        calls = outcome.calls;
        targets = outcome.targets;
        rounds = 1;
    } else {
        const double deadline = start + options.seconds;
        for (int round = 1; fuzz::secondsSinceStart() < deadline; ++round) {
            settings.round = round;
            settings.lastCase = 0;
            settings.deadline = deadline;
            fuzz::RoundOutcome outcome = runOneRound(view, settings);
            if (!outcome.ran) return 1;
            calls += outcome.calls;
            targets = outcome.targets;
            rounds = round;
        }
    }
    const double elapsed = fuzz::secondsSinceStart() - start;
    std::ostringstream summary;
    summary.precision(1);
    summary << std::fixed << "script fuzz: seed " << number(options.seed) << ", " << calls << " calls of " << targets
            << " functions in " << rounds << " rounds, " << elapsed << " s, no finding";
    fuzz::say(summary.str());
    if (view) {
        view->end();
        view->release();
    }
    return 0;
}

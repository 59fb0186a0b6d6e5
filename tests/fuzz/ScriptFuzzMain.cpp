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
// --limit L     the time one call may take (default 10 s; in the
//               sanitizer build 10 s times its time factor, as the
//               sanitized tests stretch their deadlines); a frame may take
//               three times as long
// --verbose     print every call before it runs
// --findings    replay every finding recorded in findings.lua, each in a
//               process of its own, then stop
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "FuzzHost.h"
#include "FuzzRun.h"
#include "FuzzWatch.h"
#include "engine/view/GLViewImpl.h"
#include "support/Deadline.h"

// No leak check at exit: the fuzzer calls retain, tolua.releaseownership and
// their kin at random, and an object a script keeps that way stays by the
// script's own choice. Bad accesses and undefined behaviour still end the run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// What one call may take in the normal build: the limit finds calls that
// never come back. It is not a speed test: with software GL on a busy
// machine, a frame that draws what a round piled up (a label of the
// 70,000-character string, giant particles) or a gl.finish() that waits for
// it takes seconds. Sanitized code runs several times slower still.
constexpr double kCallLimitSeconds = 10.0;

fuzz::RunOptions parseOptions(int argc, char** argv) {
    fuzz::RunOptions o;
    o.limit = testing_support::scaledSeconds(kCallLimitSeconds);
    for (int i = 1; i < argc; ++i) {
        if (!fuzz::readRunOption(argc, argv, &i, &o)) fuzz::unknownOption("script fuzz", argv[i]);
    }
    fuzz::seedFromClock(&o);
    return o;
}

std::string replayCommand(double seed, int round) {
    return "script_fuzz --seed " + fuzz::numberText(seed) + " --round " + std::to_string(round);
}

fuzz::RoundOutcome runOneRound(engine::GLView* view, const fuzz::RoundSettings& settings) {
    fuzz::setReplayCommand(replayCommand(settings.seed, settings.round));
    fuzz::FuzzHost host(view);
    return host.runRound(settings);
}

}  // namespace

// Replays each recorded finding in a process of its own, as its replay
// line does: a round meets what it met when it was found, not what the
// rounds replayed before it left in the engine's caches. 0 when none recurs,
// else the status of the first that did (it printed its report).
int replayFindingsApart(const char* self, const fuzz::RunOptions& options) {
    const std::vector<fuzz::Finding> findings =
        fuzz::readFindings(std::string(FUZZ_DRIVER_DIR) + "/findings.lua", "script fuzz");
    for (const fuzz::Finding& f : findings) {
        fuzz::say("script fuzz: replaying " + replayCommand(f.seed, f.round) + " --case " + std::to_string(f.fileCase) +
                  " (" + f.note + ")");
        const std::vector<std::string> words = {self,
                                                "--seed",
                                                fuzz::numberText(f.seed),
                                                "--round",
                                                std::to_string(f.round),
                                                "--case",
                                                std::to_string(f.fileCase),
                                                "--limit",
                                                fuzz::numberText(options.limit)};
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            execv("/proc/self/exe", argv.data());
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            fuzz::say("script fuzz: could not start a replay");
            return 1;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    fuzz::say("script fuzz: " + std::to_string(findings.size()) + " recorded findings replayed, none recurred");
    return 0;
}

int main(int argc, char** argv) {
    const fuzz::RunOptions options = parseOptions(argc, argv);
    if (options.findings) return replayFindingsApart(argv[0], options);

    fuzz::FuzzStage stage("script-fuzz", false);
    engine::GLViewImpl* view = stage.view();
    fuzz::startWatch(options.limit);

    fuzz::RoundSettings settings;
    settings.driverDir = FUZZ_DRIVER_DIR;
    settings.verbose = options.verbose;

    fuzz::say("script fuzz: seed " + fuzz::numberText(options.seed) + (view ? "" : " (no GL view: the gl module refuses)"));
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
    summary << std::fixed << "script fuzz: seed " << fuzz::numberText(options.seed) << ", " << calls << " calls of " << targets
            << " functions in " << rounds << " rounds, " << elapsed << " s, no finding";
    fuzz::say(summary.str());
    return 0;
}

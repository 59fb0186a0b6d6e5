// The file-format fuzzer: damages small valid files of every format the
// engine decodes (see FileSeeds.h and FileMutator.h) and has a host with
// every module registered load each one through the script API as a game
// tree would (files.lua), with a time limit per file and a memory limit for
// the process. A crash, a sanitizer report, a file that takes longer than
// the limit or memory past its limit is a finding; the program prints the
// file, its format and the command that makes the same file again. Each
// round (a host loading up to --files-per-round files) runs in a process
// of its own.
//
//   file_fuzz [--seconds S] [--seed N] [--round R] [--case K] [--only]
//             [--files-per-round F] [--limit SECONDS] [--memory MIB]
//             [--format NAME] [--verbose] [--keep] [--findings]
//             [--check-seeds]
//
// --seconds S         run rounds until S seconds have passed (default 60)
// --seed N            the seed (default: from the clock; printed)
// --round R           run only round R (with --case K: up to its case K),
//                     as a finding's replay line says
// --only              with --round and --case: only that case
// --files-per-round F files one host loads before a fresh one (default 100)
// --limit L           the time one file may take (default 10 s)
// --memory M          the process's resident memory limit in MiB
//                     (default 3072 in a sanitizer build, else 1536)
// --format NAME       only files of this loader or file name ("sound",
//                     "case.ogg"; repeatable)
// --verbose           print every file before it loads, and the Lua errors
//                     loaders meet
// --keep              keep every case's files (the fuzzer's folder is printed)
// --findings          replay every finding recorded in file_findings.lua
// --check-seeds       load every seed as it is, printing the engine's log
//                     (each should load without complaint)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include "FileMutator.h"
#include "FileSeeds.h"
#include "FuzzHost.h"
#include "FuzzRun.h"
#include "FuzzWatch.h"
#include "engine/files/UserDefault.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/studio/ActionTimelineCache.h"
#include "engine/studio/LocalizationManager.h"
#include "engine/view/GLViewImpl.h"
#include "src/app-shell/ConfigJsonParser.h"
#include "src/app-shell/LanguageStrings.h"
#include "src/app-shell/ProjectConfig.h"

#if defined(__SANITIZE_ADDRESS__)
#define FILE_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FILE_FUZZ_SANITIZED 1
#endif
#endif

// No leak check at exit (the engine's caches hold what they loaded); a
// single allocation past 2 GiB is a finding of its own, reported where it
// is made.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:max_allocation_size_mb=2048"; }

namespace {

namespace fs = std::filesystem;

struct Options : fuzz::RunOptions {
    bool only = false;
    int filesPerRound = 100;
#ifdef FILE_FUZZ_SANITIZED
    long memory = 3072;
#else
    long memory = 1536;
#endif
    bool keep = false;
    bool checkSeeds = false;
    std::vector<std::string> onlyFormats;
};

Options parseOptions(int argc, char** argv) {
    Options o;
    o.limit = 10.0;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        auto next = [&]() -> double { return i + 1 < argc ? std::atof(argv[++i]) : 0; };
        if (fuzz::readRunOption(argc, argv, &i, &o)) continue;
        if (word == "--only") o.only = true;
        else if (word == "--files-per-round") o.filesPerRound = static_cast<int>(next());
        else if (word == "--memory") o.memory = static_cast<long>(next());
        else if (word == "--keep") o.keep = true;
        else if (word == "--check-seeds") o.checkSeeds = true;
        else if (word == "--format" && i + 1 < argc) o.onlyFormats.push_back(argv[++i]);
        else fuzz::unknownOption("file fuzz", word);
    }
    fuzz::seedFromClock(&o);
    if (o.filesPerRound < 1) o.filesPerRound = 1;
    return o;
}

// --- What the loaders call besides the script API ------------------------

int files_step(lua_State*) {
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    return 0;
}

int files_wait(lua_State* L) {
    std::this_thread::sleep_for(std::chrono::duration<double>(luaL_optnumber(L, 1, 0.001)));
    return 0;
}

// config.json is read by the shell at start-up, not by scripts: the same
// reader, on the case's file.
int files_readConfig(lua_State* L) {
    ConfigJsonParser parser;
    parser.read(luaL_checkstring(L, 1));
    return 0;
}

// Language data is read by the shell, not by scripts: the file given to
// "-language-data-path" at start-up (through the command line's own
// reader), and the menus' table "lang"; then a few texts are looked up.
int files_readLanguageData(lua_State* L) {
    const std::string path = luaL_checkstring(L, 1);
    ProjectConfig config;
    config.parseArguments({"client-host", "-language-data-path", path});
    LanguageStrings menus(path);
    menus.load();
    for (const char* key : {"Deal", "Fold", "File", "nested", ""}) {
        if (studio::ILocalizationManager* current = studio::LocalizationHelper::getCurrentManager())
            current->getLocalizationString(key);
        for (const char* language : {"zh-CN", "de-DE", "fr", "en-US"}) menus.lookup(language, key);
    }
    return 0;
}

const luaL_Reg kHostFunctions[] = {{"step", files_step},
                                   {"wait", files_wait},
                                   {"readConfig", files_readConfig},
                                   {"readLanguageData", files_readLanguageData},
                                   {nullptr, nullptr}};

struct RoundSettings {
    double seed = 0;
    int round = 1;
    int firstCase = 1;
    int lastCase = 0;  // 0: files-per-round
    double deadline = 0;
    const Options* options = nullptr;
    std::string sandbox;
    // When set: load this format's seed `seedIndex` as it is, once.
    const fuzz::FileFormat* seedFormat = nullptr;
    size_t seedIndex = 0;
};

struct RoundOutcome {
    long files = 0;
    bool ran = false;
};

// Runs loader `name` of the table at the top of the stack in pcall; its
// error (a Lua error is the loader's answer) is printed when verbose.
void callLoader(lua_State* L, const char* name, const std::string& path, const std::string& folder, bool verbose) {
    lua_getfield(L, -1, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        fuzz::say(std::string("file fuzz: no loader ") + name);
        return;
    }
    lua_pushlstring(L, path.data(), path.size());
    lua_pushlstring(L, folder.data(), folder.size());
    if (lua_pcall(L, 2, 0, 0) != 0) {
        if (verbose) fuzz::say(std::string("file fuzz:   ") + name + ": " + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?"));
        lua_pop(L, 1);
    }
}

RoundOutcome runRound(engine::GLView* view, const std::vector<fuzz::FileFormat>& formats,
                      const RoundSettings& settings) {
    RoundOutcome outcome;
    const Options& options = *settings.options;
    fuzz::FuzzHost host(view);
    lua_State* L = host.luaState();
    const std::string driver = std::string(FUZZ_DRIVER_DIR) + "/files.lua";
    if (luaL_loadfile(L, driver.c_str()) != 0) {
        fuzz::say(std::string("file fuzz: cannot load the loaders: ") + lua_tostring(L, -1));
        lua_settop(L, 0);
        return outcome;
    }
    fuzz::pushFunctionTable(L, kHostFunctions);
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_istable(L, -1)) {
        fuzz::say("file fuzz: the loaders failed to start");
        lua_settop(L, 0);
        return outcome;
    }
    const int loaders = luaL_ref(L, LUA_REGISTRYINDEX);
    engine::FileUtils* files = engine::FileUtils::getInstance();

    const int last = settings.lastCase > 0 ? settings.lastCase : options.filesPerRound;
    for (int k = settings.firstCase; k <= last; ++k) {
        if (fuzz::secondsSinceStart() >= settings.deadline) break;
        fuzz::Random random(static_cast<uint64_t>(settings.seed), static_cast<uint64_t>(settings.round),
                            static_cast<uint64_t>(k));
        const fuzz::FileFormat& format =
            settings.seedFormat ? *settings.seedFormat : formats[random.below(formats.size())];
        const std::string bytes =
            settings.seedFormat ? format.seeds[settings.seedIndex] : fuzz::mutateFile(format, random);

        const std::string folder = settings.sandbox + "/r" + std::to_string(settings.round) + "c" + std::to_string(k);
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        for (const auto& [name, companion] : format.companions) files->writeStringToFile(companion, folder + "/" + name);
        std::string path = folder + "/" + format.fileName;
        if (format.name == "user_default") {
            // The store reads its one file from the writable folder when it
            // is made: the old one goes first (it writes itself back).
            engine::UserDefault::destroyInstance();
            path = files->getWritablePath() + format.fileName;
        }
        files->writeStringToFile(bytes, path);

        const std::string text = "case " + std::to_string(k) + ": " + format.name + " " + path + " (" +
                                 std::to_string(bytes.size()) + " bytes)";
        if (options.verbose) fuzz::say("file fuzz: " + text);
        // The case's folder is searched first, as a game's resource folder
        // is: names inside the file (an image, a tile set) are found there.
        const std::vector<std::string> searchPaths = files->getSearchPaths();
        files->addSearchPath(folder, true);
        fuzz::beginCall(text, k);
        lua_rawgeti(L, LUA_REGISTRYINDEX, loaders);
        callLoader(L, format.name.c_str(), path, folder, options.verbose);
        callLoader(L, "cleanup", path, folder, options.verbose);
        lua_pop(L, 1);
        studio::timeline::ActionTimelineCache::getInstance()->purge();
        fuzz::endCall();
        files->setSearchPaths(searchPaths);
        if (!options.keep) fs::remove_all(folder, ignored);
        ++outcome.files;
    }
    luaL_unref(L, LUA_REGISTRYINDEX, loaders);
    lua_settop(L, 0);
    outcome.ran = true;
    return outcome;
}

// Runs one round in a child process of its own: it draws on a GL view of
// its own, watches its own time and memory, and takes with it what the
// engine's caches kept of its files (fonts, for one, are kept by path for
// the life of a process, and every case's path is new). A finding is
// reported by the child; the round's outcome is read from a pipe.
RoundOutcome runRoundApart(fuzz::FuzzStage* stage, const std::vector<fuzz::FileFormat>& formats,
                           const RoundSettings& settings) {
    RoundOutcome outcome;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return outcome;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The formats chosen decide which format a case draws, so they
        // replay too.
        std::string replay =
            "file_fuzz --seed " + fuzz::numberText(settings.seed) + " --round " + std::to_string(settings.round);
        for (const std::string& name : settings.options->onlyFormats) replay += " --format " + name;
        fuzz::setReplayCommand(replay);
        fuzz::startWatch(settings.options->limit);
        fuzz::setMemoryLimit(settings.options->memory);
        const RoundOutcome ran = runRound(stage->view(), formats, settings);
        const long files = ran.files;
        const bool written = write(channel[1], &files, sizeof files) == static_cast<ssize_t>(sizeof files);
        std::fflush(stdout);
        _exit(ran.ran && written ? 0 : 1);
    }
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        return outcome;
    }
    long files = 0;
    const bool read = ::read(channel[0], &files, sizeof files) == static_cast<ssize_t>(sizeof files);
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.files = read ? files : 0;
    outcome.ran = read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

// The largest peak resident memory of the rounds' processes, in MiB.
long peakOfRounds() {
    struct rusage usage {};
    return getrusage(RUSAGE_CHILDREN, &usage) == 0 ? usage.ru_maxrss / 1024 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    fuzz::setProgramName("file fuzz");

    // Sounds play on a silent device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    fuzz::FuzzStage stage("file-fuzz", options.verbose || options.checkSeeds);

    const std::vector<fuzz::FileFormat> formats =
        fuzz::makeFileFormats(std::string(FUZZ_SAMPLE_DIR) + "/res", stage.folder() + "/seed-tools");
    std::vector<fuzz::FileFormat> seeded;
    for (const fuzz::FileFormat& format : formats) {
        const bool chosen = options.onlyFormats.empty() ||
                            std::find_if(options.onlyFormats.begin(), options.onlyFormats.end(), [&](const std::string& name) {
                                return name == format.name || name == format.fileName;
                            }) != options.onlyFormats.end();
        if (!chosen) continue;
        if (!format.seeds.empty()) {
            seeded.push_back(format);
        } else {
            fuzz::say("file fuzz: no seed for " + format.fileName + " (left out)");
        }
    }
    if (seeded.empty()) {
        fuzz::say("file fuzz: no format to fuzz");
        return 2;
    }
    if (options.keep) fuzz::say("file fuzz: the cases' files stay in " + stage.folder());

    RoundSettings settings;
    settings.options = &options;
    settings.sandbox = stage.folder();

    if (options.checkSeeds) {
        Options verbose = options;
        verbose.verbose = true;
        settings.options = &verbose;
        settings.deadline = 1e18;
        settings.lastCase = 1;
        for (const fuzz::FileFormat& format : seeded) {
            for (size_t i = 0; i < format.seeds.size(); ++i) {
                settings.seedFormat = &format;
                settings.seedIndex = i;
                runRoundApart(&stage, seeded, settings);
            }
        }
        return 0;
    }

    if (options.findings) {
        const std::vector<fuzz::Finding> findings =
            fuzz::readFindings(std::string(FUZZ_DRIVER_DIR) + "/file_findings.lua", "file fuzz");
        for (const fuzz::Finding& f : findings) {
            fuzz::say("file fuzz: replaying --seed " + fuzz::numberText(f.seed) + " --round " + std::to_string(f.round) +
                      " --case " + std::to_string(f.fileCase) + " --only (" + f.note + ")");
            settings.seed = f.seed;
            settings.round = f.round;
            settings.firstCase = settings.lastCase = f.fileCase;
            settings.deadline = 1e18;
            if (!runRoundApart(&stage, seeded, settings).ran) return 1;
        }
        fuzz::say("file fuzz: " + std::to_string(findings.size()) + " recorded findings replayed, none recurred");
        return 0;
    }

    fuzz::say("file fuzz: seed " + fuzz::numberText(options.seed) + ", " + std::to_string(seeded.size()) + " formats");
    const double start = fuzz::secondsSinceStart();
    long files = 0;
    int rounds = 0;
    settings.seed = options.seed;
    if (options.round > 0) {
        settings.round = options.round;
        settings.lastCase = options.lastCase;
        settings.firstCase = options.only && options.lastCase > 0 ? options.lastCase : 1;
        settings.deadline = 1e18;
        const RoundOutcome outcome = runRoundApart(&stage, seeded, settings);
        if (!outcome.ran) return 1;
        files = outcome.files;
        rounds = 1;
    } else {
        const double deadline = start + options.seconds;
        for (int round = 1; fuzz::secondsSinceStart() < deadline; ++round) {
            settings.round = round;
            settings.deadline = deadline;
            const RoundOutcome outcome = runRoundApart(&stage, seeded, settings);
            if (!outcome.ran) return 1;
            files += outcome.files;
            rounds = round;
        }
    }
    const double elapsed = fuzz::secondsSinceStart() - start;
    std::ostringstream summary;
    summary.precision(1);
    summary << std::fixed << "file fuzz: seed " << fuzz::numberText(options.seed) << ", " << files << " files of "
            << seeded.size() << " formats in " << rounds << " rounds, " << elapsed << " s, peak memory "
            << peakOfRounds() << " MiB, no finding (no crash, no file past " << options.limit
            << " s, no memory past " << options.memory << " MiB)";
    fuzz::say(summary.str());
    return 0;
}

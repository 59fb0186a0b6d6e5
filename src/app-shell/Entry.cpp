#include "src/app-shell/Entry.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "platform/Process.h"
#include "platform/TerminationSignals.h"
#include "src/app-shell/CrashDump.h"
#include "src/app-shell/SimulatorWin.h"

int clientHostMain(int argc, char** argv) {
    // OpenAL Soft writes its own errors to standard error: on a machine
    // without a sound device one at every start, before the audio engine's
    // own line that says sounds play silently. It stays quiet unless asked
    // (ALSOFT_LOGLEVEL=1 and up). Set before any thread starts, and before
    // OpenAL Soft reads it at its first call.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);

    // What the client writes (its databases, downloads, logs, the files its
    // scripts make) is the player's own: nothing it creates is readable by
    // other users of the machine. One mask covers every way a file is made,
    // through the engine, a library (SQLite, LuaFileSystem) or Lua's io.
    platform::makeNewFilesPrivate();
    platform::keepFreedMemoryForReuse();
    installCrashFilter();
    // SIGTERM, SIGINT and SIGHUP end the client as its window's closing does.
    platform::Error error;
    if (!platform::installTerminationHandlers(&error))
        engine::log("clientHostMain() - %s: a signal ends the client at once", error.message.c_str());
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
    SimulatorWin* shell = SimulatorWin::getInstance();
    shell->setArguments(words);
    return shell->run();
}

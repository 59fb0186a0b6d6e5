#pragma once
// The application delegate: the engine's run loop calls its launch step once
// before the first frame, and its background, foreground and window-close
// hooks afterwards.
//
// The launch step marks the program's window and counts the running clients,
// starts the script engine and registers every native script interface,
// sets the chunk key and sign and the script search paths, runs the game's
// configuration script "client.lua", enforces the limit on running clients,
// picks this process's multi-window role (the main process, or the
// sub-process of one game table) and finally runs the game's entry script.
#include <string>

#include "engine/view/Application.h"
#include "platform/NamedLock.h"

struct lua_State;
class Manager;

/// What "client.lua" gives the launch, with the defaults that stand when it
/// gives nothing.
struct ClientSettings {
    static constexpr const char* kDefaultNotice = "It's not allowed to open anymore games.";
    static constexpr int kDefaultListenPort = 55797;
    static constexpr int kDefaultCacheSize = 8388608;

    std::string clientNum;  ///< the client-count code word; empty: none
    std::string notice = kDefaultNotice;
    bool multiProcess = true;
    int listenPort = kDefaultListenPort;
    int cacheSize = kDefaultCacheSize;
};

/// Reads the globals that "client.lua" left, given the result of its run: a
/// non-zero result reads nothing. `client_num` counts when Lua sees a string
/// in it (a number too); `notice_str` only then, and the multi-window
/// settings only when `notice_str` counted as well.
ClientSettings readClientSettings(lua_State* L, int scriptResult);

/// The count of running clients that a code word stands for (exact,
/// case-sensitive match); 0 for a word that is not in the table.
int clientCountForWord(const std::string& word);

/// Running clients allowed: the word's count, or 1 when the word is unknown
/// or its count exceeds the mode's maximum (6 with multi-window mode, else 3).
int clientLimit(const std::string& word, bool multiProcess);

/// The notice shown when too many clients run. The notice is not a format
/// string: the first integer conversion (%d, %i or %u with flags and width)
/// becomes the limit, "%%" becomes "%", everything else stays as written.
/// The result is cut to 99 bytes, at a UTF-8 character boundary.
std::string formatNotice(const std::string& notice, int limit);

/// A script path as the game names it (the close script's begins with "/")
/// made relative to the script tree, so the search paths find it.
std::string scriptTreePath(const std::string& path);

class AppDelegate : public engine::Application {
public:
    /// Result of startMultiProcess.
    static constexpr int kRoleRefused = -1;
    static constexpr int kRoleMain = 1;
    static constexpr int kRoleSub = 2;

    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
    /// The context the client draws with: 8-bit colour and alpha, 24-bit
    /// depth, 8-bit stencil, no multisampling.
    static void applyGLContextAttrs();
    bool windowShouldClose() override;
    /// After the frame loop: the manager stops (its transport, and the
    /// shared cache with its lock files) and the main-process lock goes, as
    /// the destructor would do; so a client's end leaves nothing in the lock
    /// folder or the shared memory. `signal` is the signal that ended the
    /// loop (0: the window closed or the director ended): a main process so
    /// ended first has its tables end, as its window's close script would,
    /// without asking any script.
    void applicationDidEnd(int signal);

    /// Picks this process's role from its command line: key:value pairs make
    /// a table sub-process, none the main process. kRoleRefused when another
    /// main process runs; kRoleMain for the main process and also for a
    /// sub-process whose pairs are incomplete (nothing started); kRoleSub.
    int startMultiProcess(int port, int cacheSize);
    /// Logs when the lock folder is not the usual one, or is missing.
    static void logLockFolder();

    bool isMultiProcessMode() const { return multiProcessMode; }
    bool isMainProcessRole() const { return isMainProcess; }

private:
    bool multiProcessMode = false;
    bool isMainProcess = false;
    /// Held for the life of the main process: only one may run.
    platform::NamedLock mainProcessLock;
    /// The multi-window manager of this process's role, retained; or null.
    Manager* manager = nullptr;
};

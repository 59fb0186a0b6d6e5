#pragma once
// The client's main window shell. It turns "config.json" and the command line
// into the project configuration, opens the debug log when asked, creates the
// engine's GL window, hooks the window's procedure and runs the engine's
// application loop, during which the application delegate launches the game.
// It can also start a fresh copy of the program with a configuration (F5
// relaunches at the window's place) and quit.
//
// One per process, created on first use and never destroyed.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/view/WindowProcedure.h"
#include "src/app-shell/ProjectConfig.h"

class AppDelegate;

class SimulatorWin {
public:
    static SimulatorWin* getInstance();

    virtual ~SimulatorWin();

    /// The whole life of the process; its result is the exit code.
    int run();

    virtual void quit();
    virtual void relaunch();
    virtual void openNewPlayer();
    virtual void openNewPlayerWithProjectConfig(const ProjectConfig& config);
    virtual void openProjectWithProjectConfig(const ProjectConfig& config);
    /// Left and top of the main window on the screen (0 without one).
    virtual int getPositionX();
    virtual int getPositionY();

    /// The folder of the program's executable, without a final "/" (empty
    /// when unknown).
    static std::string getApplicationPath();
    /// Reads "config.json" (from the project folder the command line names,
    /// else beside the program) into `config`.
    void parseProjectConfig(ProjectConfig& config);
    /// The modal about box, owned by the main window.
    void showAbout();
    /// Builds the main window's menus through the player's menu service and
    /// installs the shell's listeners of the menu and drop events.
    void setupUI();

    /// Puts windowProc in front of the window's procedure, which it then
    /// hands every message to.
    static void hookWindowProc(engine::NativeWindow window);
    /// The hook on the main window's procedure.
    static intptr_t windowProc(engine::NativeWindow hwnd, unsigned message, uintptr_t wParam, intptr_t lParam);

    const ProjectConfig& getConfig() const { return config; }
    ProjectConfig& getConfig() { return config; }
    engine::NativeWindow getWindow() const { return hwnd; }

    /// The command-line words, program path first (the entry passes the
    /// process's argument vector).
    void setArguments(const std::vector<std::string>& words) { arguments = words; }

    /// Starts a program with an argument vector (argv[0] included); its pid,
    /// or 0 when it did not start. The default starts a detached process.
    using ProcessStarter = std::function<pid_t(const std::string& program, const std::vector<std::string>& argv)>;
    /// Replaces how new copies of the program are started (tests record them).
    void setProcessStarter(ProcessStarter starter) { processStarter = std::move(starter); }
    /// True once process `pid` shows a top-level window. The default asks the
    /// window system; tests replace it.
    using WindowProbe = std::function<bool(pid_t pid)>;
    void setWindowProbe(WindowProbe probe) { windowProbe = std::move(probe); }
    /// Seconds a new copy may take to show its window before this one gives
    /// up waiting and stays.
    static constexpr float kHandOverSeconds = 30.0f;

    /// Opens the debug log file (`debugLogPath` of the configuration); false
    /// and logged when it cannot be created.
    bool openDebugLog();
    bool isDebugLogOpen() const { return debugLogFile != nullptr; }
    void closeDebugLog();

protected:
    SimulatorWin() = default;

    ProjectConfig config;
    engine::NativeWindow hwnd = 0;
    AppDelegate* appDelegate = nullptr;
    FILE* debugLogFile = nullptr;

    std::vector<std::string> arguments;
    ProcessStarter processStarter;
    WindowProbe windowProbe;

private:
    /// Starts a copy with `newConfig`; its pid, 0 (logged) when none started.
    pid_t startNewPlayer(const ProjectConfig& newConfig);
    /// Gives the place to a new copy: this window quits once the copy shows
    /// its own, and stays (logged) when the copy does not start, ends first,
    /// or takes longer than kHandOverSeconds. While it waits it does not
    /// count as a running client, so the copy's limit check passes.
    void handOver(const ProjectConfig& newConfig);
    void watchHandOver(float dt);
    void endHandOver(bool quitNow);
    bool newCopyHasWindow(pid_t pid);

    pid_t _handOverPid = 0;
    std::chrono::steady_clock::time_point _handOverStart;
};

/// The one-argument start (a folder dropped on the program): when the
/// configuration has no project folder and `words` are the program and one
/// word that is no option, that word becomes the project folder, with the
/// Code IDE debugger kind. True when it applied.
bool applyFolderArgument(ProjectConfig& config, const std::vector<std::string>& words);

/// The window position after applying a configured offset to the current
/// one: a zero coordinate keeps the current value.
void applyWindowOffset(int offsetX, int offsetY, int currentX, int currentY, int* x, int* y);

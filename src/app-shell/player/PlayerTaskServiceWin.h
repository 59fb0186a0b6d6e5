#pragma once
// Tasks that run external programs with their output captured. A running
// task polls its program once per frame on the engine's scheduler (never on
// a thread of its own), collects at most about 16 KB of its output and, when
// the program has ended, announces it with the engine custom event named
// after the task.
#include <string>

#include "engine/base/Map.h"
#include "engine/view/WindowProcedure.h"
#include "platform/Process.h"
#include "src/app-shell/player/PlayerTaskServiceProtocol.h"

namespace player {

class PlayerTaskWin : public PlayerTask {
public:
    /// Output beyond this many bytes is read from the pipe and dropped.
    static constexpr std::size_t kMaxOutput = 16384;
    /// Bytes taken from the pipe per read.
    static constexpr std::size_t kReadSize = 4095;
    /// Bytes past the kept output that one frame reads from the pipe and drops.
    static constexpr std::size_t kMaxDrainPerFrame = 1 << 20;
    /// What a program killed by a signal reports: this plus the signal.
    static constexpr int kSignalResultBase = 128;

    /// Autoreleased. `commandLineArguments` is split into words as a
    /// program's start-up code would, without a shell.
    static PlayerTaskWin* create(const std::string& name, const std::string& executePath,
                                 const std::string& commandLineArguments);
    ~PlayerTaskWin() override;

    bool run() override;
    void stop() override;
    void runInTerminal() override;
    /// One frame of a running task.
    virtual void update(float dt);

    /// The terminal program runInTerminal starts (a path, not looked up).
    static void setTerminalProgram(const std::string& path);

protected:
    PlayerTaskWin(const std::string& name, const std::string& executePath, const std::string& commandLineArguments)
        : PlayerTask(name, executePath, commandLineArguments) {}

private:
    void readOutput();
    void cleanup();

    platform::Process process;
    bool scheduled = false;
};

class PlayerTaskServiceWin : public PlayerTaskServiceProtocol {
public:
    explicit PlayerTaskServiceWin(engine::NativeWindow hwnd) : hwnd(hwnd) {}
    ~PlayerTaskServiceWin() override;

    PlayerTask* createTask(const std::string& name, const std::string& executePath,
                           const std::string& commandLineArguments) override;
    PlayerTask* getTask(const std::string& name) override;
    void removeTask(const std::string& name) override;

private:
    engine::NativeWindow hwnd;
    engine::Map<std::string, PlayerTaskWin*> tasks;
};

}  // namespace player

#pragma once
// Named tasks that run external command-line programs with their output
// captured, and announce their end with an engine custom event named after
// the task.
#include <string>

#include "engine/base/Ref.h"
#include "src/app-shell/player/PlayerServiceProtocol.h"

namespace player {

class PlayerTask : public engine::Ref {
public:
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_RUNNING = 1;
    static constexpr int STATE_COMPLETED = 2;

    ~PlayerTask() override = default;

    /// Starts the program; false when the task is not idle or it cannot start.
    virtual bool run() = 0;
    /// Ends a running program (result code -1) and the task.
    virtual void stop() = 0;
    /// Opens the program in a visible terminal; the task's state stays.
    virtual void runInTerminal() = 0;

    const std::string& getName() const { return name; }
    const std::string& getExecutePath() const { return executePath; }
    const std::string& getCommandLineArguments() const { return commandLineArguments; }
    const std::string& getOutput() const { return output; }
    float getLifetime() const { return lifetime; }
    int getState() const { return state; }
    bool isIdle() const { return state == STATE_IDLE; }
    bool isRunning() const { return state == STATE_RUNNING; }
    bool isCompleted() const { return state == STATE_COMPLETED; }
    int getResultCode() const { return resultCode; }

protected:
    PlayerTask(const std::string& name, const std::string& executePath, const std::string& commandLineArguments)
        : name(name), executePath(executePath), commandLineArguments(commandLineArguments) {}

    std::string name;
    std::string executePath;
    std::string commandLineArguments;
    std::string output;
    float lifetime = 0.0f;
    int state = STATE_IDLE;
    int resultCode = 0;
};

class PlayerTaskServiceProtocol : public PlayerServiceProtocol {
public:
    /// A new idle task under `name` (not started).
    virtual PlayerTask* createTask(const std::string& name, const std::string& executePath,
                                   const std::string& commandLineArguments) = 0;
    virtual PlayerTask* getTask(const std::string& name) = 0;
    /// Stops the task when it is still running, then forgets it.
    virtual void removeTask(const std::string& name) = 0;
};

}  // namespace player

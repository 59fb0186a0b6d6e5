#include "src/app-shell/player/PlayerTaskServiceWin.h"

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace player {

namespace {

std::string& terminalProgram() {
    static std::string path = "/usr/bin/x-terminal-emulator";
    return path;
}

}  // namespace

// --- task --------------------------------------------------------------------

PlayerTaskWin* PlayerTaskWin::create(const std::string& name, const std::string& executePath,
                                     const std::string& commandLineArguments) {
    auto* task = new PlayerTaskWin(name, executePath, commandLineArguments);
    task->autorelease();
    return task;
}

PlayerTaskWin::~PlayerTaskWin() {
    // A task that goes while its program runs takes the program with it.
    if (scheduled) engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    if (process.valid() && process.running()) process.terminate();
    process.release();
}

void PlayerTaskWin::setTerminalProgram(const std::string& path) { terminalProgram() = path; }

bool PlayerTaskWin::run() {
    if (state != STATE_IDLE) {
        engine::log("PlayerTaskWin::run() - task is not idle");
        return false;
    }

    std::vector<std::string> argv{executePath};
    for (std::string& word : platform::splitCommandLine(commandLineArguments)) argv.push_back(std::move(word));

    platform::SpawnOptions options;
    options.captureOutput = true;
    platform::Error error;
    process = platform::Process::spawn(executePath, argv, &error, options);
    if (!process.valid()) {
        engine::log("PlayerTaskWin::run() - create process failed, for execute %s", executePath.c_str());
        cleanup();
        return false;
    }

    state = STATE_RUNNING;
    engine::Director::getInstance()->getScheduler()->schedulePerFrame([this](float dt) { update(dt); }, this, 0,
                                                                      false);
    scheduled = true;
    return true;
}

void PlayerTaskWin::readOutput() {
    while (output.size() <= kMaxOutput) {
        if (process.readOutput(output, kReadSize) == 0) return;
    }
    // Past the kept part the pipe is still drained (a bounded amount per
    // frame), or a program that writes more would block on the full pipe
    // and never end.
    std::string dropped;
    for (std::size_t drained = 0; drained < kMaxDrainPerFrame; drained += dropped.size()) {
        dropped.clear();
        if (process.readOutput(dropped, kReadSize) == 0) return;
    }
}

void PlayerTaskWin::update(float dt) {
    lifetime += dt;
    readOutput();

    std::optional<platform::ExitStatus> status = process.exitStatus();
    if (!status) return;  // still running
    resultCode = status->exited ? status->code : kSignalResultBase + status->signal;
    // What the program wrote just before it ended is still in the pipe.
    readOutput();
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    scheduled = false;
    cleanup();
}

void PlayerTaskWin::stop() {
    if (process.valid()) {
        process.terminate();
        resultCode = -1;
    }
    if (scheduled) {
        engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
        scheduled = false;
    }
    cleanup();
}

// Ends the task: the program's handles go, the end is logged with the output
// and announced under the task's name.
void PlayerTaskWin::cleanup() {
    process.release();
    state = STATE_COMPLETED;
    engine::log("CMD: %s", output.c_str());
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
}

void PlayerTaskWin::runInTerminal() {
    const std::string& terminal = terminalProgram();
    std::vector<std::string> argv{terminal, "-e", executePath};
    for (std::string& word : platform::splitCommandLine(commandLineArguments)) argv.push_back(std::move(word));
    platform::Error error;
    if (platform::Process::spawnDetached(terminal, argv, &error) <= 0)
        engine::log("PlayerTaskWin::runInTerminal() - cannot open %s: %s", executePath.c_str(),
                    error.message.c_str());
}

// --- service -----------------------------------------------------------------

PlayerTaskServiceWin::~PlayerTaskServiceWin() {
    for (const std::string& name : tasks.keys()) removeTask(name);
}

PlayerTask* PlayerTaskServiceWin::createTask(const std::string& name, const std::string& executePath,
                                             const std::string& commandLineArguments) {
    if (tasks.at(name)) {
        engine::assertScriptCompatible("Task already exists.");
        // The older task may still be running: it ends before it is replaced.
        removeTask(name);
    }
    PlayerTaskWin* task = PlayerTaskWin::create(name, executePath, commandLineArguments);
    tasks.insert(name, task);
    return task;
}

PlayerTask* PlayerTaskServiceWin::getTask(const std::string& name) { return tasks.at(name); }

void PlayerTaskServiceWin::removeTask(const std::string& name) {
    PlayerTaskWin* task = tasks.at(name);
    if (!task) return;
    if (!task->isCompleted()) task->stop();
    tasks.erase(name);
}

}  // namespace player

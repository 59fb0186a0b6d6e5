// Tasks: external programs with captured output, polled once per frame.
#include "src/app-shell/player/PlayerTaskServiceWin.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using player::PlayerTask;
using player::PlayerTaskServiceWin;
using player::PlayerTaskWin;
using testing_support::LogCapture;

class TaskServiceTest : public ::testing::Test {
protected:
    // The service is deleted first, while the director still exists, because deleting it ends its
    // running tasks and dispatches their end events.
    void TearDown() override {
        delete service;
        service = nullptr;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::destroyInstance();
    }

    // Counts the end events of the task `name`.
    int* listen(const std::string& name) {
        // Each counter lives in its own heap int, so the pointer captured by the listener stays
        // valid when the vector grows.
        counts.push_back(std::make_unique<int>(0));
        int* count = counts.back().get();
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [count](engine::EventCustom*) { ++*count; });
        return count;
    }

    // Runs frames until `done` holds; false after the deadline.
    static bool runFramesUntil(const std::function<bool()>& done) {
        // Each frame advances the scheduler by 1/60 s. The 10 s deadline is wall time, so a hung
        // task fails the test instead of blocking it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a frame's pause, not a wait
        }
        return true;
    }

    PlayerTask* create(const std::string& name, const std::string& program, const std::string& arguments) {
        return service->createTask(name, program, arguments);
    }

    PlayerTaskServiceWin* service = new PlayerTaskServiceWin(0x7301);
    std::vector<std::unique_ptr<int>> counts;
};

// Output from stdout and stderr lands in the same captured text. A program killed by signal 9
// reports 128 + 9 = 137, as a shell would.
TEST_F(TaskServiceTest, AProgramThatEndsCompletesTheTaskOnce) {
    struct Case {
        const char* arguments;
        int resultCode;
        const char* output;
    } cases[] = {
        {"-c \"printf 'hello world'; exit 3\"", 3, "hello world"},
        {"-c \"printf 'to stderr' >&2\"", 0, "to stderr"},
        {"-c \"kill -9 $$\"", 128 + 9, ""},
    };
    for (const Case& c : cases) {
        // The name comes from the case's index (task-0, task-1, task-2), so each case has its own
        // listener.
        const std::string name = std::string("task-") + std::to_string(&c - cases);
        int* ended = listen(name);
        PlayerTask* task = create(name, "/bin/sh", c.arguments);
        EXPECT_TRUE(task->isIdle());
        LogCapture log;
        ASSERT_TRUE(task->run()) << c.arguments;
        EXPECT_TRUE(task->isRunning());
        ASSERT_TRUE(runFramesUntil([&] { return task->isCompleted(); })) << c.arguments;
        EXPECT_EQ(task->getResultCode(), c.resultCode) << c.arguments;
        EXPECT_EQ(task->getOutput(), c.output);
        EXPECT_GT(task->getLifetime(), 0.0f);
        // The captured output is logged with the "CMD: " prefix when the task completes.
        EXPECT_TRUE(log.has(std::string("CMD: ") + c.output));
        EXPECT_EQ(*ended, 1);

        // A finished task stays finished, and its update is gone.
        engine::Director::getInstance()->getScheduler()->update(1.0f);
        EXPECT_EQ(*ended, 1);
        EXPECT_FALSE(task->run());
        EXPECT_TRUE(log.has("PlayerTaskWin::run() - task is not idle"));
    }
}

TEST_F(TaskServiceTest, ArgumentsReachTheProgramWithoutAShell) {
    // Arguments are split like shell words, with double quotes grouping and then removed. $HOME
    // and backticks are not expanded, single quotes stay literal, and echo adds the trailing
    // newline.
    PlayerTask* task = create("echo", "/bin/echo", "\"a;b\" $HOME `id` 'single' \"two words\"");
    ASSERT_TRUE(task->run());
    ASSERT_TRUE(runFramesUntil([&] { return task->isCompleted(); }));
    EXPECT_EQ(task->getOutput(), "a;b $HOME `id` 'single' two words\n");
    EXPECT_EQ(task->getResultCode(), 0);
}

// yes never ends on its own, so the task is waited on only until its output passes kMaxOutput.
TEST_F(TaskServiceTest, OutputStopsAt16KBAndStopEndsTheTask) {
    int* ended = listen("yes");
    PlayerTask* task = create("yes", "/usr/bin/yes", "poker");
    ASSERT_TRUE(task->run());
    ASSERT_TRUE(runFramesUntil([&] { return task->getOutput().size() > PlayerTaskWin::kMaxOutput; }));
    // More frames keep no more: the rest is read from the pipe and dropped.
    const std::size_t kept = task->getOutput().size();
    for (int i = 0; i < 20; ++i) engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    EXPECT_EQ(task->getOutput().size(), kept);
    // The kept text may overshoot kMaxOutput by at most one read of kReadSize.
    EXPECT_LE(kept, PlayerTaskWin::kMaxOutput + PlayerTaskWin::kReadSize);
    EXPECT_EQ(task->getOutput().compare(0, 12, "poker\npoker\n"), 0);
    EXPECT_TRUE(task->isRunning());
    EXPECT_EQ(*ended, 0);

    // stop() completes the task at once, with result -1 and exactly one end event.
    task->stop();
    EXPECT_TRUE(task->isCompleted());
    EXPECT_EQ(task->getResultCode(), -1);
    EXPECT_EQ(*ended, 1);
}

// A program that writes far more than is kept must still be able to end:
// the pipe is drained every frame, and only the first 16 KB are kept.
TEST_F(TaskServiceTest, AProgramThatPrintsMoreThanThePipeHoldsEnds) {
    // seq 1 30000 writes 168894 bytes, far past kMaxOutput, so the program ends only if reading
    // goes on after the cap.
    int* ended = listen("seq");
    PlayerTask* task = create("seq", "/usr/bin/seq", "1 30000");
    ASSERT_TRUE(task->run());
    ASSERT_TRUE(runFramesUntil([&] { return task->isCompleted(); })) << task->getOutput().size() << " bytes read";
    EXPECT_EQ(task->getResultCode(), 0);
    EXPECT_EQ(*ended, 1);
    EXPECT_GE(task->getOutput().size(), PlayerTaskWin::kMaxOutput);
    EXPECT_LE(task->getOutput().size(), PlayerTaskWin::kMaxOutput + PlayerTaskWin::kReadSize);
    EXPECT_EQ(task->getOutput().compare(0, 8, "1\n2\n3\n4\n"), 0);
}

// When the program cannot start, run() returns false, the failure is logged, and the task still
// completes with one end event.
TEST_F(TaskServiceTest, AProgramThatCannotStartEndsTheTask) {
    int* ended = listen("missing");
    PlayerTask* task = create("missing", "/nonexistent/program", "");
    LogCapture log;
    EXPECT_FALSE(task->run());
    EXPECT_TRUE(log.has("PlayerTaskWin::run() - create process failed, for execute /nonexistent/program"));
    EXPECT_TRUE(task->isCompleted());
    EXPECT_EQ(*ended, 1);
}

// A task is found by its name until it is replaced or removed.
TEST_F(TaskServiceTest, TheServiceKeepsReplacesAndRemovesTasks) {
    EXPECT_EQ(service->getTask("sleep"), nullptr);
    int* ended = listen("sleep");
    PlayerTask* first = create("sleep", "/bin/sleep", "30");
    EXPECT_EQ(service->getTask("sleep"), first);
    ASSERT_TRUE(first->run());
    // Retained so first stays valid after the second create replaces and drops it; it is released
    // once checked.
    first->retain();

    // The same name again is a caller error; the running task ends first.
    LogCapture log;
    PlayerTask* second = create("sleep", "/bin/sleep", "30");
    EXPECT_TRUE(log.has("Assert failed: Task already exists."));
    EXPECT_TRUE(first->isCompleted());
    EXPECT_EQ(first->getResultCode(), -1);
    EXPECT_EQ(*ended, 1);
    EXPECT_EQ(service->getTask("sleep"), second);
    first->release();

    // Removing a running task stops it.
    ASSERT_TRUE(second->run());
    // Removing a running task stops it, which fires its end event: the count goes from 1 to 2.
    service->removeTask("sleep");
    EXPECT_EQ(*ended, 2);
    EXPECT_EQ(service->getTask("sleep"), nullptr);
    service->removeTask("sleep");  // unknown: nothing

    // The service takes its running tasks with it.
    int* other = listen("other");
    ASSERT_TRUE(create("other", "/bin/sleep", "30")->run());
    // Deleting the service ends its running tasks, firing the end event of other.
    delete service;
    service = nullptr;
    EXPECT_EQ(*other, 1);
}

TEST_F(TaskServiceTest, RunInTerminalOpensTheProgramInATerminal) {
    // A stand-in terminal that writes down how it was started.
    testing_support::TempDir dir;
    // The script writes its arguments joined by | to a temporary file and then renames it, so the
    // polling below never reads a half-written file.
    const std::string terminal = dir.write("terminal", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args.tmp\"\n"
                                                       "mv \"$0.args.tmp\" \"$0.args\"\n");
    ASSERT_EQ(chmod(terminal.c_str(), 0700), 0);
    // The terminal program is set process-wide, so it is reset right after the launch.
    PlayerTaskWin::setTerminalProgram(terminal);
    PlayerTask* task = create("terminal", "/bin/ls", "-l \"my folder\"");
    task->runInTerminal();
    PlayerTaskWin::setTerminalProgram("/usr/bin/x-terminal-emulator");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (testing_support::readFile(terminal + ".args").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The terminal gets -e, the program, then its arguments split with the quotes removed.
    EXPECT_EQ(testing_support::readFile(terminal + ".args"), "-e|/bin/ls|-l|my folder|");
    // runInTerminal leaves the task idle: it does not run the task itself.
    EXPECT_TRUE(task->isIdle());
}

}  // namespace

// User defaults kept by the real client-host across restarts, kills during
// a write, and a damaged file, each run on a project made by the test.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::XvfbDisplay;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const kClientHost = testing_support::clientHostPath();

class UserDefaultPersistenceTest : public ::testing::Test {
protected:
    /// Starts client-host with `script` as its entry script.
    ChildProcess start(const std::string& script) {
        testing_support::writeScriptTree(dir, script);
        fs::create_directories(dir.file("writable"));
        return testing_support::startClient(dir.file("project"), {"-writable-path",
                                    dir.file("writable"), "-write-debug-log", dir.file("debug.log")},
                                   {"DISPLAY=" + x.name()});
    }

    /// Runs `script` to its end (it must end the program).
    void runToEnd(const std::string& script) {
        ChildProcess host = start(script);
        ASSERT_TRUE(host.waitExit(60s)) << "the script did not end the program";
        ASSERT_TRUE(host.exited());
        EXPECT_EQ(host.exitCode(), 0);
    }

    std::string result() const { return readFile(dir.file("result.txt")); }
    std::string lua(const std::string& path) const { return "[==[" + path + "]==]"; }

    /// A script that writes `expression` (Lua) to result.txt and ends the program.
    std::string reporting(const std::string& expression) const {
        return "local ud = cc.UserDefault:getInstance()\n"
               "local f = io.open(" + lua(dir.file("result.txt")) + ", 'w') f:write(tostring(" + expression +
               ")) f:close()\n"
               "cc.Director:getInstance():endToLua()\n";
    }

    XvfbDisplay x{"640x480x24"};
    TempDir dir;
};

TEST_F(UserDefaultPersistenceTest, ValuesSurviveARestartWithoutAFlush) {
    runToEnd("local ud = cc.UserDefault:getInstance()\n"
             "ud:setBoolForKey('sound', false)\n"
             "ud:setIntegerForKey('seat', 4)\n"
             "ud:setDoubleForKey('stake', 0.25)\n"
             "ud:setStringForKey('nick', 'player one')\n"
             "ud:setDataForKey('blob', 'a\\0b')\n"
             "cc.Director:getInstance():endToLua()\n");
    runToEnd(reporting("table.concat({tostring(ud:getBoolForKey('sound', true)), ud:getIntegerForKey('seat'), "
                       "ud:getDoubleForKey('stake'), ud:getStringForKey('nick'), #ud:getDataForKey('blob')}, ',')"));
    EXPECT_EQ(result(), "false,4,0.25,player one,3");
}

// A temporary file beside the store: a write was under way.
bool writeWasCutShort(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("UserDefault.xml.tmp.", 0) == 0) return true;
    return false;
}

TEST_F(UserDefaultPersistenceTest, AKillDuringAFlushKeepsACompleteState) {
    // The writer rewrites a large store every frame and notes the generation
    // it is about to write: generation g comes with a payload made of g, so
    // a torn file would show a mismatch.
    const std::string writer =
        "local ud = cc.UserDefault:getInstance()\n"
        "local generation = ud:getIntegerForKey('generation', 0)\n"
        "local marker = " + lua(dir.file("flushing")) + "\n"
        "cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()\n"
        "  generation = generation + 1\n"
        "  ud:setIntegerForKey('generation', generation)\n"
        "  ud:setStringForKey('payload', string.rep(tostring(generation) .. ';', 1000000))\n"
        "  local f = io.open(marker, 'w') f:write(generation) f:close()\n"
        "  ud:flush()\n"
        "end, 0, false)\n";
    const std::string checker = reporting(
        "(function() local g = ud:getIntegerForKey('generation', -1)\n"
        " local ok = ud:getStringForKey('payload') == string.rep(tostring(g) .. ';', 1000000)\n"
        " return g .. (ok and ' consistent' or ' torn') end)()");

    int cutShort = 0;
    for (int round = 0; round < 3; ++round) {
        fs::remove(dir.file("flushing"));
        ChildProcess host = start(writer);
        // Killed while a write is under way (its temporary file exists),
        // after a few complete ones.
        auto writing = [&] { std::string g = readFile(dir.file("flushing")); return g.empty() ? 0 : std::stoi(g); };
        ASSERT_TRUE(waitUntil([&] { return writing() >= 3; }, 30s)) << "round " << round;
        waitUntil([&] { return writeWasCutShort(dir.file("writable")); }, 10s);
        host.kill(SIGKILL);
        ASSERT_TRUE(host.waitExit(10s));
        EXPECT_EQ(host.termSignal(), SIGKILL);
        const int interrupted = writing();
        if (writeWasCutShort(dir.file("writable"))) ++cutShort;

        runToEnd(checker);
        std::string state = result();
        EXPECT_NE(state.find(" consistent"), std::string::npos) << "round " << round << ": " << state;
        // The generation being written, or the complete one before it.
        int generation = std::stoi(state);
        EXPECT_TRUE(generation == interrupted || generation == interrupted - 1)
            << "round " << round << ": " << generation << " after a kill while writing " << interrupted;
    }
    EXPECT_GT(cutShort, 0) << "no kill landed inside a write";
    EXPECT_FALSE(writeWasCutShort(dir.file("writable"))) << "a new start removes what a killed write left";
    for (const auto& entry : fs::directory_iterator(dir.file("writable")))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

TEST_F(UserDefaultPersistenceTest, ADamagedFileIsSetAsideAndTheDefaultsUsed) {
    fs::create_directories(dir.file("writable"));
    dir.write("writable/UserDefault.xml", "<userDefaultRoot><item key='a'>1</item>");  // cut short
    runToEnd(reporting("ud:getIntegerForKey('a', 77)"));
    EXPECT_EQ(result(), "77");
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dir.file("writable")))
        if (entry.path().filename().string().rfind("UserDefault.xml.damaged-", 0) == 0) ++asides;
    EXPECT_EQ(asides, 1) << "the damaged file is kept beside";
    std::string log = readFile(dir.file("debug.log"));
    EXPECT_NE(log.find("UserDefault.xml cannot be read"), std::string::npos) << log;
    EXPECT_NE(log.find("it was set aside as"), std::string::npos);

    // New values go to a fresh file.
    runToEnd("cc.UserDefault:getInstance():setIntegerForKey('a', 5) cc.Director:getInstance():endToLua()");
    runToEnd(reporting("ud:getIntegerForKey('a', 77)"));
    EXPECT_EQ(result(), "5");
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "support/LogCapture.h"

namespace {

TEST(Log, LongLinesAreNotTruncated) {
    testing_support::LogCapture log;
    std::string big(100000, 'x');
    engine::log("%s|%d", big.c_str(), 7);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], big + "|7");
}

class AssertTaker : public engine::ScriptEngineProtocol {
public:
    explicit AssertTaker(bool takes) : _takes(takes) {}
    void removeScriptObjectByObject(engine::Ref*) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(engine::ScriptEvent*) override { return 0; }
    bool handleAssert(const char*) override { return _takes; }
    bool parseConfig(ConfigType, const std::string&) override { return false; }

private:
    bool _takes;
};

TEST(ScriptAssert, LoggedOnlyWhenNoScriptCallTakesIt) {
    struct Case {
        const char* name;
        engine::ScriptEngineProtocol* engine;
        bool logged;
    } cases[] = {
        {"no script engine", nullptr, true},
        {"no script call running", new AssertTaker(false), true},
        {"a script call takes it", new AssertTaker(true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScriptEngineManager::getInstance()->setScriptEngine(c.engine);
        testing_support::LogCapture log;
        engine::assertScriptCompatible("string type is needed");
        EXPECT_EQ(log.has("Assert failed: string type is needed"), c.logged);
        engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    }
}

}  // namespace

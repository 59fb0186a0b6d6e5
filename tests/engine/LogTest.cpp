/*
 * Covers three logging paths. engine::log writes a line in full, urlForLog cuts a URL down to
 * where a request goes, and a script-compatibility assert is logged only when no installed script
 * engine takes it. Each LogCapture gathers the lines written while it exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/base/UrlForLog.h"
#include "support/LogCapture.h"

namespace {

TEST(Log, LongLinesAreNotTruncated) {
    testing_support::LogCapture log;
    std::string big(100000, 'x');
    engine::log("%s|%d", big.c_str(), 7);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], big + "|7");
}

TEST(UrlForLog, KeepsWhereARequestGoesAndNothingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://u:p@host:8/a/b?t=1#x", "https://host:8/a/b"},
        {"ws://token@127.0.0.1:9/chat", "ws://127.0.0.1:9/chat"},
        {"http://a@b@host/p@q", "http://host/p@q"},  // the last '@' of the authority; a path keeps its own
        {"http://host?user=me@x", "http://host"},
        {"http://host#me@x", "http://host"},
        {"u:p@host/path?q", "host/path"},  // no scheme: libcurl guesses one
        {"mailto:someone@example.com?subject=hi", "example.com"},
        {"http://host/plain", "http://host/plain"},
        {"", ""},
        {"?only=query", ""},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(expected, engine::urlForLog(url)) << url;
}

// A script engine that does nothing, except that handleAssert returns the answer it was built
// with.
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
    // Each case installs its engine, with nullptr meaning none, and removes it afterwards, so
    // later tests run with no script engine installed.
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

/*
 * Checks the Lua bindings of the audio engine: the default profile's fields read and written
 * through Lua, the field setters' argument checks, and finish callbacks set from Lua. Each test
 * drives a script through host and then inspects AudioEngine's static state directly, or triggers
 * finish and stop natively. keptFunctionCount shows when the binding holds a Lua function, so the
 * tests can follow each callback being kept, replaced, run or dropped. The fixture ends the engine
 * after every test because that state is static.
 */
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine-bindings/modules/ModulesFixture.h"

using engine::experimental::AudioEngine;
using testing_support::ModulesTest;

namespace {

class AudioEngineBindingsTest : public ModulesTest {
protected:
    ~AudioEngineBindingsTest() override { AudioEngine::end(); }
};

TEST_F(AudioEngineBindingsTest, ProfileFieldsReadAndWriteInPlace) {
    // The profile is reached through the userdata, so writes land in the engine's own default
    // profile; 3.9 is stored in an unsigned count as 3.
    host.run(R"(
        local p = ccexp.AudioEngine:getDefaultProfile()
        p.name = "effects"
        p.maxInstances = 3.9
        p.minDelay = 0.25
        name, count, delay = p.name, p.maxInstances, p.minDelay
    )");
    auto* profile = AudioEngine::getDefaultProfile();
    EXPECT_EQ(profile->name, "effects");
    EXPECT_EQ(profile->maxInstances, 3u);
    EXPECT_DOUBLE_EQ(profile->minDelay, 0.25);
    EXPECT_EQ(host.eval("name"), "effects");
    EXPECT_EQ(host.eval("count"), "3");
    // Reads return the stored values, so count comes back as the truncated 3, not 3.9.
    EXPECT_EQ(host.eval("delay"), "0.25");
}

TEST_F(AudioEngineBindingsTest, SetterWithTwoValuesChangesNothing) {
    // The count is preset to 7 so that an unchanged value can be told apart from a write of 1.
    AudioEngine::getDefaultProfile()->maxInstances = 7;
    // Call the setter directly, as tolua++ would with an extra value.
    host.run(R"(
        local set = getmetatable(ccexp.AudioEngine:getDefaultProfile())[".set"]
        set.maxInstances(ccexp.AudioEngine:getDefaultProfile(), 1, 2)
        set.name(ccexp.AudioEngine:getDefaultProfile(), "x", "y")
    )");
    EXPECT_EQ(AudioEngine::getDefaultProfile()->maxInstances, 7u);
    // The name stays empty instead of becoming "x", as in a fresh profile.
    EXPECT_EQ(AudioEngine::getDefaultProfile()->name, "");
}

TEST_F(AudioEngineBindingsTest, SetterRejectsWrongType) {
    // Each setter names itself in its error, so both a string count and a table name must fail in
    // their own setter.
    std::string error = host.runExpectingError("ccexp.AudioEngine:getDefaultProfile().maxInstances = 'many'");
    EXPECT_NE(error.find("error in function 'lua_set_AudioProfile_maxInstances'."), std::string::npos) << error;
    error = host.runExpectingError("ccexp.AudioEngine:getDefaultProfile().name = {}");
    EXPECT_NE(error.find("error in function 'lua_set_AudioProfile_name'."), std::string::npos) << error;
}

TEST_F(AudioEngineBindingsTest, FinishCallbackRunsOnceWithIdAndPathThenReleasesItsId) {
    // Kept functions are counted relative to this baseline, since the fixture may already hold
    // others.
    int kept = keptFunctionCount();
    host.run(R"(
        calls = {}
        id = ccexp.AudioEngine:play2d("sounds/chip.ogg")
        ccexp.AudioEngine:setFinishCallback(id, function(audioId, path)
            calls[#calls + 1] = audioId .. ":" .. path
        end)
    )");
    int id = number("id");
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    // The second finish must neither call the function again nor change the count, which went back
    // to the baseline after the first.
    AudioEngine::finish(id);
    AudioEngine::finish(id);
    EXPECT_EQ(keptFunctionCount(), kept);
    EXPECT_EQ(host.eval("#calls"), "1");
    // The callback gets the numeric id and the path it was played with, joined as "id:path".
    EXPECT_EQ(host.eval("calls[1]"), std::to_string(id) + ":sounds/chip.ogg");
}

TEST_F(AudioEngineBindingsTest, NewFinishCallbackReplacesTheOld) {
    host.run(R"(
        id = ccexp.AudioEngine:play2d("a.ogg")
        first, second = 0, 0
        ccexp.AudioEngine:setFinishCallback(id, function() first = first + 1 end)
        ccexp.AudioEngine:setFinishCallback(id, function() second = second + 1 end)
    )");
    // Only the latest callback runs, so first stays at 0.
    AudioEngine::finish(number("id"));
    EXPECT_EQ(host.eval("first .. ',' .. second"), "0,1");
}

// A callback that never runs (replaced, or its sound stopped) lets its
// function go: none stays kept under a handler id.
TEST_F(AudioEngineBindingsTest, CallbacksThatNeverRunAreReleased) {
    const int kept = keptFunctionCount();
    host.run(R"(
        id = ccexp.AudioEngine:play2d("a.ogg")
        for i = 1, 3 do ccexp.AudioEngine:setFinishCallback(id, function() end) end
        stopped = ccexp.AudioEngine:play2d("b.ogg")
        ccexp.AudioEngine:setFinishCallback(stopped, function() end)
    )");
    // Three callbacks set on id leave only the last one kept, and the stopped sound keeps one,
    // giving baseline plus 2.
    EXPECT_EQ(keptFunctionCount(), kept + 2);
    AudioEngine::stop(number("stopped"));
    // Stopping releases that sound's callback without running it.
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    AudioEngine::finish(number("id"));
    EXPECT_EQ(keptFunctionCount(), kept);
}

TEST_F(AudioEngineBindingsTest, FinishCallbackArgumentErrors) {
    std::string error = host.runExpectingError("ccexp.AudioEngine:setFinishCallback(1)");
    EXPECT_NE(error.find("ccexp.AudioEngine:setFinishCallback has wrong number of arguments: 1, was expecting 2"),
              std::string::npos)
        << error;
    // A non-function second argument raises the function's type error.
    error = host.runExpectingError("ccexp.AudioEngine:setFinishCallback(1, 'not a function')");
    EXPECT_NE(error.find("error in function 'lua_engine_audioengine_AudioEngine_setFinishCallback'."),
              std::string::npos)
        << error;
    // A non-number id is logged and nothing is set.
    host.log().clear();
    // run is used instead of runExpectingError because a string id only logs and raises nothing.
    host.run("ccexp.AudioEngine:setFinishCallback('x', function() end)");
    EXPECT_FALSE(host.log().lines().empty());
}

}  // namespace

/*
 * Tests for the script bindings of the audio engine, each running Lua through the fixture's host
 * and then checking the outcome from both sides: engine state read in C++ and script globals read
 * back with host.eval. Playback and preloading finish on later frames, so tests pump frames with
 * runFramesUntil under a time limit. keptFunctionCount is compared against a baseline taken at the
 * start of a test, to show that each script function handed to the engine is held only until it
 * runs or can no longer run.
 */
#include <string>

#include "engine/audio/AudioEngine.h"
#include "tests/engine-bindings/common/ModulesFixture.h"
#include "engine/files/FileUtils.h"
#include "support/FrameRunner.h"
#include "support/SoundFiles.h"
#include "support/TempDir.h"

using engine::experimental::AudioEngine;
using namespace testing_support;
using namespace std::chrono_literals;

namespace {

class AudioEngineBindingsTest : public ModulesTest {
protected:
    // Each test gets a fresh temp dir holding a 0.1-second WAV tone named chip.wav, and that dir
    // is added to the search path so scripts can play the file by its bare name.
    AudioEngineBindingsTest() {
        SoundOutput::ofThisProcess();
        writeTone(dir.file("chip.wav"), SoundContainer::Wav, 0.1);
        engine::FileUtils::getInstance()->addSearchPath(dir.path());
    }
    // The engine is ended after every test, so no test should rely on sounds, callbacks or profile
    // values left behind by another.
    ~AudioEngineBindingsTest() override { AudioEngine::end(); }

    // Members are built before the constructor body runs, so dir already exists when chip.wav is
    // written into it.
    TempDir dir;
};

TEST_F(AudioEngineBindingsTest, ProfileFieldsReadAndWriteInPlace) {
    host.run(R"(
        local p = ccexp.AudioEngine:getDefaultProfile()
        p.name = "effects"
        p.maxInstances = 3.9
        p.minDelay = 0.25
        name, count, delay = p.name, p.maxInstances, p.minDelay
    )");
    auto* profile = AudioEngine::getDefaultProfile();
    EXPECT_EQ(profile->name, "effects");
    // The script wrote 3.9, but the field holds a whole count: the fraction is dropped, leaving 3,
    // and the script reads 3 back.
    EXPECT_EQ(profile->maxInstances, 3u);
    EXPECT_DOUBLE_EQ(profile->minDelay, 0.25);
    EXPECT_EQ(host.eval("name"), "effects");
    EXPECT_EQ(host.eval("count"), "3");
    EXPECT_EQ(host.eval("delay"), "0.25");
}

TEST_F(AudioEngineBindingsTest, SetterWithTwoValuesChangesNothing) {
    // A known value of 7 lets the test tell a rejected call apart from a write of 1 or 2.
    AudioEngine::getDefaultProfile()->maxInstances = 7;
    // Call the setter directly, as tolua++ would with an extra value.
    host.run(R"(
        local set = getmetatable(ccexp.AudioEngine:getDefaultProfile())[".set"]
        set.maxInstances(ccexp.AudioEngine:getDefaultProfile(), 1, 2)
        set.name(ccexp.AudioEngine:getDefaultProfile(), "x", "y")
    )");
    EXPECT_EQ(AudioEngine::getDefaultProfile()->maxInstances, 7u);
    // The two-value name call leaves the name empty, just as the count stays at 7.
    EXPECT_EQ(AudioEngine::getDefaultProfile()->name, "");
}

TEST_F(AudioEngineBindingsTest, SetterRejectsWrongType) {
    std::string error = host.runExpectingError("ccexp.AudioEngine:getDefaultProfile().maxInstances = 'many'");
    // The message must name the setter that rejected the string, not just report a generic
    // failure.
    EXPECT_NE(error.find("error in function 'lua_set_AudioProfile_maxInstances'."), std::string::npos) << error;
    error = host.runExpectingError("ccexp.AudioEngine:getDefaultProfile().name = {}");
    EXPECT_NE(error.find("error in function 'lua_set_AudioProfile_name'."), std::string::npos) << error;
}

TEST_F(AudioEngineBindingsTest, FinishCallbackRunsOnceWithIdAndPathThenReleasesItsId) {
    // The baseline counts references held before this test, so only the change made by the test is
    // compared.
    int kept = keptFunctionCount();
    host.run(R"(
        calls = {}
        id = ccexp.AudioEngine:play2d("chip.wav")
        ccexp.AudioEngine:setFinishCallback(id, function(audioId, path)
            calls[#calls + 1] = audioId .. ":" .. path
        end)
    )");
    int id = number("id");
    ASSERT_GE(id, 0);
    // While the sound plays, exactly one extra function is held for it.
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    // The tone lasts 0.1 s, so 3 s of frames leaves a wide margin before the callback must have
    // run.
    ASSERT_TRUE(runFramesUntil([&] { return host.eval("#calls") == "1"; }, 3s));
    EXPECT_EQ(keptFunctionCount(), kept);
    // For an id of 0 the single entry is "0:chip.wav": the id as given by play2d and the path
    // exactly as the script passed it.
    EXPECT_EQ(host.eval("calls[1]"), std::to_string(id) + ":chip.wav");
}

// A replaced callback, one set for an id that plays nothing, and one whose
// sound is stopped each release their function.
TEST_F(AudioEngineBindingsTest, FinishCallbacksThatCannotRunAreReleased) {
    int kept = keptFunctionCount();
    host.run(R"(
        id = ccexp.AudioEngine:play2d("chip.wav")
        first, second = 0, 0
        ccexp.AudioEngine:setFinishCallback(id, function() first = first + 1 end)
        ccexp.AudioEngine:setFinishCallback(id, function() second = second + 1 end)
    )");
    // Setting a second callback on the same id still leaves only one extra reference, so the
    // replaced function was let go.
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    host.run("ccexp.AudioEngine:setFinishCallback(id + 1000, function() end)");
    // An id that plays nothing does not keep its function, so the count does not grow.
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    ASSERT_TRUE(runFramesUntil([&] { return host.eval("second") == "1"; }, 3s));
    // The replaced callback never runs; only the later one fires when the sound ends.
    EXPECT_EQ(host.eval("first"), "0");
    EXPECT_EQ(keptFunctionCount(), kept);

    host.run(R"(
        id = ccexp.AudioEngine:play2d("chip.wav")
        ccexp.AudioEngine:setFinishCallback(id, function() first = first + 1 end)
    )");
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    host.run("ccexp.AudioEngine:stop(id)");
    // Stopping the sound releases its callback at once, with no frames pumped.
    EXPECT_EQ(keptFunctionCount(), kept);
}

TEST_F(AudioEngineBindingsTest, ScriptsPlayPauseSeekAndAskAboutASound) {
    host.run(R"(
        local engine = ccexp.AudioEngine
        id = engine:play2d("chip.wav", true, 0.25)
        loop, volume = engine:isLoop(id), engine:getVolume(id)
        engine:setLoop(id, false)
        engine:setVolume(id, 2)
        loopAfter, volumeAfter = engine:isLoop(id), engine:getVolume(id)
        missing = engine:play2d("not-there.wav")
        unknownState, unknownDuration = engine:getState(12345), engine:getDuration(12345)
    )");
    EXPECT_EQ(host.eval("tostring(loop) .. ',' .. volume"), "true,0.25");
    // A volume of 2 reads back as 1, and the loop flag turns off.
    EXPECT_EQ(host.eval("tostring(loopAfter) .. ',' .. volumeAfter"), "false,1");
    // A file that cannot be found gives -1 instead of raising an error.
    EXPECT_EQ(host.eval("missing"), "-1");
    EXPECT_EQ(host.eval("unknownState .. ',' .. unknownDuration"), "-1,-1");
    ASSERT_TRUE(runFramesUntil([&] { return host.eval("ccexp.AudioEngine:getState(id)") == "1"; }, 3s));
    // The duration is held as a single-precision float: 0.1 becomes 0.10000000149012 when it is
    // widened and printed.
    EXPECT_EQ(host.eval("ccexp.AudioEngine:getDuration(id)"), "0.10000000149012");
    host.run("ccexp.AudioEngine:pause(id) paused = ccexp.AudioEngine:getState(id)");
    EXPECT_EQ(host.eval("paused"), "2");
    host.run("ccexp.AudioEngine:resume(id) seeked = ccexp.AudioEngine:setCurrentTime(id, 0.05)");
    EXPECT_EQ(host.eval("seeked"), "true");
    EXPECT_EQ(host.eval("ccexp.AudioEngine:getPlayingAudioCount()"), "1");
    host.run("ccexp.AudioEngine:stopAll()");
    EXPECT_EQ(host.eval("ccexp.AudioEngine:getPlayingAudioCount()"), "0");
}

TEST_F(AudioEngineBindingsTest, ScriptProfilesLimitTheirSounds) {
    host.run(R"(
        local engine = ccexp.AudioEngine
        profile = ccexp.AudioProfile:new()
        profile.name = "chips"
        profile.maxInstances = 1
        first = engine:play2d("chip.wav", false, 1, profile)
        second = engine:play2d("chip.wav", false, 1, profile)
        named = engine:getProfile("chips").name
        ofSound = engine:getProfile(first).maxInstances
        none = engine:getProfile("nobody")
        profile = nil
        collectgarbage()
    )");
    EXPECT_NE(host.eval("first"), "-1");
    // With maxInstances set to 1 and the first sound still playing, the second play2d on the same
    // profile is refused with -1.
    EXPECT_EQ(host.eval("second"), "-1");
    EXPECT_EQ(host.eval("named .. ',' .. ofSound"), "chips,1");
    // An unknown profile name gives nil.
    EXPECT_EQ(host.eval("none"), "nil");
    // The engine keeps its own record of a collected profile.
    EXPECT_EQ(host.eval("ccexp.AudioEngine:getProfile(first).name"), "chips");
}

// The collector is reachable from scripts: calling it leaves a dead profile,
// and the collection that follows frees nothing twice.
TEST_F(AudioEngineBindingsTest, ScriptCalledCollectorFreesAProfileOnce) {
    host.run(R"(
        local profile = ccexp.AudioProfile:new()
        local collect = profile[".collector"]
        if collect then
            collect(profile)
            collect(profile)
        end
        ok, message = pcall(function() return profile.name end)
        profile = nil
        collectgarbage()
        collectgarbage()
    )");
    // After the collector runs, the profile is dead: reading a field fails with "invalid 'self'",
    // and the second collector call and both GC passes must not free it again.
    EXPECT_EQ(host.eval("ok"), "false");
    EXPECT_NE(host.eval("message").find("invalid 'self'"), std::string::npos) << host.eval("message");
}

// The collector frees only profiles that scripts made: foreign userdata,
// other values and the engine's default profile are left alone, also when a
// script handed that profile to the collector itself.
TEST_F(AudioEngineBindingsTest, CollectorLeavesWhatNoScriptOwns) {
    host.run(R"(
        local collect = ccexp.AudioProfile[".collector"]
        local values = {io.stdout, newproxy(true), ccexp.AudioEngine:getDefaultProfile(), ccexp.AudioProfile, 5}
        for i = 1, #values do pcall(collect, values[i]) end
        pcall(collect, nil)
        pcall(collect)
        -- A script that takes the engine's profile for its own does not free it.
        local default = ccexp.AudioEngine:getDefaultProfile()
        tolua.takeownership(default)
        default = nil
        collectgarbage()
        collectgarbage()
        ccexp.AudioEngine:getDefaultProfile().name = "still here"
        written = io.stdout:write("")
    )");
    EXPECT_EQ(AudioEngine::getDefaultProfile()->name, "still here");
    // io.stdout still writes, so the collector left that foreign userdata untouched.
    EXPECT_EQ(host.eval("written"), "true");
}

TEST_F(AudioEngineBindingsTest, PreloadCallsItsFunctionOnceAndReleasesIt) {
    int kept = keptFunctionCount();
    host.run(R"(
        results = {}
        ccexp.AudioEngine:preload("chip.wav", function(ok) results[#results + 1] = tostring(ok) end)
        ccexp.AudioEngine:preload("not-there.wav", function(ok) results[#results + 1] = tostring(ok) end)
    )");
    ASSERT_TRUE(runFramesUntil([&] { return host.eval("#results") == "2"; }, 3s));
    // The missing file's callback reports first, even though it was requested second, because the
    // two preloads finish independently.
    EXPECT_EQ(host.eval("table.concat(results, ',')"), "false,true");
    EXPECT_EQ(keptFunctionCount(), kept);
}

TEST_F(AudioEngineBindingsTest, FinishCallbackArgumentErrors) {
    std::string error = host.runExpectingError("ccexp.AudioEngine:setFinishCallback(1)");
    // Passing one argument instead of two is caught by the argument count check before the types
    // are looked at.
    EXPECT_NE(error.find("ccexp.AudioEngine:setFinishCallback has wrong number of arguments: 1, was expecting 2"),
              std::string::npos)
        << error;
    error = host.runExpectingError("ccexp.AudioEngine:setFinishCallback(1, 'not a function')");
    EXPECT_NE(error.find("error in function 'lua_engine_audioengine_AudioEngine_setFinishCallback'."),
              std::string::npos)
        << error;
    // A non-number id is logged and nothing is set.
    host.log().clear();
    // A non-number id is logged rather than raised, so host.run does not fail here; only the log
    // shows it.
    host.run("ccexp.AudioEngine:setFinishCallback('x', function() end)");
    EXPECT_FALSE(host.log().lines().empty());
}

}  // namespace

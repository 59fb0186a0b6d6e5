#pragma once
// A fixture for the audio engine in this process: a folder of sound files
// on the search path, the wave-file output, the captured log, and a clock.
#include <chrono>

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "support/Deadline.h"
#include "support/FrameRunner.h"
#include "support/LogCapture.h"
#include "support/SoundFiles.h"
#include "support/TempDir.h"

namespace testing_support {

class AudioTest : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;
    using AudioEngine = engine::experimental::AudioEngine;
    using AudioState = engine::experimental::AudioState;

    // The output opens before a test starts its clock: opening it takes a
    // good part of the timing windows on a busy machine.
    AudioTest() : output(SoundOutput::ofThisProcess()) {
        engine::FileUtils::getInstance()->addSearchPath(dir.path());
        EXPECT_TRUE(AudioEngine::lazyInit());
    }
    ~AudioTest() override {
        AudioEngine::end();
        engine::Director::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    /// A tone file below the folder; fails the test when it cannot be made.
    std::string tone(const std::string& name, double seconds, SoundContainer container = SoundContainer::Wav,
                     int sampleRate = 44100, int channels = 1) {
        EXPECT_TRUE(writeTone(dir.file(name), container, seconds, sampleRate, channels)) << name;
        return name;
    }

    static double secondsSince(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    /// Starts the mixer's clock: a long sound played at volume 0, beside the
    /// others and mixed in the same passes, whose position is the time the
    /// mixer has mixed since it started. A busy machine holds the mixer back
    /// and it then catches up in a burst, so a sound can end sooner on the
    /// wall clock than its length after it was started; on this clock a
    /// sound started after the clock ends no sooner than its length later.
    /// Returns the clock's id (its own time: mixerSeconds).
    int startMixerClock() {
        tone("mixer-clock.wav", 30.0);
        const int id = AudioEngine::play2d("mixer-clock.wav", false, 0.0f);
        EXPECT_NE(id, AudioEngine::INVALID_AUDIO_ID);
        // Playing before the sounds it times start.
        EXPECT_TRUE(runFramesUntil([&] { return AudioEngine::getState(id) == AudioState::PLAYING; },
                                   std::chrono::seconds(5)));
        return id;
    }
    static double mixerSeconds(int clock) { return AudioEngine::getCurrentTime(clock); }

    /// Runs frames for `seconds` of the clock.
    static void runFramesFor(double seconds) {
        const Clock::time_point start = Clock::now();
        runFramesUntil([&] { return secondsSince(start) >= seconds; }, std::chrono::seconds(10));
    }

    TempDir dir;
    SoundOutput& output;
    LogCapture log;
};

}  // namespace testing_support

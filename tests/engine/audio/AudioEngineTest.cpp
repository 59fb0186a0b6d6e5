// The audio engine plays through OpenAL Soft's wave-file back end: sounds
// end on time, and what was mixed is read back from the file it wrote.
#include <memory>
#include <vector>

#include "AudioTestFixture.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// Adds nothing to AudioTest and only names the suite.
class AudioEngineTest : public AudioTest {};

// A 0.3 s tone. The callback records both wall time and mixer time. The mixer must have played the
// whole sound first, so mixer time must be at least 0.3 s less 1 ms. Wall time may exceed 0.3 s
// only by lateness().
TEST_F(AudioEngineTest, WavPlaysToItsEndAndItsFinishCallbackComesOnTime) {
    tone("deal.wav", 0.3);
    const int mixer = startMixerClock();
    const double mixerStart = mixerSeconds(mixer);
    const Clock::time_point start = Clock::now();
    const int id = AudioEngine::play2d("deal.wav");
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    // Start values that the callback must overwrite.
    int calls = 0, calledId = -2;
    std::string calledPath;
    double at = 0, mixedAt = 0;
    AudioEngine::setFinishCallback(id, [&](int audioID, const std::string& path) {
        ++calls;
        calledId = audioID;
        calledPath = path;
        at = secondsSince(start);
        mixedAt = mixerSeconds(mixer) - mixerStart;
    });
    ASSERT_TRUE(runFramesUntil([&] { return calls > 0; }, 3s));
    // Never before the mixer has played it whole; late only by a frame or a
    // busy machine's delay.
    EXPECT_GE(mixedAt, 0.3 - 0.001);
    EXPECT_LE(at, 0.3 + lateness());
    EXPECT_EQ(calledId, id);
    EXPECT_EQ(calledPath, "deal.wav");
    // Once finished, the id reads as ERROR, just as a stopped id does.
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    // A further 0.1 s of frames shows that the callback does not fire again.
    runFramesFor(0.1);
    EXPECT_EQ(calls, 1);

    // end() shuts the engine down so the output file is complete before listen() reads it. The
    // length must be within 30 ms of 0.3 s, and the pitch within 10 Hz of 440.
    AudioEngine::end();  // the back end completes its file
    HeardSound heard = output.listen();
    ASSERT_TRUE(heard.readable);
    EXPECT_NEAR(heard.seconds, 0.3, 0.03);
    EXPECT_NEAR(heard.hertz, 440.0, 10.0);
}

// Each container is decoded at its own sample rate and channel count. Each must report the 0.4 s
// that was written, within 30 ms, and must finish on time.
TEST_F(AudioEngineTest, EachDecoderGivesTheLengthOfItsFile) {
    struct Case {
        const char* name;
        SoundContainer container;
        int sampleRate;
        int channels;
    };
    const Case cases[] = {
        {"tone.wav", SoundContainer::Wav, 44100, 1},
        {"tone.ogg", SoundContainer::Ogg, 44100, 2},
        {"tone.flac", SoundContainer::Flac, 22050, 1},
        {"tone.mp3", SoundContainer::Mp3, 44100, 2},
        {"mono.mp3", SoundContainer::Mp3, 22050, 1},
    };
    const double length = 0.4;
    for (const Case& c : cases) tone(c.name, length, c.container, c.sampleRate, c.channels);
    const int mixer = startMixerClock();
    const double mixerStart = mixerSeconds(mixer);
    const Clock::time_point start = Clock::now();
    std::vector<int> ids;
    // The vectors are sized before any callback exists, so the callbacks' index i stays valid. 0.0
    // means "not finished yet", so the wait below needs every recorded time to be above zero.
    std::vector<double> endedAt(std::size(cases), 0.0), mixedAt(std::size(cases), 0.0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        int id = AudioEngine::play2d(c.name);
        ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID) << c.name;
        AudioEngine::setFinishCallback(id, [&, i](int, const std::string&) {
            endedAt[i] = secondsSince(start);
            mixedAt[i] = mixerSeconds(mixer) - mixerStart;
        });
        ids.push_back(id);
    }
    // Durations are read only after every sound has left INITIALIZING, that is, once its file is
    // loaded.
    ASSERT_TRUE(runFramesUntil([&] {
        for (int id : ids)
            if (AudioEngine::getState(id) == AudioState::INITIALIZING) return false;
        return true;
    }, 3s));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_NEAR(AudioEngine::getDuration(ids[i]), length, 0.03) << cases[i].name;
    // Waits, running frames, until every callback has recorded a time.
    ASSERT_TRUE(runFramesUntil([&] {
        for (double at : endedAt)
            if (at == 0.0) return false;
        return true;
    }, 3s));
    // Each starts once its file is decoded, later on a busy machine.
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_GE(mixedAt[i], length - 0.03) << cases[i].name;
        EXPECT_LE(endedAt[i], length + lateness()) << cases[i].name;
    }
}

// Each file in turn: missing, plain text named as WAV, 4000 'x' bytes as MP3, an empty OGG, a WAV
// header cut off after its "fmt " tag, and an empty name. play2d must refuse each one, and the
// refusal must write a line that starts with the play2d prefix.
TEST_F(AudioEngineTest, MissingOrUndecodableFilesGiveTheErrorIdAndALogLine) {
    dir.write("text.wav", "this is no sound at all\n");
    dir.write("text.mp3", std::string(4000, 'x'));
    dir.write("empty.ogg", "");
    // The explicit length 16 keeps the zero bytes inside the literal.
    dir.write("cut.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    for (const char* name : {"nothing-here.wav", "text.wav", "text.mp3", "empty.ogg", "cut.wav", ""}) {
        // Clearing the log before each name ensures that a line from an earlier name cannot
        // satisfy the check.
        log.clear();
        EXPECT_EQ(AudioEngine::play2d(name), AudioEngine::INVALID_AUDIO_ID) << name;
        EXPECT_TRUE(log.contains("AudioEngine::play2d - ")) << name;
        // An empty name would match any log, so it is not searched for.
        if (*name) {
            EXPECT_TRUE(log.contains(name)) << name;
        }
    }
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);

    // Preloading them reports a failure.
    std::vector<std::pair<std::string, bool>> reports;
    // Preloading is asynchronous, so the reports arrive during the frames below, and each must say
    // false. name points to a string literal, so capturing the pointer by value stays valid.
    for (const char* name : {"nothing-here.wav", "text.wav"})
        AudioEngine::preload(name, [&reports, name](bool ok) { reports.emplace_back(name, ok); });
    ASSERT_TRUE(runFramesUntil([&] { return reports.size() == 2; }, 3s));
    for (auto& report : reports) EXPECT_FALSE(report.second) << report.first;
}

// What the mixer guarantees, whatever the wall clock does beside it: the
// position grows while the sound plays, stays put while it is paused (for
// as long as the mixer goes on mixing others), goes on from there when it
// resumes, and a seek takes it where it was asked to.
TEST_F(AudioEngineTest, PauseKeepsTheTimeAndResumeAndSeekGoOn) {
    // The tone is 1 s long, so getDuration must give exactly 1.0. The first wait shows that
    // playback has begun. The second shows that the position still grows afterwards.
    tone("long.wav", 1.0);
    const int mixer = startMixerClock();
    const int id = AudioEngine::play2d("long.wav");
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getState(id) == AudioState::PLAYING; }, 3s));
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 1.0f);
    // It plays on.
    ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getCurrentTime(id) >= 0.1f; }, 3s));
    const float playing = AudioEngine::getCurrentTime(id);
    ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getCurrentTime(id) > playing; }, 3s));

    // pause takes effect at once.
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    const float pausedAt = AudioEngine::getCurrentTime(id);
    EXPECT_LT(pausedAt, 1.0f);
    // A pause of 0.2 s of the mixer's time, frames running all along.
    const double pausedFrom = mixerSeconds(mixer);
    // The wait is measured in mixer time, so the 0.2 s is time the mixer really ran. The paused
    // position must stay exactly equal, and no finish may be reported.
    ASSERT_TRUE(runFramesUntil([&] { return mixerSeconds(mixer) >= pausedFrom + 0.2; }, 5s));
    EXPECT_EQ(AudioEngine::getCurrentTime(id), pausedAt);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    EXPECT_FALSE(finished);

    // resume takes effect at once, and the position must then grow past where it stopped.
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    EXPECT_TRUE(runFramesUntil([&] { return AudioEngine::getCurrentTime(id) > pausedAt; }, 3s))
        << "it did not go on after the pause";

    // A seek while paused lands where asked, and stays there.
    AudioEngine::pause(id);
    // 1.5 s lies beyond the 1 s sound and -1 s lies before its start, so both seeks are refused.
    // 0.7 s is inside the sound, so it is accepted and reads back within 1 ms. It stays there
    // through 0.05 s of paused frames.
    EXPECT_FALSE(AudioEngine::setCurrentTime(id, 1.5f));
    EXPECT_FALSE(AudioEngine::setCurrentTime(id, -1.0f));
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 0.7f));
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.7f, 0.001);
    runFramesFor(0.05);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.7f, 0.001);
    AudioEngine::resume(id);
    // One while playing goes on from where it was asked to: the rest of the
    // sound, 0.15 s of the mixer's time, is what is left to play.
    ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getCurrentTime(id) > 0.7f; }, 3s));
    // Of the 1 s sound, 0.15 s is left after 0.85 s. The finish must therefore come at least 0.12
    // s of mixer time after the seek, which allows 30 ms of slack.
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 0.85f));
    const double seekedAt = mixerSeconds(mixer);
    EXPECT_GE(AudioEngine::getCurrentTime(id), 0.85f - 0.001f);
    double endedAt = 0;
    // Replaces the earlier callback so the finish also records the mixer time.
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) {
        finished = true;
        endedAt = mixerSeconds(mixer);
    });
    ASSERT_TRUE(runFramesUntil([&] { return finished; }, 3s));
    EXPECT_GE(endedAt - seekedAt, 0.15 - 0.03);
}

// What is asked of a sound while its file loads holds when it starts.
TEST_F(AudioEngineTest, PauseAndSeekBeforeTheStartHoldWhenItStarts) {
    tone("hand.wav", 0.5);
    const int id = AudioEngine::play2d("hand.wav");
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    AudioEngine::pause(id);
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 0.3f));
    EXPECT_EQ(AudioEngine::getState(id), AudioState::INITIALIZING);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(id), 0.3f);

    // Once loaded, the sound starts paused at 0.3 s and stays there through 0.3 s of frames.
    ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getState(id) != AudioState::INITIALIZING; }, 3s));
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    runFramesFor(0.3);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(id), 0.3f);
    EXPECT_FALSE(finished);

    // 0.5 s - 0.3 s = 0.2 s remains. The finish therefore comes no earlier than 0.2 s after
    // resume, and the output file holds about 0.2 s of sound.
    AudioEngine::resume(id);
    const Clock::time_point resumedAt = Clock::now();
    ASSERT_TRUE(runFramesUntil([&] { return finished; }, 3s));
    EXPECT_GE(secondsSince(resumedAt), 0.2);
    EXPECT_LE(secondsSince(resumedAt), 0.2 + lateness());
    AudioEngine::end();
    HeardSound heard = output.listen();
    ASSERT_TRUE(heard.readable);
    EXPECT_NEAR(heard.seconds, 0.2, 0.03);
}

// One file is played three times, each with a callback. stop removes one sound at once, and
// stopAll removes the other two. Waiting 0.4 s, twice the tone's length, shows that no stopped
// sound calls back.
TEST_F(AudioEngineTest, StoppedSoundsNeverCallBack) {
    tone("short.wav", 0.2);
    int calls = 0;
    auto count = [&](int, const std::string&) { ++calls; };
    const int one = AudioEngine::play2d("short.wav");
    const int two = AudioEngine::play2d("short.wav");
    const int three = AudioEngine::play2d("short.wav");
    for (int id : {one, two, three}) AudioEngine::setFinishCallback(id, count);
    AudioEngine::stop(one);
    EXPECT_EQ(AudioEngine::getState(one), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 2);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    runFramesFor(0.4);
    EXPECT_EQ(calls, 0);
}

// 0.5 s covers more than three rounds of a 0.15 s loop without a finish. Clearing the loop lets
// the current round end the sound within 1 s.
TEST_F(AudioEngineTest, LoopingSoundPlaysOnUntilItsLoopIsCleared) {
    tone("loop.wav", 0.15);
    const int id = AudioEngine::play2d("loop.wav", true, 0.5f);
    EXPECT_TRUE(AudioEngine::isLoop(id));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    runFramesFor(0.5);
    EXPECT_FALSE(finished);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    AudioEngine::setLoop(id, false);
    EXPECT_TRUE(runFramesUntil([&] { return finished; }, 1s));
}

// Sounds longer than the cache keeps whole are decoded while they play.
TEST_F(AudioEngineTest, LongFilesStreamSeekAndLoop) {
    // Both containers use a 12 s tone, long enough to be decoded while it plays.
    const int mixer = startMixerClock();
    for (SoundContainer container : {SoundContainer::Wav, SoundContainer::Mp3}) {
        const std::string name = container == SoundContainer::Wav ? "music.wav" : "music.mp3";
        tone(name, 12.0, container);
        const int id = AudioEngine::play2d(name);
        bool finished = false;
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
        ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getState(id) == AudioState::PLAYING; }, 3s)) << name;
        EXPECT_NEAR(AudioEngine::getDuration(id), 12.0, 0.03) << name;
        // After a seek to 11.6 s, 0.4 s is left. The finish must come at least 0.35 s of mixer
        // time after the seek, and at most 0.4 s plus lateness() of wall time.
        ASSERT_TRUE(AudioEngine::setCurrentTime(id, 11.6f)) << name;
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), 11.6, 0.05) << name;
        const Clock::time_point seekedAt = Clock::now();
        const double mixerSeekedAt = mixerSeconds(mixer);
        double mixerEndedAt = 0;
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) {
            finished = true;
            mixerEndedAt = mixerSeconds(mixer);
        });
        ASSERT_TRUE(runFramesUntil([&] { return finished; }, 3s)) << name;
        EXPECT_GE(mixerEndedAt - mixerSeekedAt, 0.35) << name;
        EXPECT_LE(secondsSince(seekedAt), 0.4 + lateness()) << name;

        // Looping, it comes round to the start.
        const int looped = AudioEngine::play2d(name, true);
        bool loopFinished = false;
        AudioEngine::setFinishCallback(looped, [&](int, const std::string&) { loopFinished = true; });
        ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getState(looped) == AudioState::PLAYING; }, 3s));
        ASSERT_TRUE(AudioEngine::setCurrentTime(looped, 11.8f));
        const double loopSeekedAt = mixerSeconds(mixer);
        EXPECT_TRUE(runFramesUntil([&] { return AudioEngine::getCurrentTime(looped) < 11.0f; }, 3s)) << name;
        EXPECT_GE(mixerSeconds(mixer) - loopSeekedAt, 0.15) << name;
        ASSERT_TRUE(runFramesUntil([&] { return AudioEngine::getCurrentTime(looped) >= 0.1f; }, 3s)) << name;
        EXPECT_FALSE(loopFinished) << name;
        EXPECT_EQ(AudioEngine::getState(looped), AudioState::PLAYING) << name;
        // The looping sound is stopped within its iteration. Its callback refers to this
        // iteration's locals, and a stopped sound never calls back.
        AudioEngine::stop(looped);
    }
}

// The first preload reports only later, from the frames below. After that, the file plays at once.
// A second preload of a loaded file reports at once, so two reports are present without running
// any frames.
TEST_F(AudioEngineTest, PreloadReportsAndUncacheStopsTheFilesSounds) {
    tone("chip.wav", 0.5);
    tone("card.wav", 0.5);
    std::vector<bool> reports;
    AudioEngine::preload("chip.wav", [&](bool ok) { reports.push_back(ok); });
    EXPECT_TRUE(reports.empty());  // the file loads in the background
    ASSERT_TRUE(runFramesUntil([&] { return !reports.empty(); }, 3s));
    EXPECT_TRUE(reports[0]);
    // A loaded file plays at once.
    const int chip = AudioEngine::play2d("chip.wav");
    EXPECT_EQ(AudioEngine::getState(chip), AudioState::PLAYING);
    AudioEngine::preload("chip.wav", [&](bool ok) { reports.push_back(ok); });
    EXPECT_EQ(reports.size(), 2u);

    const int card = AudioEngine::play2d("card.wav");
    bool called = false;
    for (int id : {chip, card}) AudioEngine::setFinishCallback(id, [&](int, const std::string&) { called = true; });
    // uncache stops only the sounds of the named file, and uncacheAll stops the rest. Waiting 0.6
    // s, longer than the 0.5 s tones, shows that neither stopped sound calls back. A file that was
    // uncached can still be played again.
    AudioEngine::uncache("chip.wav");
    EXPECT_EQ(AudioEngine::getState(chip), AudioState::ERROR);
    EXPECT_NE(AudioEngine::getState(card), AudioState::ERROR);
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(card), AudioState::ERROR);
    runFramesFor(0.6);
    EXPECT_FALSE(called);
    // An uncached file loads again.
    EXPECT_NE(AudioEngine::play2d("chip.wav"), AudioEngine::INVALID_AUDIO_ID);
}

// Two sounds fill the "chips" profile, so a third is refused with a log line that names the
// profile. Sounds without a profile are not counted against it. Stopping one frees a place.
TEST_F(AudioEngineTest, ProfilesLimitInstancesAndSpacing) {
    tone("chip.wav", 1.0);
    engine::experimental::AudioProfile chips;
    chips.name = "chips";
    chips.maxInstances = 2;
    const int a = AudioEngine::play2d("chip.wav", false, 1.0f, &chips);
    const int b = AudioEngine::play2d("chip.wav", false, 1.0f, &chips);
    ASSERT_NE(a, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_NE(b, AudioEngine::INVALID_AUDIO_ID);
    log.clear();
    EXPECT_EQ(AudioEngine::play2d("chip.wav", false, 1.0f, &chips), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(log.contains("profile \"chips\""));
    // Another profile and the default one are not limited by it.
    EXPECT_NE(AudioEngine::play2d("chip.wav"), AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::stop(a);
    const int c = AudioEngine::play2d("chip.wav", false, 1.0f, &chips);
    ASSERT_NE(c, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_NE(AudioEngine::getProfile(c), nullptr);
    EXPECT_EQ(AudioEngine::getProfile(c)->name, "chips");
    // The engine keeps one profile per name, so an id and its profile's name lead to the same
    // pointer. An unknown name gives null.
    EXPECT_EQ(AudioEngine::getProfile("chips"), AudioEngine::getProfile(c));
    EXPECT_EQ(AudioEngine::getProfile("nobody"), nullptr);

    // The default profile limits the sounds played without one.
    AudioEngine::getDefaultProfile()->maxInstances = 1;
    EXPECT_EQ(AudioEngine::play2d("chip.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getProfile(b), AudioEngine::getProfile("chips"));

    // A minimum delay spaces the sounds of a profile.
    engine::experimental::AudioProfile spaced;
    spaced.name = "spaced";
    // With a 0.2 s minimum delay, a second sound started at once is refused. After 0.25 s it is
    // accepted.
    spaced.minDelay = 0.2;
    EXPECT_NE(AudioEngine::play2d("chip.wav", false, 1.0f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("chip.wav", false, 1.0f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    runFramesFor(0.25);
    EXPECT_NE(AudioEngine::play2d("chip.wav", false, 1.0f, &spaced), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioEngineTest, AtMostMaxAudioInstanceSoundsPlay) {
    tone("chip.wav", 1.0);
    // 0 and 257 lie outside the range setMaxAudioInstance accepts. With the limit set to 3, a
    // fourth sound is refused.
    EXPECT_EQ(AudioEngine::getMaxAudioInstance(), AudioEngine::DEFAULT_MAX_INSTANCES);
    EXPECT_FALSE(AudioEngine::setMaxAudioInstance(0));
    EXPECT_FALSE(AudioEngine::setMaxAudioInstance(257));
    ASSERT_TRUE(AudioEngine::setMaxAudioInstance(3));
    for (int i = 0; i < 3; ++i) EXPECT_NE(AudioEngine::play2d("chip.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("chip.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 3);
}

// A callback that is replaced, set for an id that plays nothing, or whose
// sound stops, is destroyed then, not kept until the engine ends.
TEST_F(AudioEngineTest, FinishCallbacksThatCannotRunAreDestroyed) {
    // Each callback holds a shared token, and a weak_ptr shows whether the engine still keeps that
    // callback. The first is destroyed as soon as it is replaced. The stray one, set for id + 100
    // when only one sound plays, is destroyed at once. The second lives until stop(id) destroys
    // it.
    tone("chip.wav", 1.0);
    auto callbackHolding = [](const std::shared_ptr<int>& token) {
        return [token](int, const std::string&) {};
    };
    auto first = std::make_shared<int>(1), second = std::make_shared<int>(2), stray = std::make_shared<int>(3);
    std::weak_ptr<int> firstAlive = first, secondAlive = second, strayAlive = stray;
    const int id = AudioEngine::play2d("chip.wav");
    AudioEngine::setFinishCallback(id, callbackHolding(first));
    AudioEngine::setFinishCallback(id, callbackHolding(second));
    AudioEngine::setFinishCallback(id + 100, callbackHolding(stray));
    first.reset();
    second.reset();
    stray.reset();
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_TRUE(strayAlive.expired());
    EXPECT_FALSE(secondAlive.expired());
    AudioEngine::stop(id);
    EXPECT_TRUE(secondAlive.expired());
}

}  // namespace
}  // namespace testing_support

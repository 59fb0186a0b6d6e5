// The real client-host plays a script's sound: the engine's own frame loop
// and clock run it, the finish callback reaches the script, and OpenAL
// Soft's wave-file back end writes what was heard. Without any audio
// device the sound still takes its time, and an output that is slow to open
// holds up no frame.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/Deadline.h"
#include "support/SoundFiles.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

const char* const kClientHost = testing_support::clientHostPath();

// Plays res/deal.wav, writes "<id> <path> <seconds to the finish callback>
// <seconds the mixer mixed meanwhile>" to `result` and ends the client at
// the next frame. The mixer's time is the position of a long sound played
// at volume 0 beside it, started first: a busy machine holds the mixer back
// and it catches up in a burst, so on the wall clock a sound may end sooner
// than its length after it started, never on the mixer's.
std::string makeProject(const TempDir& dir) {
    EXPECT_TRUE(writeTone(dir.file("project/res/deal.wav"), SoundContainer::Wav, 0.3));
    EXPECT_TRUE(writeTone(dir.file("project/res/clock.wav"), SoundContainer::Wav, 30.0));
    testing_support::writeScriptTree(dir, R"(
local socket = require("socket")
local engine = ccexp.AudioEngine
local scheduler = cc.Director:getInstance():getScheduler()
local function report(text)
    local f = io.open(")" + dir.file("result") + R"(", "w")
    f:write(text)
    f:close()
end
engine:lazyInit()
local clock = engine:play2d("clock.wav", false, 0)
local ticker
ticker = scheduler:scheduleScriptFunc(function()
    if engine:getState(clock) ~= 1 then return end  -- not playing yet
    scheduler:unscheduleScriptEntry(ticker)
    local started, mixerStarted = socket.gettime(), engine:getCurrentTime(clock)
    local id = engine:play2d("deal.wav")
    if id < 0 then
        report("refused")
        os.exit(0)
    end
    engine:setFinishCallback(id, function(audioId, path)
        report(string.format("%d %s %.3f %.3f", audioId, path, socket.gettime() - started,
                             engine:getCurrentTime(clock) - mixerStarted))
        scheduler:scheduleScriptFunc(function() os.exit(0) end, 0, false)
    end)
end, 0, false)
)");
    return dir.file("project");
}

// The client on `project` in a small window: drawing in software costs
// little next to the sound the tests time.
std::vector<std::string> smallWindow(const std::string& project) {
    return {"client-host", "-workdir", project, "-resolution", "160x120"};
}

struct Finished {
    int id = -2;
    std::string path;
    double seconds = -1;
    double mixed = -1;  // by the mixer meanwhile
};

// Runs the client on the project until it ends by itself.
Finished runClient(const TempDir& dir, const std::string& project, std::vector<std::string> environment) {
    XvfbDisplay x;
    environment.push_back("DISPLAY=" + x.name());
    ChildProcess host = ChildProcess::spawn(kClientHost, smallWindow(project), environment);
    EXPECT_TRUE(host.waitExit(20s)) << "the client did not end";
    EXPECT_TRUE(host.exited());
    EXPECT_EQ(host.exitCode(), 0);
    Finished finished;
    std::istringstream(readFile(dir.file("result"))) >> finished.id >> finished.path >> finished.seconds >> finished.mixed;
    return finished;
}

TEST(ClientHostSoundTest, ScriptSoundEndsOnTimeAndIsHeard) {
    TempDir dir;
    std::string project = makeProject(dir);
    SoundOutput output(dir);
    Finished finished = runClient(dir, project, output.environment());
    EXPECT_EQ(finished.id, 1);  // after the mixer's clock
    EXPECT_EQ(finished.path, "deal.wav");
    EXPECT_GE(finished.mixed, 0.3 - 0.001);
    EXPECT_LE(finished.seconds, 0.3 + lateness());
    HeardSound heard = output.listen();
    ASSERT_TRUE(heard.readable) << "no output file";
    EXPECT_NEAR(heard.seconds, 0.3, 0.03);
    EXPECT_NEAR(heard.hertz, 440.0, 10.0);
}

TEST(ClientHostSoundTest, WithoutAnAudioDeviceSoundsStillTakeTheirTime) {
    TempDir dir;
    std::string project = makeProject(dir);
    dir.write("openal.conf", "");
    Finished finished = runClient(dir, project, {"ALSOFT_CONF=" + dir.file("openal.conf"), "ALSOFT_DRIVERS=none"});
    EXPECT_EQ(finished.path, "deal.wav");
    EXPECT_GE(finished.mixed, 0.3 - 0.001);
    EXPECT_LE(finished.seconds, 0.3 + lateness());
}

// The older audio interface from a script: background music, then an
// effect at an effects volume of 0 (silent), then one at full volume; the
// script waits for each to end (the music tells it has stopped playing) and
// notes what the interface says on the way. Two sounds are heard, the
// silent one between them.
TEST(ClientHostSoundTest, TheOlderInterfacePlaysMusicAndEffectsAtTheirVolumes) {
    TempDir dir;
    ASSERT_TRUE(writeTone(dir.file("project/res/music.wav"), SoundContainer::Wav, 0.4));
    ASSERT_TRUE(writeTone(dir.file("project/res/chip.wav"), SoundContainer::Wav, 0.3, 44100, 1, 880.0));
    const std::string notesFile = dir.file("notes");
    const std::string project = testing_support::writeScriptTree(dir, luaNotesTo(notesFile) + R"(
local audio = cc.SimpleAudioEngine:getInstance()
local scheduler = cc.Director:getInstance():getScheduler()
ccexp.AudioEngine:lazyInit()
audio:preloadMusic("music.wav")
audio:setMusicVolume(0.5)
audio:playMusic("music.wav", false)
note("music", tostring(audio:isMusicPlaying()), audio:getMusicVolume(), tostring(audio:willPlayMusic()))
local step, effect = 1, nil
local function ended(id) return ccexp.AudioEngine:getState(id) == -1 end
scheduler:scheduleScriptFunc(function()
    if step == 1 and not audio:isMusicPlaying() then
        step = 2
        audio:setEffectsVolume(0)
        effect = audio:playEffect("chip.wav")
        note("silent", effect, audio:getEffectsVolume())
    elseif step == 2 and ended(effect) then
        step = 3
        audio:setEffectsVolume(1)
        effect = audio:playEffect("chip.wav", false, 1, 0, 1)
        note("loud", effect)
    elseif step == 3 and ended(effect) then
        step = 4
        audio:stopAllEffects()
        audio:stopMusic(true)
        cc.SimpleAudioEngine["end"](cc.SimpleAudioEngine)
        cc.Director:getInstance():endToLua()
    end
end, 0, false)
)");
    SoundOutput output(dir);
    XvfbDisplay x;
    std::vector<std::string> environment = output.environment();
    environment.push_back("DISPLAY=" + x.name());
    ChildProcess host = ChildProcess::spawn(kClientHost, smallWindow(project), environment);
    ASSERT_TRUE(host.waitExit(20s)) << "the client did not end: " << readFile(notesFile);
    EXPECT_EQ(host.exitCode(), 0);
    const std::string notes = readFile(notesFile);
    EXPECT_NE(notes.find("music true 0.5"), std::string::npos) << notes;
    EXPECT_NE(notes.find(" false\n"), std::string::npos) << "the music never waits to play: " << notes;
    EXPECT_NE(notes.find("silent"), std::string::npos) << notes;
    EXPECT_NE(notes.find("loud"), std::string::npos) << notes;
    HeardSound heard = output.listen();
    ASSERT_TRUE(heard.readable) << "no output file";
    ASSERT_EQ(heard.onsets.size(), 2u) << "the music and the loud effect, not the silent one";
    // The silent effect's 0.3 s lie between them.
    EXPECT_GE(heard.onsets[1] - heard.onsets[0], 0.4 + 0.3);
}

// A start on a machine without a sound device says so in the program's own
// words only: neither ALSA's library nor OpenAL Soft fills standard error
// with their reports of the failed look for one. Here OpenAL Soft keeps its
// usual drivers; the card ALSA's default device asks for does not exist
// (whatever this machine has), and there is no sound server.
TEST(ClientHostSoundTest, WithoutASoundDeviceTheStartSaysSoInOneLineOfItsOwn) {
    TempDir dir;
    std::string project = makeProject(dir);
    dir.write("openal.conf", "");
    XvfbDisplay x;
    // The shell becomes the client ($0) once it has sent standard error to a file.
    std::vector<std::string> argv = smallWindow(project);
    argv[0] = kClientHost;
    argv.insert(argv.begin(), {"sh", "-c", "exec \"$0\" \"$@\" 2>\"$CLIENT_ERRORS\""});
    ChildProcess host = ChildProcess::spawn(
        "/bin/sh", argv,
        {"DISPLAY=" + x.name(), "CLIENT_ERRORS=" + dir.file("errors"), "ALSOFT_CONF=" + dir.file("openal.conf"),
         "ALSOFT_DRIVERS=", "ALSA_CARD=no-such-card", "PULSE_SERVER=unix:" + dir.file("no-sound-server"),
         "HOME=" + dir.path()});
    ASSERT_TRUE(host.waitExit(20s)) << "the client did not end";
    EXPECT_EQ(host.exitCode(), 0);
    const std::string errors = readFile(dir.file("errors"));
    EXPECT_NE(errors.find("AudioEngine: no audio device could be opened, sounds play silently"), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("AL lib"), std::string::npos) << errors;
    // And the sound still took its time.
    EXPECT_NE(readFile(dir.file("result")).find("deal.wav"), std::string::npos);
}

// The reading end of a named pipe that OpenAL Soft's wave writer writes
// into: until it is opened, the writer cannot open its output (opening a
// pipe for writing waits for a reader), which stands in for a sound device
// that is slow to open. What comes through is kept in a file.
class ListeningPipe {
public:
    ListeningPipe(const std::string& pipe, const std::string& copy) : _pipe(pipe), _copy(copy, std::ios::binary) {}
    ~ListeningPipe() {
        if (_fd >= 0) ::close(_fd);
    }
    void open() { _fd = ::open(_pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    bool isOpen() const { return _fd >= 0; }
    /// Copies what has come; true once the writer has written and closed.
    bool drained() {
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::read(_fd, chunk, sizeof chunk);
            if (got > 0) {
                _copy.write(chunk, got);
                _heardAny = true;
                continue;
            }
            // 0 before the writer's first bytes only means it is not there yet.
            if (got == 0 && _heardAny) {
                _copy.flush();
                return true;
            }
            return false;
        }
    }

private:
    std::string _pipe;
    std::ofstream _copy;
    int _fd = -1;
    bool _heardAny = false;
};

struct FrameNotes {
    bool played = false;
    int state = -2;    // of the sound right after play2d
    int frames = 0;    // noted after the play
    double worst = 0;  // the longest of them, by the engine's clock
    bool finished = false;
};

FrameNotes readFrameNotes(const std::string& file) {
    FrameNotes notes;
    std::istringstream lines(readFile(file));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "played") {
            int id = -2;
            notes.played = static_cast<bool>(words >> id >> notes.state);
        } else if (word == "frame") {
            double dt = 0;
            if (words >> dt) {
                ++notes.frames;
                notes.worst = std::max(notes.worst, dt);
            }
        } else if (word == "finished") {
            notes.finished = true;
        }
    }
    return notes;
}

// The first sound of a process opens the output without holding up the
// frame that plays it or the frames after it: here the output cannot open
// until the test listens, and frames run on meanwhile. Once it opens, the
// sound is mixed and its finish callback reaches the script.
TEST(ClientHostSoundTest, FramesRunOnWhileTheFirstSoundsOutputOpens) {
    TempDir dir;
    ASSERT_TRUE(writeTone(dir.file("project/res/deal.wav"), SoundContainer::Wav, 0.3));
    const std::string pipe = dir.file("output.pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    dir.write("openal.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + pipe + "\n");
    const std::string notesFile = dir.file("notes");
    const std::string project = testing_support::writeScriptTree(dir, luaNotesTo(notesFile) + R"(
local engine = ccexp.AudioEngine
local scheduler = cc.Director:getInstance():getScheduler()
local frames, id = 0, nil
scheduler:scheduleScriptFunc(function(dt)
    frames = frames + 1
    if id then note("frame", string.format("%.4f", dt), engine:getState(id)) end
    if frames ~= 5 then return end
    id = engine:play2d("deal.wav")
    note("played", id, engine:getState(id))
    engine:setFinishCallback(id, function(audioId, path)
        note("finished", audioId, path)
        scheduler:scheduleScriptFunc(function() os.exit(0) end, 0, false)
    end)
end, 0, false)
)");
    XvfbDisplay x;
    ChildProcess host = ChildProcess::spawn(
        kClientHost, smallWindow(project),
        {"DISPLAY=" + x.name(), "ALSOFT_CONF=" + dir.file("openal.conf"), "ALSOFT_DRIVERS=wave"});
    FrameNotes notes;
    const bool framesRanOn = waitUntil([&] {
        notes = readFrameNotes(notesFile);
        return notes.frames >= 30;
    }, 20s);
    ListeningPipe listener(pipe, dir.file("heard.wav"));
    listener.open();
    ASSERT_TRUE(listener.isOpen());
    ASSERT_TRUE(framesRanOn) << "frames after the first play, with the output not open: " << notes.frames
                             << (notes.played ? "" : " (play2d has not returned)");
    EXPECT_EQ(notes.state, 0) << "INITIALIZING right after play2d";

    // Listening lets the output open: the sound plays, ends, and the client
    // ends, which completes the output.
    EXPECT_TRUE(waitUntil([&] { return listener.drained(); }, 20s)) << "the output was not completed";
    EXPECT_TRUE(host.waitExit(10s));
    notes = readFrameNotes(notesFile);
    EXPECT_TRUE(notes.finished);
    EXPECT_LE(notes.worst, lateness()) << "the longest frame from the play to the sound's end";
    HeardSound heard = SoundOutput::listenTo(dir.file("heard.wav"));
    ASSERT_TRUE(heard.readable);
    EXPECT_NEAR(heard.seconds, 0.3, 0.03);
    EXPECT_NEAR(heard.hertz, 440.0, 10.0);
}

// The bundled sample deals cards with a sound for each (in one window here:
// its multi-window mode would open a table process too).
TEST(ClientHostSoundTest, SampleDealsCardsWithASoundForEach) {
    TempDir dir;
    const std::string project = testing_support::copySampleTree(dir, true);

    SoundOutput output(dir);
    XvfbDisplay x;
    std::vector<std::string> environment = output.environment();
    environment.push_back("DISPLAY=" + x.name());
    ChildProcess host = ChildProcess::spawn(kClientHost, smallWindow(project), environment);
    // Listens to the output as it grows (every quarter second of it) until
    // five cards are out.
    const uintmax_t quarterSecond = 44100 * 2 * 4 / 4;
    uintmax_t listenedAt = 0;
    HeardSound heard;
    EXPECT_TRUE(waitUntil([&] {
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(output.path(), ec);
        if (ec || size < listenedAt + quarterSecond) return false;
        listenedAt = size;
        heard = output.listen();
        return heard.onsets.size() >= 5;
    }, 30s)) << "cards heard: " << heard.onsets.size();
    host.stop();
    ASSERT_GE(heard.onsets.size(), 5u);
    // One card every 0.3 s (a slow first frame may bunch the first two).
    const double spacing = (heard.onsets.back() - heard.onsets.front()) / static_cast<double>(heard.onsets.size() - 1);
    EXPECT_NEAR(spacing, 0.3, 0.05);
}

}  // namespace
}  // namespace testing_support

#pragma once
// The audio thread: the one thread that calls OpenAL. It opens the output
// first (which can take a good part of a second), then runs what the engine
// thread sends it, in order (start a sound, pause it, put a decoded file
// into a buffer, ...), and looks at every started player every few
// milliseconds: it refills streams and notices the sounds that have played
// to their end. What it has to tell goes to the engine thread through the
// scheduler's queue (performFunctionInEngineThread).
//
// The engine thread only queues work here: it never waits for the output,
// a decoder or the mixer, so no frame waits for a sound.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayer.h"

namespace engine {

class Scheduler;

namespace experimental {

class AudioService {
public:
    /// What the service tells the engine; each runs on the engine thread.
    struct Reports {
        /// Not even the silent output could be opened: nothing will play.
        std::function<void()> outputFailed;
        /// A sound played to its end; `epoch` is that of the last seek the
        /// player had been sent.
        std::function<void(int audioID, unsigned epoch)> ended;
        /// A started sound got no source or stream; the player is gone.
        std::function<void(int audioID)> startFailed;
        /// A file sent to `upload` is in its buffer, or failed.
        std::function<void(const std::string& fullPath, const AudioCache::Loaded& loaded)> loaded;
    };

    /// Starts the thread, which opens the output first.
    explicit AudioService(Reports reports);
    /// Runs the work sent so far, deletes the players, closes the output and
    /// stops the thread.
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    /// Waits until the output is open or has failed; whether it is open.
    bool waitUntilOpen();

    // Work for the audio thread (any thread; it runs in the order sent).
    // Work for an id without a player is dropped.
    void start(int audioID, const PlaySpec& spec);
    void remove(int audioID);
    void pause(int audioID);
    void resume(int audioID);
    void setLoop(int audioID, bool loop);
    void setVolume(int audioID, float volume);
    void seek(int audioID, float seconds, unsigned epoch);
    /// Puts a decoded file into its buffer and reports it `loaded`.
    void upload(const std::string& fullPath, const std::shared_ptr<AudioCache::Decoded>& decoded);
    void deleteBuffer(ALuint buffer);

    /// Hands `function` to the engine thread (any thread). The scheduler is
    /// the director's of the last engine-thread call of `useScheduler`;
    /// functions posted before the first one wait for it.
    void post(const std::function<void()>& function);
    /// Engine thread: posts go to `scheduler` from now on (retained).
    void useScheduler(Scheduler* scheduler);

private:
    struct Playing {
        std::unique_ptr<AudioPlayer> player;
        unsigned epoch = 0;
    };

    void send(std::function<void()> work);
    /// Sends `work` for the player of `audioID`.
    void sendFor(int audioID, std::function<void(Playing&)> work);
    void run();
    void tick();

    Reports _reports;
    AudioDevice _device;
    std::map<int, Playing> _players;  // the audio thread's own

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _opened;
    enum class Output { Opening, Open, Failed } _output = Output::Opening;
    std::vector<std::function<void()>> _work;
    bool _stopping = false;

    std::mutex _postMutex;
    Scheduler* _scheduler = nullptr;
    std::vector<std::function<void()>> _unposted;

    std::thread _thread;
};

}  // namespace experimental
}  // namespace engine

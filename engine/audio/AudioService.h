#pragma once
// The audio engine's thread and its one lock. The thread looks at every
// started player every few milliseconds: it refills streams and notices the
// sounds that have played to their end, which it reports to the engine
// thread through the scheduler's queue (performFunctionInEngineThread).
// The engine thread reaches players only through `withPlayer`/`withPlayers`,
// under the same lock.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/AudioPlayer.h"

namespace engine {

class Scheduler;

namespace experimental {

class AudioService {
public:
    /// `onEnded` runs on the engine thread with the id of a sound that ended.
    explicit AudioService(std::function<void(int audioID)> onEnded);
    /// Stops the thread; the players are deleted with the service.
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    void add(int audioID, std::shared_ptr<AudioPlayer> player);
    /// The player leaves the service and is deleted (its source stops). Engine thread.
    void remove(int audioID);
    void removeAll();
    /// Runs `work` with the player under the lock; false for an unknown id.
    bool withPlayer(int audioID, const std::function<void(AudioPlayer&)>& work);
    void withPlayers(const std::function<void(int audioID, AudioPlayer&)>& work);

    /// Hands `function` to the engine thread (any thread). The scheduler is
    /// the director's of the last engine-thread call of `useScheduler`.
    void post(const std::function<void()>& function);
    /// Engine thread: posts go to `scheduler` from now on (retained).
    void useScheduler(Scheduler* scheduler);

private:
    void run();
    void tick();

    std::function<void(int)> _onEnded;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::map<int, std::shared_ptr<AudioPlayer>> _players;
    bool _stopping = false;

    std::mutex _postMutex;
    Scheduler* _scheduler = nullptr;

    std::thread _thread;
};

}  // namespace experimental
}  // namespace engine

/*
 * Runs a worker thread that opens the audio device, then repeatedly takes the queued closures
 * under _mutex, runs them without it and services every player. The public calls only wrap their
 * arguments into closures through send; sendFor looks the player up when the closure runs, so work
 * for an id removed in between is dropped. Reports go back through post, which holds them until
 * useScheduler gives a scheduler. Destruction sets _stopping, and the thread runs the work already
 * sent before it deletes the players and closes the device.
 */
#include "engine/audio/AudioService.h"

#include <chrono>

#include "engine/scene/Scheduler.h"

namespace engine {
namespace experimental {

namespace {
// Short enough that a stream never runs dry and an end is seen within a frame.
const auto kTick = std::chrono::milliseconds(4);
}  // namespace

// _thread is declared last, so every other member is built before run() starts on it.
AudioService::AudioService(Reports reports) : _reports(std::move(reports)), _thread([this] { run(); }) {}

AudioService::~AudioService() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the lock so the waiting thread cannot miss it between its check and its wait.
        _stopping = true;
    }
    _wake.notify_all();
    // join waits for the work sent before this to run; the scheduler is released only after.
    _thread.join();
    useScheduler(nullptr);
}

bool AudioService::waitUntilOpen() {
    std::unique_lock<std::mutex> lock(_mutex);
    // Also wakes when the opening failed, so no caller waits forever.
    _opened.wait(lock, [this] { return _output != Output::Opening; });
    return _output == Output::Open;
}

void AudioService::send(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _work.push_back(std::move(work));
    }
    _wake.notify_all();
}

void AudioService::sendFor(int audioID, std::function<void(Playing&)> work) {
    send([this, audioID, work] {
        auto it = _players.find(audioID);
        if (it != _players.end()) work(it->second);
    });
}

void AudioService::start(int audioID, const PlaySpec& spec) {
    send([this, audioID, spec] {
        // A player that fails is destroyed here, on the thread that made its source.
        std::unique_ptr<AudioPlayer> player(new AudioPlayer(spec));
        if (!player->start()) {
            player.reset();
            // The report function is copied into the post, so it does not need the service when it
            // runs.
            auto failed = _reports.startFailed;
            post([failed, audioID] { failed(audioID); });
            return;
        }
        // A start for an id that already has a player replaces and destroys the old one, and the
        // epoch starts over at 0.
        Playing& playing = _players[audioID];
        playing.player = std::move(player);
        playing.epoch = 0;
    });
}

void AudioService::remove(int audioID) {
    send([this, audioID] { _players.erase(audioID); });
}

void AudioService::pause(int audioID) {
    sendFor(audioID, [](Playing& playing) { playing.player->pause(); });
}

void AudioService::resume(int audioID) {
    sendFor(audioID, [](Playing& playing) { playing.player->resume(); });
}

void AudioService::setLoop(int audioID, bool loop) {
    sendFor(audioID, [loop](Playing& playing) { playing.player->setLoop(loop); });
}

void AudioService::setVolume(int audioID, float volume) {
    sendFor(audioID, [volume](Playing& playing) { playing.player->setVolume(volume); });
}

void AudioService::seek(int audioID, float seconds, unsigned epoch) {
    sendFor(audioID, [seconds, epoch](Playing& playing) {
        // Stored before the seek so an end reported after it carries this epoch.
        playing.epoch = epoch;
        playing.player->seek(seconds);
    });
}

void AudioService::upload(const std::string& fullPath, const std::shared_ptr<AudioCache::Decoded>& decoded) {
    send([this, fullPath, decoded] {
        AudioCache::Loaded loaded = AudioCache::upload(*decoded);
        auto report = _reports.loaded;
        post([report, fullPath, loaded] { report(fullPath, loaded); });
    });
}

void AudioService::deleteBuffer(ALuint buffer) {
    // It runs after work sent before it, such as the remove of a player still using the buffer.
    send([buffer] { alDeleteBuffers(1, &buffer); });
}

void AudioService::useScheduler(Scheduler* scheduler) {
    std::lock_guard<std::mutex> lock(_postMutex);
    if (scheduler == _scheduler) return;
    // The new scheduler is retained before the old one is released; passing the current one
    // changes nothing.
    if (scheduler) scheduler->retain();
    if (_scheduler) _scheduler->release();
    _scheduler = scheduler;
    if (!_scheduler) return;
    // Posts held while there was no scheduler go out in the order they were made.
    for (auto& function : _unposted) _scheduler->performFunctionInEngineThread(function);
    _unposted.clear();
}

void AudioService::post(const std::function<void()>& function) {
    // The same lock as useScheduler, so no post falls between the flush and the switch.
    std::lock_guard<std::mutex> lock(_postMutex);
    if (_scheduler) {
        _scheduler->performFunctionInEngineThread(function);
    } else {
        _unposted.push_back(function);
    }
}

void AudioService::run() {
    const bool open = _device.open();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _output = open ? Output::Open : Output::Failed;
    }
    _opened.notify_all();
    std::unique_lock<std::mutex> lock(_mutex);
    if (!open) {
        lock.unlock();
        auto failed = _reports.outputFailed;
        post([failed] { failed(); });
        lock.lock();
        // Nothing can play: what is sent is dropped.
        while (!_stopping) {
            // Dropping the closures frees what they hold.
            _work.clear();
            _wake.wait(lock);
        }
        _work.clear();
        return;
    }
    for (;;) {
        // With nothing to run it waits; with players it wakes every 4 ms to service them.
        if (_work.empty() && !_stopping) {
            if (_players.empty()) {
                _wake.wait(lock);
            } else {
                _wake.wait_for(lock, kTick);
            }
        }
        std::vector<std::function<void()>> work;
        // The queue is taken whole, so senders are not blocked while the work runs.
        work.swap(_work);
        // Read before the run, so work sent during this pass gets one more pass before the loop
        // ends.
        const bool stopping = _stopping;
        lock.unlock();
        for (auto& function : work) function();
        work.clear();
        tick();
        lock.lock();
        // What was sent before the stop has run.
        if (stopping && _work.empty()) break;
    }
    lock.unlock();
    // Players, with their sources and buffers, go before the device closes.
    _players.clear();
    _device.close();
}

// A sound that ended is reported once (again after a seek plays it anew);
// the engine thread removes it.
void AudioService::tick() {
    for (auto& entry : _players) {
        AudioPlayer& player = *entry.second.player;
        // service answers true once per end, and ended players are skipped, so each end is
        // reported once.
        if (player.hasEnded() || !player.service()) continue;
        const int audioID = entry.first;
        const unsigned epoch = entry.second.epoch;
        // The service may be gone when this runs; the engine's function is not.
        auto ended = _reports.ended;
        post([ended, audioID, epoch] { ended(audioID, epoch); });
    }
}

}  // namespace experimental
}  // namespace engine

#include "engine/audio/AudioService.h"

#include <chrono>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace engine {
namespace experimental {

namespace {
// Short enough that a stream never runs dry and an end is seen within a frame.
const auto kTick = std::chrono::milliseconds(4);
}  // namespace

AudioService::AudioService(std::function<void(int)> onEnded)
    : _onEnded(std::move(onEnded)), _thread([this] { run(); }) {}

AudioService::~AudioService() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
    _players.clear();
    useScheduler(nullptr);
}

void AudioService::add(int audioID, std::shared_ptr<AudioPlayer> player) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _players[audioID] = std::move(player);
    }
    _wake.notify_all();
}

void AudioService::remove(int audioID) {
    // Deleted under the lock: the thread never sees a half-deleted player.
    std::lock_guard<std::mutex> lock(_mutex);
    _players.erase(audioID);
}

void AudioService::removeAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    _players.clear();
}

bool AudioService::withPlayer(int audioID, const std::function<void(AudioPlayer&)>& work) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _players.find(audioID);
    if (it == _players.end()) return false;
    work(*it->second);
    return true;
}

void AudioService::withPlayers(const std::function<void(int, AudioPlayer&)>& work) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& entry : _players) work(entry.first, *entry.second);
}

void AudioService::useScheduler(Scheduler* scheduler) {
    std::lock_guard<std::mutex> lock(_postMutex);
    if (scheduler == _scheduler) return;
    if (scheduler) scheduler->retain();
    if (_scheduler) _scheduler->release();
    _scheduler = scheduler;
}

void AudioService::post(const std::function<void()>& function) {
    std::lock_guard<std::mutex> lock(_postMutex);
    if (_scheduler) _scheduler->performFunctionInEngineThread(function);
}

void AudioService::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        if (_players.empty()) {
            _wake.wait(lock);
            continue;
        }
        tick();
        _wake.wait_for(lock, kTick);
    }
}

// Under the lock. A sound that ended is reported once; the engine thread
// removes it.
void AudioService::tick() {
    for (auto& entry : _players) {
        AudioPlayer& player = *entry.second;
        if (player.hasEnded() || !player.service()) continue;
        int audioID = entry.first;
        // The service may be gone when this runs; the engine's function is not.
        auto onEnded = _onEnded;
        post([onEnded, audioID] { onEnded(audioID); });
    }
}

}  // namespace experimental
}  // namespace engine

#include "engine/audio/AudioEngine.h"

namespace engine {
namespace experimental {

namespace {
int g_nextAudioId = 0;
AudioProfile g_defaultProfile;
}  // namespace

std::map<int, AudioEngine::Playing>& AudioEngine::playing() {
    static std::map<int, Playing> sounds;
    return sounds;
}

int AudioEngine::play2d(const std::string& filePath) {
    int id = g_nextAudioId++;
    playing()[id].filePath = filePath;
    return id;
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback) {
    auto it = playing().find(audioID);
    if (it != playing().end()) it->second.finishCallback = callback;
}

void AudioEngine::finish(int audioID) {
    auto it = playing().find(audioID);
    if (it == playing().end()) return;
    // Forget the sound before calling out: the callback may play or stop sounds.
    Playing sound = std::move(it->second);
    playing().erase(it);
    if (sound.finishCallback) sound.finishCallback(audioID, sound.filePath);
}

void AudioEngine::stop(int audioID) { playing().erase(audioID); }

AudioProfile* AudioEngine::getDefaultProfile() { return &g_defaultProfile; }

void AudioEngine::end() {
    playing().clear();
    g_defaultProfile = AudioProfile();
}

}  // namespace experimental
}  // namespace engine

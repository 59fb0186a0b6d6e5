#include "engine/audio/AudioEngine.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioService.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"

namespace engine {
namespace experimental {

namespace {

const int kMostInstances = 256;

struct Sound {
    std::string filePath;  // as the caller gave it
    std::shared_ptr<AudioCache> cache;
    std::function<void(int, const std::string&)> finishCallback;
};

// What exists between lazyInit and end. Work posted to the engine thread
// carries the generation it was posted in and is dropped after an end.
struct Engine {
    AudioDevice device;
    std::unique_ptr<AudioService> service;
    std::unique_ptr<AudioLoader> loader;
    std::map<std::string, std::shared_ptr<AudioCache>> caches;  // by full path
    std::map<int, Sound> sounds;
};

Engine* g_engine = nullptr;
unsigned g_generation = 0;
int g_nextAudioID = 0;
int g_maxInstances = AudioEngine::DEFAULT_MAX_INSTANCES;

void onSoundEnded(unsigned generation, int audioID);
void onFileDecoded(unsigned generation, const std::string& fullPath,
                   const std::shared_ptr<AudioCache::Decoded>& decoded);

// Closes the output before the OpenAL library goes at process exit. The
// sounds' callbacks are left alone: the script engine may be gone already.
void closeOutputAtExit() {
    if (!g_engine) return;
    ++g_generation;
    g_engine->loader.reset();
    g_engine->service.reset();
    g_engine->caches.clear();
    g_engine->device.close();
    g_engine = nullptr;  // left allocated on purpose
}

// The engine after lazyInit, with posts going to the running director.
Engine* ready() {
    if (!AudioEngine::lazyInit()) return nullptr;
    g_engine->service->useScheduler(Director::getInstance()->getScheduler());
    return g_engine;
}

Sound* findSound(int audioID) {
    if (!g_engine) return nullptr;
    auto it = g_engine->sounds.find(audioID);
    return it == g_engine->sounds.end() ? nullptr : &it->second;
}

// Takes a sound out of the engine. Its callback goes with the returned
// record, after the engine's books are in order.
Sound takeSound(int audioID) {
    Sound sound;
    auto it = g_engine->sounds.find(audioID);
    if (it == g_engine->sounds.end()) return sound;
    sound = std::move(it->second);
    g_engine->sounds.erase(it);
    g_engine->service->remove(audioID);
    AudioProfiles::get().ended(audioID);
    return sound;
}

std::string fullPathOf(const std::string& filePath) {
    if (filePath.empty()) return std::string();
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(filePath)) return std::string();
    return files->fullPathForFilename(filePath);
}

std::shared_ptr<AudioCache> cacheFor(const std::string& fullPath) {
    auto& slot = g_engine->caches[fullPath];
    if (!slot) {
        slot = std::make_shared<AudioCache>(fullPath);
        g_engine->loader->load(fullPath);
    }
    return slot;
}

void startSound(unsigned generation, int audioID, bool loaded) {
    if (generation != g_generation) return;
    Sound* sound = findSound(audioID);
    if (!sound) return;
    bool started = false;
    if (loaded) g_engine->service->withPlayer(audioID, [&](AudioPlayer& player) { started = player.start(); });
    if (started) return;
    log("AudioEngine::play2d - %s could not be played", sound->filePath.c_str());
    takeSound(audioID);
}

void onSoundEnded(unsigned generation, int audioID) {
    if (generation != g_generation || !findSound(audioID)) return;
    bool ended = false;
    g_engine->service->withPlayer(audioID, [&](AudioPlayer& player) { ended = player.hasEnded(); });
    if (!ended) return;  // played again from an earlier point meanwhile
    Sound sound = takeSound(audioID);
    if (sound.finishCallback) sound.finishCallback(audioID, sound.filePath);
}

void onFileDecoded(unsigned generation, const std::string& fullPath,
                   const std::shared_ptr<AudioCache::Decoded>& decoded) {
    if (generation != g_generation || !g_engine) return;
    auto it = g_engine->caches.find(fullPath);
    if (it == g_engine->caches.end()) return;  // uncached meanwhile
    std::shared_ptr<AudioCache> cache = it->second;
    if (!decoded->ok) {
        log("AudioEngine - cannot decode %s: %s", fullPath.c_str(), decoded->error.c_str());
        g_engine->caches.erase(it);  // a later play tries the file again
    }
    cache->complete(*decoded);
}

// Applies `work` to a known sound's player.
template <class Work>
void withPlayer(int audioID, Work work) {
    if (g_engine) g_engine->service->withPlayer(audioID, work);
}

}  // namespace

bool AudioEngine::lazyInit() {
    if (g_engine) return true;
    std::unique_ptr<Engine> engine(new Engine());
    if (!engine->device.open()) {
        log("AudioEngine::lazyInit - no audio output");
        return false;
    }
    unsigned generation = ++g_generation;
    engine->service.reset(new AudioService([generation](int audioID) { onSoundEnded(generation, audioID); }));
    AudioService* service = engine->service.get();
    engine->loader.reset(
        new AudioLoader([service, generation](const std::string& fullPath,
                                              std::shared_ptr<AudioCache::Decoded> decoded) {
            service->post([generation, fullPath, decoded] { onFileDecoded(generation, fullPath, decoded); });
        }));
    g_engine = engine.release();
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) exitHookInstalled = std::atexit(closeOutputAtExit) == 0;
    return true;
}

void AudioEngine::end() {
    if (g_engine) {
        ++g_generation;
        g_engine->loader.reset();  // before the service it posts through
        // Each sound goes before its callback is destroyed: a callback's
        // destructor may call into the script engine, which may play.
        while (!g_engine->sounds.empty()) takeSound(g_engine->sounds.begin()->first);
        g_engine->service.reset();
        g_engine->caches.clear();
        g_engine->device.close();
        delete g_engine;
        g_engine = nullptr;
    }
    g_maxInstances = DEFAULT_MAX_INSTANCES;
    AudioProfiles::get().reset();
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile) {
    std::string fullPath = fullPathOf(filePath);
    if (fullPath.empty()) {
        log("AudioEngine::play2d - file %s not found", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    Engine* engine = ready();
    if (!engine) return INVALID_AUDIO_ID;
    if (static_cast<int>(engine->sounds.size()) >= g_maxInstances) {
        log("AudioEngine::play2d - %s not played: %d sounds play already", filePath.c_str(), g_maxInstances);
        return INVALID_AUDIO_ID;
    }
    AudioProfiles& profiles = AudioProfiles::get();
    AudioProfiles::Entry& entry = profile ? profiles.entryFor(*profile) : profiles.defaultEntry();
    const auto now = AudioProfiles::Clock::now();
    if (!profiles.admits(entry, filePath, now)) return INVALID_AUDIO_ID;

    auto cached = engine->caches.find(fullPath);
    if (cached == engine->caches.end()) {
        // Looks at the file now, so that a file that is no sound fails here
        // and not later, when the caller already holds an id.
        std::string error;
        if (!AudioDecoder::open(fullPath, &error)) {
            log("AudioEngine::play2d - %s cannot be decoded: %s", filePath.c_str(), error.c_str());
            return INVALID_AUDIO_ID;
        }
    }
    std::shared_ptr<AudioCache> cache = cacheFor(fullPath);
    const int audioID = g_nextAudioID++;
    engine->sounds[audioID] = Sound{filePath, cache, nullptr};
    profiles.played(entry, audioID, now);
    engine->service->add(audioID, std::make_shared<AudioPlayer>(cache, loop, volume));
    unsigned generation = g_generation;
    cache->whenLoaded([generation, audioID](bool loaded) { startSound(generation, audioID, loaded); });
    return audioID;
}

void AudioEngine::setLoop(int audioID, bool loop) {
    withPlayer(audioID, [loop](AudioPlayer& player) { player.setLoop(loop); });
}

bool AudioEngine::isLoop(int audioID) {
    bool loop = false;
    withPlayer(audioID, [&](AudioPlayer& player) { loop = player.isLoop(); });
    return loop;
}

void AudioEngine::setVolume(int audioID, float volume) {
    withPlayer(audioID, [volume](AudioPlayer& player) { player.setVolume(volume); });
}

float AudioEngine::getVolume(int audioID) {
    float volume = 0.0f;
    withPlayer(audioID, [&](AudioPlayer& player) { volume = player.getVolume(); });
    return volume;
}

void AudioEngine::pause(int audioID) {
    withPlayer(audioID, [](AudioPlayer& player) { player.pause(); });
}

void AudioEngine::pauseAll() {
    if (g_engine) g_engine->service->withPlayers([](int, AudioPlayer& player) { player.pause(); });
}

void AudioEngine::resume(int audioID) {
    withPlayer(audioID, [](AudioPlayer& player) { player.resume(); });
}

void AudioEngine::resumeAll() {
    if (g_engine) g_engine->service->withPlayers([](int, AudioPlayer& player) { player.resume(); });
}

void AudioEngine::stop(int audioID) {
    if (g_engine) takeSound(audioID);
}

void AudioEngine::stopAll() {
    if (!g_engine) return;
    std::vector<Sound> stopped;
    while (!g_engine->sounds.empty()) stopped.push_back(takeSound(g_engine->sounds.begin()->first));
}

bool AudioEngine::setCurrentTime(int audioID, float seconds) {
    bool done = false;
    withPlayer(audioID, [&](AudioPlayer& player) { done = player.setTime(seconds); });
    return done;
}

float AudioEngine::getCurrentTime(int audioID) {
    float seconds = 0.0f;
    withPlayer(audioID, [&](AudioPlayer& player) { seconds = player.getTime(); });
    return seconds;
}

float AudioEngine::getDuration(int audioID) {
    float seconds = TIME_UNKNOWN;
    withPlayer(audioID, [&](AudioPlayer& player) { seconds = player.getDuration(); });
    return seconds;
}

AudioState AudioEngine::getState(int audioID) {
    AudioState state = AudioState::ERROR;
    withPlayer(audioID, [&](AudioPlayer& player) {
        if (!player.isStarted()) {
            state = AudioState::INITIALIZING;
        } else {
            state = player.isPaused() ? AudioState::PAUSED : AudioState::PLAYING;
        }
    });
    return state;
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback) {
    Sound* sound = findSound(audioID);
    if (!sound) return;
    // The old callback goes after the new one is in place.
    auto old = std::move(sound->finishCallback);
    sound->finishCallback = callback;
}

int AudioEngine::getMaxAudioInstance() { return g_maxInstances; }

bool AudioEngine::setMaxAudioInstance(int maxInstances) {
    if (maxInstances < 1 || maxInstances > kMostInstances) return false;
    g_maxInstances = maxInstances;
    return true;
}

int AudioEngine::getPlayingAudioCount() { return g_engine ? static_cast<int>(g_engine->sounds.size()) : 0; }

void AudioEngine::preload(const std::string& filePath, const std::function<void(bool)>& callback) {
    std::function<void(bool)> report = callback ? callback : [](bool) {};
    std::string fullPath = fullPathOf(filePath);
    Engine* engine = fullPath.empty() ? nullptr : ready();
    if (!engine) {
        if (fullPath.empty()) log("AudioEngine::preload - file %s not found", filePath.c_str());
        report(false);
        return;
    }
    cacheFor(fullPath)->whenLoaded(report);
}

void AudioEngine::uncache(const std::string& filePath) {
    if (!g_engine) return;
    std::string fullPath = fullPathOf(filePath);
    auto it = g_engine->caches.find(fullPath);
    if (it == g_engine->caches.end()) return;
    std::shared_ptr<AudioCache> cache = it->second;
    std::vector<int> players;
    for (auto& sound : g_engine->sounds)
        if (sound.second.cache == cache) players.push_back(sound.first);
    std::vector<Sound> stopped;
    for (int audioID : players) stopped.push_back(takeSound(audioID));
    g_engine->caches.erase(fullPath);
}

void AudioEngine::uncacheAll() {
    if (!g_engine) return;
    stopAll();
    g_engine->caches.clear();
}

AudioProfile* AudioEngine::getDefaultProfile() { return &AudioProfiles::get().defaultEntry().profile; }

AudioProfile* AudioEngine::getProfile(int audioID) {
    return findSound(audioID) ? AudioProfiles::get().profileOf(audioID) : nullptr;
}

AudioProfile* AudioEngine::getProfile(const std::string& profileName) {
    AudioProfiles::Entry* entry = AudioProfiles::get().find(profileName);
    return entry ? &entry->profile : nullptr;
}

}  // namespace experimental
}  // namespace engine

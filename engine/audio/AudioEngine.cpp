#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioService.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"

namespace engine {
namespace experimental {

namespace {

const int kMostInstances = 256;

// A sound as scripts see it. The engine thread keeps this record and answers
// every question from it; the audio thread's player follows what is sent.
struct Sound {
    std::string filePath;  // as the caller gave it
    std::shared_ptr<AudioCache> cache;
    std::function<void(int, const std::string&)> finishCallback;
    bool loop = false;
    float volume = 1.0f;
    bool started = false;     // its file loaded and its player sent off
    float startTime = 0.0f;   // asked for before the start
    unsigned epoch = 0;       // the seeks sent to its player
    PlayClock clock;          // how far it has played; paused with the sound
};

// What exists between the first use and end. Work posted to the engine
// thread carries the generation it was posted in and is dropped after an end.
struct Engine {
    std::shared_ptr<AudioService> service;
    std::unique_ptr<AudioLoader> loader;
    std::map<std::string, std::shared_ptr<AudioCache>> caches;  // by full path
    std::map<int, Sound> sounds;
};

Engine* g_engine = nullptr;
unsigned g_generation = 0;
int g_nextAudioID = 0;
int g_maxInstances = AudioEngine::DEFAULT_MAX_INSTANCES;
bool g_enabled = true;

void onOutputFailed(unsigned generation);
void onSoundEnded(unsigned generation, int audioID, unsigned epoch);
void onStartFailed(unsigned generation, int audioID);
void onFileLoaded(unsigned generation, const std::string& fullPath, const AudioCache::Loaded& loaded);

// Closes the output before the OpenAL library goes at process exit. The
// sounds' callbacks are left alone: the script engine may be gone already.
void closeOutputAtExit() {
    if (!g_engine) return;
    ++g_generation;
    g_engine->loader.reset();
    g_engine->caches.clear();
    g_engine->service.reset();
    g_engine = nullptr;  // left allocated on purpose
}

// The engine, made on first use; its output opens on the audio thread.
Engine* startEngine() {
    if (g_engine) return g_engine;
    std::unique_ptr<Engine> engine(new Engine());
    const unsigned generation = ++g_generation;
    AudioService::Reports reports;
    reports.outputFailed = [generation] { onOutputFailed(generation); };
    reports.ended = [generation](int audioID, unsigned epoch) { onSoundEnded(generation, audioID, epoch); };
    reports.startFailed = [generation](int audioID) { onStartFailed(generation, audioID); };
    reports.loaded = [generation](const std::string& fullPath, const AudioCache::Loaded& loaded) {
        onFileLoaded(generation, fullPath, loaded);
    };
    engine->service = std::make_shared<AudioService>(reports);
    AudioService* service = engine->service.get();
    engine->loader.reset(new AudioLoader(
        [service](const std::string& fullPath, std::shared_ptr<AudioCache::Decoded> decoded) {
            service->upload(fullPath, decoded);
        }));
    g_engine = engine.release();
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) exitHookInstalled = std::atexit(closeOutputAtExit) == 0;
    return g_engine;
}

// The engine, with posts going to the running director.
Engine* ready() {
    Engine* engine = startEngine();
    engine->service->useScheduler(Director::getInstance()->getScheduler());
    return engine;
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
    if (it->second.started) g_engine->service->remove(audioID);
    sound = std::move(it->second);
    g_engine->sounds.erase(it);
    AudioProfiles::get().ended(audioID);
    return sound;
}

// Not even the silent output opened: the engine goes. Its sounds never
// start (they are dropped as sounds that could not be played, without their
// finish callbacks) and its files never load (waiting preloads fail).
void dropEngineWithoutOutput() {
    log("AudioEngine::lazyInit - no audio output");
    std::unique_ptr<Engine> engine(g_engine);
    g_engine = nullptr;
    ++g_generation;
    engine->loader.reset();
    for (auto& sound : engine->sounds) {
        log("AudioEngine::play2d - %s could not be played", sound.second.filePath.c_str());
        AudioProfiles::get().ended(sound.first);
    }
    std::vector<std::shared_ptr<AudioCache>> loading;
    for (auto& cache : engine->caches)
        if (cache.second->state() == AudioCache::State::Loading) loading.push_back(cache.second);
    engine->caches.clear();
    engine->service.reset();
    // A report may play again, which starts a new engine.
    for (auto& cache : loading) cache->complete(AudioCache::Loaded());
    // The sounds' callbacks go last, for the same reason.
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
        std::weak_ptr<AudioService> service = g_engine->service;
        slot = std::make_shared<AudioCache>(fullPath, [service](ALuint buffer) {
            // Sent after the removal of every player of the file.
            if (auto alive = service.lock()) alive->deleteBuffer(buffer);
        });
        g_engine->loader->load(fullPath);
    }
    return slot;
}

float clampVolume(float volume) { return std::min(std::max(volume, 0.0f), 1.0f); }

// Seconds from the start of the sound: a looping sound comes round, one
// that has played out is back at 0, as its stopped source would be.
float positionOf(const Sound& sound) {
    if (!sound.started) return sound.startTime;
    const double duration = sound.cache->format().duration();
    const double played = sound.clock.seconds();
    if (duration <= 0.0) return 0.0f;
    if (played < duration) return static_cast<float>(played);
    return sound.loop ? static_cast<float>(std::fmod(played, duration)) : 0.0f;
}

void startSound(unsigned generation, int audioID, bool loaded) {
    if (generation != g_generation) return;
    Sound* sound = findSound(audioID);
    if (!sound) return;
    if (!loaded) {
        log("AudioEngine::play2d - %s could not be played", sound->filePath.c_str());
        takeSound(audioID);
        return;
    }
    const AudioCache& cache = *sound->cache;
    PlaySpec spec;
    spec.fullPath = cache.fullPath();
    spec.format = cache.format();
    spec.streamed = cache.isStreamed();
    spec.buffer = cache.buffer();
    spec.loop = sound->loop;
    spec.volume = sound->volume;
    spec.paused = sound->clock.paused();
    spec.startTime = sound->startTime;
    sound->started = true;
    sound->clock.setTo(sound->startTime);
    g_engine->service->start(audioID, spec);
}

void onOutputFailed(unsigned generation) {
    if (generation == g_generation && g_engine) dropEngineWithoutOutput();
}

void onSoundEnded(unsigned generation, int audioID, unsigned epoch) {
    if (generation != g_generation) return;
    Sound* sound = findSound(audioID);
    if (!sound || sound->epoch != epoch) return;  // played again from an earlier point meanwhile
    Sound ended = takeSound(audioID);
    if (ended.finishCallback) ended.finishCallback(audioID, ended.filePath);
}

void onStartFailed(unsigned generation, int audioID) {
    if (generation != g_generation) return;
    Sound* sound = findSound(audioID);
    if (!sound) return;
    log("AudioEngine::play2d - %s could not be played", sound->filePath.c_str());
    takeSound(audioID);
}

// A buffer of an older engine went with its output.
void onFileLoaded(unsigned generation, const std::string& fullPath, const AudioCache::Loaded& loaded) {
    if (generation != g_generation || !g_engine) return;
    auto it = g_engine->caches.find(fullPath);
    if (it == g_engine->caches.end() || it->second->state() != AudioCache::State::Loading) {
        // Uncached meanwhile, or loaded again since.
        if (loaded.buffer) g_engine->service->deleteBuffer(loaded.buffer);
        return;
    }
    std::shared_ptr<AudioCache> cache = it->second;
    if (!loaded.decoded) {
        log("AudioEngine - cannot decode %s: %s", fullPath.c_str(), loaded.error.c_str());
        g_engine->caches.erase(it);  // a later play tries the file again
    }
    cache->complete(loaded);
}

}  // namespace

bool AudioEngine::lazyInit() {
    if (startEngine()->service->waitUntilOpen()) return true;
    dropEngineWithoutOutput();
    return false;
}

void AudioEngine::end() {
    if (g_engine) {
        ++g_generation;
        g_engine->loader.reset();  // before the service it sends to
        // Each sound goes before its callback is destroyed: a callback's
        // destructor may call into the script engine, which may play.
        while (!g_engine->sounds.empty()) takeSound(g_engine->sounds.begin()->first);
        g_engine->caches.clear();
        g_engine->service.reset();  // closes the output
        delete g_engine;
        g_engine = nullptr;
    }
    g_maxInstances = DEFAULT_MAX_INSTANCES;
    g_enabled = true;
    AudioProfiles::get().reset();
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile) {
    if (!g_enabled) return INVALID_AUDIO_ID;
    std::string fullPath = fullPathOf(filePath);
    if (fullPath.empty()) {
        log("AudioEngine::play2d - file %s not found", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    Engine* engine = ready();
    if (static_cast<int>(engine->sounds.size()) >= g_maxInstances) {
        log("AudioEngine::play2d - %s not played: %d sounds play already", filePath.c_str(), g_maxInstances);
        return INVALID_AUDIO_ID;
    }
    AudioProfiles& profiles = AudioProfiles::get();
    AudioProfiles::Entry& entry = profile ? profiles.entryFor(*profile) : profiles.defaultEntry();
    const auto now = AudioProfiles::Clock::now();
    if (!profiles.admits(entry, filePath, now)) return INVALID_AUDIO_ID;

    if (engine->caches.find(fullPath) == engine->caches.end()) {
        // Looks at the file's header now, so that a file that is no sound
        // fails here and not later, when the caller already holds an id.
        std::string error;
        if (!AudioDecoder::probe(fullPath, &error)) {
            log("AudioEngine::play2d - %s cannot be decoded: %s", filePath.c_str(), error.c_str());
            return INVALID_AUDIO_ID;
        }
    }
    std::shared_ptr<AudioCache> cache = cacheFor(fullPath);
    const int audioID = g_nextAudioID++;
    Sound& sound = engine->sounds[audioID];
    sound.filePath = filePath;
    sound.cache = cache;
    sound.loop = loop;
    sound.volume = clampVolume(volume);
    profiles.played(entry, audioID, now);
    unsigned generation = g_generation;
    cache->whenLoaded([generation, audioID](bool loaded) { startSound(generation, audioID, loaded); });
    return audioID;
}

void AudioEngine::setLoop(int audioID, bool loop) {
    Sound* sound = findSound(audioID);
    if (!sound) return;
    if (!sound->started) {
        sound->loop = loop;
        return;
    }
    // The position goes on from where the old setting had it.
    const float at = positionOf(*sound);
    sound->loop = loop;
    sound->clock.setTo(at);
    g_engine->service->setLoop(audioID, loop);
}

bool AudioEngine::isLoop(int audioID) {
    Sound* sound = findSound(audioID);
    return sound && sound->loop;
}

void AudioEngine::setVolume(int audioID, float volume) {
    Sound* sound = findSound(audioID);
    if (!sound) return;
    sound->volume = clampVolume(volume);
    if (sound->started) g_engine->service->setVolume(audioID, sound->volume);
}

float AudioEngine::getVolume(int audioID) {
    Sound* sound = findSound(audioID);
    return sound ? sound->volume : 0.0f;
}

void AudioEngine::pause(int audioID) {
    Sound* sound = findSound(audioID);
    if (!sound) return;
    sound->clock.pause();
    if (sound->started) g_engine->service->pause(audioID);
}

void AudioEngine::pauseAll() {
    if (!g_engine) return;
    for (auto& sound : g_engine->sounds) pause(sound.first);
}

void AudioEngine::resume(int audioID) {
    Sound* sound = findSound(audioID);
    if (!sound || !sound->clock.paused()) return;
    sound->clock.resume();
    if (sound->started) g_engine->service->resume(audioID);
}

void AudioEngine::resumeAll() {
    if (!g_engine) return;
    for (auto& sound : g_engine->sounds) resume(sound.first);
}

void AudioEngine::stop(int audioID) {
    if (g_engine) takeSound(audioID);
}

void AudioEngine::stopAll() {
    if (!g_engine) return;
    std::vector<Sound> stopped;
    while (!g_engine->sounds.empty()) stopped.push_back(takeSound(g_engine->sounds.begin()->first));
}

void AudioEngine::setEnabled(bool enabled) {
    if (g_enabled == enabled) return;
    g_enabled = enabled;
    if (!enabled) stopAll();
}

bool AudioEngine::isEnabled() { return g_enabled; }

bool AudioEngine::setCurrentTime(int audioID, float seconds) {
    Sound* sound = findSound(audioID);
    if (!sound || !(seconds >= 0.0f)) return false;
    if (sound->cache->state() == AudioCache::State::Ready &&
        seconds >= static_cast<float>(sound->cache->format().duration()))
        return false;
    if (!sound->started) {
        sound->startTime = seconds;
        return true;
    }
    sound->clock.setTo(seconds);
    g_engine->service->seek(audioID, seconds, ++sound->epoch);
    return true;
}

float AudioEngine::getCurrentTime(int audioID) {
    Sound* sound = findSound(audioID);
    return sound ? positionOf(*sound) : 0.0f;
}

float AudioEngine::getDuration(int audioID) {
    Sound* sound = findSound(audioID);
    if (!sound || sound->cache->state() != AudioCache::State::Ready) return TIME_UNKNOWN;
    return static_cast<float>(sound->cache->format().duration());
}

AudioState AudioEngine::getState(int audioID) {
    Sound* sound = findSound(audioID);
    if (!sound) return AudioState::ERROR;
    if (!sound->started) return AudioState::INITIALIZING;
    return sound->clock.paused() ? AudioState::PAUSED : AudioState::PLAYING;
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

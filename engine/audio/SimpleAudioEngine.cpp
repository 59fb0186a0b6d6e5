/*
 * Adapts the id-based AudioEngine to the older single-instance interface. It keeps one music id
 * together with its path, loop flag and volume, plus a map from each effect id to its gain. An
 * effect plays at the effects volume times its gain, and setEffectsVolume applies that product
 * again to every effect that is still live. Effects that have ended or failed are pruned lazily by
 * dropEndedEffects, so the map can briefly hold stale ids. end stops all sounds and deletes the
 * instance, so any pointer taken earlier from getInstance is dangling after it.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

namespace {

using experimental::AudioEngine;
using experimental::AudioState;

SimpleAudioEngine* s_instance = nullptr;

// A sound counts as live when it has a valid id and the engine does not report ERROR for it.
bool isLive(int id) { return id != AudioEngine::INVALID_AUDIO_ID && AudioEngine::getState(id) != AudioState::ERROR; }

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    // Created lazily with no locking, which matches the single engine thread this class is used
    // on.
    if (!s_instance) s_instance = new SimpleAudioEngine();
    return s_instance;
}

void SimpleAudioEngine::end() {
    if (!s_instance) return;
    s_instance->stopBackgroundMusic(false);
    s_instance->stopAllEffects();
    delete s_instance;
    s_instance = nullptr;
}

float SimpleAudioEngine::clampVolume(float volume) { return std::max(0.0f, std::min(1.0f, volume)); }

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath) { AudioEngine::preload(filePath); }

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    if (filePath.empty()) return;
    // Stops without releaseData, so the previous file stays cached for a later replay.
    stopBackgroundMusic(false);
    _musicPath = filePath;
    _musicLoop = loop;
    // play2d may return INVALID_AUDIO_ID; in that case isLive is false and the pause, resume and
    // volume calls do nothing.
    _musicId = AudioEngine::play2d(filePath, loop, _musicVolume);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (_musicId != AudioEngine::INVALID_AUDIO_ID) AudioEngine::stop(_musicId);
    _musicId = AudioEngine::INVALID_AUDIO_ID;
    // The path is cleared only together with the uncache, so after a plain stop
    // rewindBackgroundMusic still knows which file to replay.
    if (releaseData && !_musicPath.empty()) AudioEngine::uncache(_musicPath);
    if (releaseData) _musicPath.clear();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (isLive(_musicId)) AudioEngine::pause(_musicId);
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (isLive(_musicId)) AudioEngine::resume(_musicId);
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    // A live id is simply moved back to time zero; the other branch starts a new playback only
    // when an id was assigned and a path is still known.
    if (isLive(_musicId)) {
        AudioEngine::setCurrentTime(_musicId, 0.0f);
    } else if (!_musicPath.empty() && _musicId != AudioEngine::INVALID_AUDIO_ID) {
        // Music that ended plays again from its start.
        _musicId = AudioEngine::play2d(_musicPath, _musicLoop, _musicVolume);
    }
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    if (_musicId == AudioEngine::INVALID_AUDIO_ID) return false;
    const AudioState state = AudioEngine::getState(_musicId);
    // A paused sound reports false here, because only PLAYING and INITIALIZING count as playing.
    return state == AudioState::PLAYING || state == AudioState::INITIALIZING;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    if (isLive(_musicId)) AudioEngine::setVolume(_musicId, _musicVolume);
}

void SimpleAudioEngine::dropEndedEffects() {
    // erase returns the iterator to the next element, so the loop advances whether the effect is
    // kept or dropped.
    for (auto it = _effects.begin(); it != _effects.end();) it = isLive(it->first) ? std::next(it) : _effects.erase(it);
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    dropEndedEffects();
    // For example, an effects volume of 0.5 and a gain of 0.8 set that sound to 0.4.
    for (const auto& effect : _effects) AudioEngine::setVolume(effect.first, _effectsVolume * effect.second);
}

// The pitch and pan arguments are unnamed and never used.
int SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float, float, float gain) {
    dropEndedEffects();
    gain = clampVolume(gain);
    const int id = AudioEngine::play2d(filePath, loop, _effectsVolume * gain);
    // -1 is returned literally on failure, whatever value INVALID_AUDIO_ID has.
    if (id == AudioEngine::INVALID_AUDIO_ID) return -1;
    // An id the engine hands out again simply overwrites the stored gain.
    _effects[id] = gain;
    return id;
}

void SimpleAudioEngine::pauseEffect(int soundId) {
    if (_effects.count(soundId)) AudioEngine::pause(soundId);
}

void SimpleAudioEngine::pauseAllEffects() {
    dropEndedEffects();
    for (const auto& effect : _effects) AudioEngine::pause(effect.first);
}

void SimpleAudioEngine::resumeEffect(int soundId) {
    if (_effects.count(soundId)) AudioEngine::resume(soundId);
}

void SimpleAudioEngine::resumeAllEffects() {
    dropEndedEffects();
    for (const auto& effect : _effects) AudioEngine::resume(effect.first);
}

void SimpleAudioEngine::stopEffect(int soundId) {
    if (!_effects.count(soundId)) return;
    AudioEngine::stop(soundId);
    _effects.erase(soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    // No pruning happens first: every id in the map is stopped, ended ones included, and then the
    // map is emptied.
    for (const auto& effect : _effects) AudioEngine::stop(effect.first);
    _effects.clear();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath) { AudioEngine::preload(filePath); }

void SimpleAudioEngine::unloadEffect(const std::string& filePath) {
    // The audio engine stops the file's sounds as it forgets the file.
    AudioEngine::uncache(filePath);
    // Pruning afterwards removes the ids of the file's sounds that were stopped by the uncache.
    dropEndedEffects();
}

}  // namespace engine

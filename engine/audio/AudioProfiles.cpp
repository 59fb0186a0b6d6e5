/*
 * Counts, per profile, the ids of playing sounds and the time of its last admitted play. A caller
 * asks admits before playing, records the new sound with played and drops it with ended; admits
 * only reads what those two wrote. The default entry is kept apart from the named map, and reset
 * clears ids and play times but keeps the named entries and their limits.
 */
#include "engine/audio/AudioProfiles.h"

#include "engine/base/Log.h"

namespace engine {
namespace experimental {

AudioProfiles& AudioProfiles::get() {
    static AudioProfiles* profiles = new AudioProfiles();  // never destroyed: scripts may hold its records
    return *profiles;
}

AudioProfiles::Entry& AudioProfiles::entryFor(const AudioProfile& profile) {
    Entry& entry = _named[profile.name];
    // A new name makes its entry through operator[]; an existing entry keeps its ids and last play
    // time and takes the new limits.
    entry.profile = profile;
    return entry;
}

AudioProfiles::Entry* AudioProfiles::find(const std::string& name) {
    auto it = _named.find(name);
    if (it != _named.end()) return &it->second;
    // A named entry with the default's name is found before the default entry.
    return name == _default.profile.name ? &_default : nullptr;
}

AudioProfile* AudioProfiles::profileOf(int audioID) {
    // Searches the default entry, then every named one; an id in none gives null.
    if (_default.audioIDs.count(audioID)) return &_default.profile;
    for (auto& named : _named)
        if (named.second.audioIDs.count(audioID)) return &named.second.profile;
    return nullptr;
}

bool AudioProfiles::admits(const Entry& entry, const std::string& filePath, Clock::time_point now) const {
    const AudioProfile& profile = entry.profile;
    // A limit of 0 admits any number; with a limit of 2 and two ids recorded, the third sound is
    // refused.
    if (profile.maxInstances > 0 && entry.audioIDs.size() >= profile.maxInstances) {
        log("AudioEngine::play2d - %s not played: profile \"%s\" plays %u sounds already", filePath.c_str(),
            profile.name.c_str(), profile.maxInstances);
        return false;
    }
    // Only after a first play: with minDelay 0.25 and the last play 0.1 s ago, the sound is
    // refused.
    if (profile.minDelay > 0.0 && entry.played &&
        std::chrono::duration<double>(now - entry.lastPlay).count() < profile.minDelay) {
        log("AudioEngine::play2d - %s not played: profile \"%s\" waits %.3f s between sounds", filePath.c_str(),
            profile.name.c_str(), profile.minDelay);
        return false;
    }
    return true;
}

void AudioProfiles::played(Entry& entry, int audioID, Clock::time_point now) {
    entry.audioIDs.insert(audioID);
    entry.played = true;
    entry.lastPlay = now;
}

void AudioProfiles::ended(int audioID) {
    _default.audioIDs.erase(audioID);
    // Erased from every entry, so the caller need not know which profile the id was played with.
    for (auto& named : _named) named.second.audioIDs.erase(audioID);
}

void AudioProfiles::reset() {
    // The default entry is replaced whole, so its limits go too; named entries keep theirs.
    _default = Entry();
    for (auto& named : _named) {
        named.second.audioIDs.clear();
        named.second.played = false;
    }
}

}  // namespace experimental
}  // namespace engine

#pragma once
// The audio profiles' limits: each profile (by name) admits at most
// `maxInstances` sounds at once (0: no limit) and a new sound only
// `minDelay` seconds after its last one. Sounds played without a profile
// share the default profile. Profile records live as long as the process,
// so the pointers handed to scripts stay valid.
#include <chrono>
#include <map>
#include <set>
#include <string>

namespace engine {
namespace experimental {

struct AudioProfile {
    std::string name;
    unsigned int maxInstances = 0;
    double minDelay = 0.0;
};

class AudioProfiles {
public:
    using Clock = std::chrono::steady_clock;

    struct Entry {
        AudioProfile profile;
        std::set<int> audioIDs;
        bool played = false;
        Clock::time_point lastPlay;
    };

    /// The one set of profiles.
    static AudioProfiles& get();

    Entry& defaultEntry() { return _default; }
    /// The entry of a caller's profile, made when its name is new; the
    /// caller's limits replace the entry's.
    Entry& entryFor(const AudioProfile& profile);
    /// The entry named `name`, or null.
    Entry* find(const std::string& name);

    /// The profile a playing sound was played with, or null.
    AudioProfile* profileOf(int audioID);

    /// Whether `entry` admits one more sound now; logs why not.
    bool admits(const Entry& entry, const std::string& filePath, Clock::time_point now) const;
    void played(Entry& entry, int audioID, Clock::time_point now);
    void ended(int audioID);

    /// Forgets every playing sound and play time and resets the default
    /// profile (the records stay).
    void reset();

private:
    Entry _default;
    std::map<std::string, Entry> _named;
};

}  // namespace experimental
}  // namespace engine

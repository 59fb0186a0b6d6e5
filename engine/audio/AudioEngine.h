#pragma once
// The experimental audio engine, as far as the script bindings use it: sound
// ids, audio profiles and the finish callbacks of playing sounds. There is no
// sound output here; a sound plays until finish() reports its end (the audio
// back end calls it on the engine thread).
#include <functional>
#include <map>
#include <string>

namespace engine {
namespace experimental {

struct AudioProfile {
    std::string name;
    unsigned int maxInstances = 0;
    double minDelay = 0.0;
};

class AudioEngine {
public:
    static const int INVALID_AUDIO_ID = -1;

    /// Starts a sound and returns its id.
    static int play2d(const std::string& filePath);
    /// Replaces the sound's finish callback; ignored for an id that is not playing.
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);
    /// The sound ended: calls its finish callback once and forgets the sound.
    static void finish(int audioID);
    /// Stops a sound without calling its finish callback.
    static void stop(int audioID);
    static AudioProfile* getDefaultProfile();
    /// Stops every sound (callbacks dropped) and resets the default profile.
    static void end();

private:
    struct Playing {
        std::string filePath;
        std::function<void(int, const std::string&)> finishCallback;
    };
    static std::map<int, Playing>& playing();
};

}  // namespace experimental
}  // namespace engine

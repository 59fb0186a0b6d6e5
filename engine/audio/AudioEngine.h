#pragma once
// The experimental audio engine: sounds played through OpenAL, each under an
// id. Every function is called on the engine thread; finish and preload
// callbacks run there too, at a frame after the event. Files are found
// through FileUtils' search paths. The output is opened, files are decoded
// and sounds are started in the background (AudioService): no call here
// waits for them, except lazyInit. A sound is INITIALIZING until its file is
// loaded, then PLAYING or PAUSED. A missing file, or one whose header shows
// no sound, is logged and gives INVALID_AUDIO_ID.
#include <functional>
#include <string>

#include "engine/audio/AudioProfiles.h"

namespace engine {
namespace experimental {

enum class AudioState { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;
    /// How many sounds may play at once unless setMaxAudioInstance says otherwise.
    static constexpr int DEFAULT_MAX_INSTANCES = 32;

    /// Opens the audio output and waits until it is open; false when there
    /// is no output at all. The first play or preload opens it without
    /// waiting.
    static bool lazyInit();
    /// Stops every sound (their finish callbacks dropped), forgets the
    /// decoded files, closes the output and resets the default profile.
    static void end();

    /// Plays a file; the sound's id, or INVALID_AUDIO_ID. A profile limits
    /// how many sounds of it play at once and how close together they start.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    /// 0 to 1.
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    /// Ends a sound without calling its finish callback.
    static void stop(int audioID);
    static void stopAll();
    /// A disabled engine stops every sound and plays none (play2d answers
    /// INVALID_AUDIO_ID) until it is enabled again. Enabled after end().
    static void setEnabled(bool enabled);
    static bool isEnabled();
    /// Seconds from the start of the sound; false for an unknown id or a
    /// time outside the sound.
    static bool setCurrentTime(int audioID, float seconds);
    static float getCurrentTime(int audioID);
    /// TIME_UNKNOWN for an unknown id or while the file loads.
    static float getDuration(int audioID);
    static AudioState getState(int audioID);

    /// Called once, with the id and the file path as given to play2d, when
    /// the sound has played to its end (not when it is stopped). A new
    /// callback replaces the sound's old one; for an unknown id the callback
    /// is dropped.
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    static int getMaxAudioInstance();
    /// False (and no change) outside 1 to 256.
    static bool setMaxAudioInstance(int maxInstances);
    static int getPlayingAudioCount();

    /// Decodes a file ahead of its first play; `callback` gets whether it
    /// loaded.
    static void preload(const std::string& filePath, const std::function<void(bool)>& callback = nullptr);
    /// Stops the file's sounds and forgets its decoded data.
    static void uncache(const std::string& filePath);
    static void uncacheAll();

    static AudioProfile* getDefaultProfile();
    /// The profile a sound was played with (the default one when none), or null.
    static AudioProfile* getProfile(int audioID);
    static AudioProfile* getProfile(const std::string& profileName);
};

}  // namespace experimental
}  // namespace engine

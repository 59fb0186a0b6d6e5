#pragma once
// The older audio interface, over the audio engine (AudioEngine.h): one
// background music at a time, and sound effects, each with a volume of its
// own group. Files are found through FileUtils' search paths. Engine thread
// only.
//
// The effects' pitch and pan are accepted and not applied: the audio engine
// plays every sound at its own pitch, in the middle.
#include <map>
#include <string>

namespace engine {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    /// Stops the music and the effects and forgets the instance.
    static void end();

    // The background music.
    void preloadBackgroundMusic(const std::string& filePath);
    /// Stops the music that played and plays this one.
    void playBackgroundMusic(const std::string& filePath, bool loop = false);
    /// With `releaseData` the music's decoded file is forgotten too.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Plays the music from its start again.
    void rewindBackgroundMusic();
    /// Whether music is about to play (never here: it plays at once).
    bool willPlayBackgroundMusic() const { return false; }
    /// Whether music is loading or playing (not paused, not ended).
    bool isBackgroundMusicPlaying() const;
    /// 0 to 1.
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // The effects.
    /// 0 to 1; applies to the effects playing too.
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);
    /// Plays an effect at the effects' volume times `gain`; its id, or -1
    /// when it cannot be played.
    int playEffect(const std::string& filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void pauseEffect(int soundId);
    void pauseAllEffects();
    void resumeEffect(int soundId);
    void resumeAllEffects();
    void stopEffect(int soundId);
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    /// Stops the file's effects and forgets its decoded data.
    void unloadEffect(const std::string& filePath);

private:
    SimpleAudioEngine() = default;
    /// Forgets effects that have ended.
    void dropEndedEffects();
    static float clampVolume(float volume);

    int _musicId = -1;
    std::string _musicPath;
    bool _musicLoop = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::map<int, float> _effects;  // playing effect -> its gain
};

}  // namespace engine

#pragma once
// One playing sound: an OpenAL source that plays the cache's buffer or, for a
// streamed file, buffers that its own decoder refills. Until the file is
// loaded the player only records what was asked of it (pause, loop, volume,
// position) and applies it when it starts.
//
// Not thread-safe by itself: the audio service serialises every call (the
// engine thread's and its own) under one mutex.
#include <AL/al.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/AudioCache.h"

namespace engine {
namespace experimental {

class AudioPlayer {
public:
    AudioPlayer(std::shared_ptr<AudioCache> cache, bool loop, float volume);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Starts the sound once its file is loaded; false when no source or
    /// stream could be had.
    bool start();
    bool isStarted() const { return _source != 0; }

    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void setLoop(bool loop);
    bool isLoop() const { return _loop; }
    void setVolume(float volume);
    float getVolume() const { return _volume; }
    /// Seconds from the start of the file; false when out of the sound.
    bool setTime(float seconds);
    float getTime() const;
    float getDuration() const;

    /// The service's turn: refills a stream and restarts a source that ran
    /// dry. True once the sound has played to its end.
    bool service();
    bool hasEnded() const { return _ended; }

private:
    struct Queued {
        ALuint buffer;
        int64_t firstFrame;  // counted from the start of the file, without wrapping
    };

    // The sound's own clock: how far it has played by the wall clock. The
    // output mixes a little ahead of what is heard, so a source may stop
    // before its last sound is out; its end is reported after both.
    double playedSeconds() const;
    void restartClock(double fromSeconds);
    bool heardToItsEnd() const;

    bool startStream();
    void fillStream();
    void unqueueProcessed();
    void rewindStream(int64_t frame);
    void applyStartTime();

    std::shared_ptr<AudioCache> _cache;
    bool _loop;
    float _volume;
    bool _paused = false;
    bool _ended = false;
    float _startTime = 0.0f;  // asked for before the start
    ALuint _source = 0;
    std::chrono::steady_clock::time_point _clockStart;
    double _clockOffset = 0.0;

    // Streaming only.
    std::unique_ptr<AudioDecoder> _decoder;
    std::vector<ALuint> _freeBuffers;
    std::deque<Queued> _queued;
    std::vector<int16_t> _scratch;
    int64_t _nextFrame = 0;  // the next frame to decode, without wrapping
    bool _streamDone = false;
};

}  // namespace experimental
}  // namespace engine

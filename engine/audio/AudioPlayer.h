#pragma once
// One playing sound on the audio thread: an OpenAL source that plays the
// cache's buffer or, for a streamed file, buffers that its own decoder
// refills. The engine thread never touches a player: it sends the audio
// service what a script asked (start, pause, loop, volume, a new position)
// and keeps its own record of the sound for the scripts to read.
#include <AL/al.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"

namespace engine {
namespace experimental {

/// How far a sound has played by the wall clock, from the point it was last
/// set to; it stands still while paused.
class PlayClock {
public:
    using Clock = std::chrono::steady_clock;

    double seconds() const {
        if (_paused) return _offset;
        return _offset + std::chrono::duration<double>(Clock::now() - _start).count();
    }
    void setTo(double seconds) {
        _offset = seconds;
        _start = Clock::now();
    }
    void pause() {
        if (_paused) return;
        _offset = seconds();
        _paused = true;
    }
    void resume() {
        if (!_paused) return;
        _paused = false;
        _start = Clock::now();
    }
    bool paused() const { return _paused; }

private:
    bool _paused = false;
    double _offset = 0.0;
    Clock::time_point _start = Clock::now();
};

/// What a player plays and how, as the engine thread knows it when the
/// sound's file is loaded.
struct PlaySpec {
    std::string fullPath;
    AudioFormat format;
    bool streamed = false;
    ALuint buffer = 0;  // the whole sound, unless streamed
    bool loop = false;
    float volume = 1.0f;  // 0 to 1
    bool paused = false;
    float startTime = 0.0f;  // seconds from the start of the sound
};

class AudioPlayer {
public:
    explicit AudioPlayer(const PlaySpec& spec);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Makes the source and starts it (unless paused); false when no source
    /// or stream could be had.
    bool start();

    void pause();
    void resume();
    void setLoop(bool loop);
    void setVolume(float volume);
    /// Plays on from `seconds`, a time within the sound.
    void seek(float seconds);

    /// The service's turn: refills a stream and restarts a source that ran
    /// dry. True once the sound has played to its end.
    bool service();
    bool hasEnded() const { return _ended; }

private:
    struct Queued {
        ALuint buffer;
        int64_t firstFrame;  // counted from the start of the file, without wrapping
    };

    // The output mixes a little ahead of what is heard, so a source may stop
    // before its last sound is out; its end is reported after both.
    bool heardToItsEnd() const;

    bool startStream();
    void fillStream();
    void unqueueProcessed();
    void rewindStream(int64_t frame);

    PlaySpec _spec;
    bool _ended = false;
    ALuint _source = 0;
    PlayClock _clock;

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

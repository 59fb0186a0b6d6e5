#pragma once
// One sound file as the audio engine keeps it: its format and, for a short
// sound, the whole decoded sound in one OpenAL buffer that every player of
// the file shares. A long sound is streamed: each player decodes it anew.
// Files are decoded by the loader's thread and put into their buffer by the
// audio thread (AudioService); the cache entry lives on the engine thread,
// which never calls OpenAL: a buffer it lets go goes back to the audio
// thread to be deleted.
#include <AL/al.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDecoder.h"

namespace engine {
namespace experimental {

class AudioCache {
public:
    /// Sounds longer than this are streamed.
    static constexpr double kStreamAboveSeconds = 10.0;

    enum class State { Loading, Ready, Failed };

    /// Takes a buffer the entry no longer needs (called from the destructor).
    using ReleaseBuffer = std::function<void(ALuint buffer)>;

    AudioCache(const std::string& fullPath, ReleaseBuffer release)
        : _fullPath(fullPath), _release(std::move(release)) {}
    ~AudioCache();
    AudioCache(const AudioCache&) = delete;
    AudioCache& operator=(const AudioCache&) = delete;

    const std::string& fullPath() const { return _fullPath; }
    State state() const { return _state; }
    const AudioFormat& format() const { return _format; }
    bool isStreamed() const { return _streamed; }
    /// The whole sound (0 for a streamed one).
    ALuint buffer() const { return _buffer; }

    /// Runs `callback` (true when the file loaded) once the entry is ready or
    /// failed; at once when it is already. Engine thread.
    void whenLoaded(const std::function<void(bool)>& callback);

    /// What the loader's thread found in the file.
    struct Decoded {
        bool ok = false;
        std::string error;
        AudioFormat format;
        bool streamed = false;
        std::vector<int16_t> samples;  // the whole sound unless streamed
    };
    /// What the audio thread made of a decoded file.
    struct Loaded {
        bool decoded = false;  // false: the file did not decode (`error` says why)
        bool ok = false;       // decoded and, unless streamed, in its buffer
        std::string error;
        AudioFormat format;
        bool streamed = false;
        ALuint buffer = 0;
    };
    /// Completes a Loading entry, which owns `loaded.buffer` from now on, and
    /// runs the waiting callbacks. Engine thread.
    void complete(const Loaded& loaded);

    /// Decodes a file as the loader does (any thread).
    static Decoded decode(const std::string& fullPath);
    /// Puts a short decoded sound into a new buffer (the audio thread, with
    /// the output open).
    static Loaded upload(Decoded& decoded);

private:
    std::string _fullPath;
    ReleaseBuffer _release;
    State _state = State::Loading;
    AudioFormat _format;
    bool _streamed = false;
    ALuint _buffer = 0;
    std::vector<std::function<void(bool)>> _waiting;
};

/// The thread that decodes files for the cache, one file at a time, and
/// hands each result to `deliver` (called on the loader's thread).
class AudioLoader {
public:
    using Deliver = std::function<void(const std::string& fullPath, std::shared_ptr<AudioCache::Decoded> decoded)>;

    explicit AudioLoader(Deliver deliver);
    /// Drops the files that wait and waits for the one being decoded.
    ~AudioLoader();
    AudioLoader(const AudioLoader&) = delete;
    AudioLoader& operator=(const AudioLoader&) = delete;

    void load(const std::string& fullPath);

private:
    void run();

    Deliver _deliver;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::string> _queue;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace experimental
}  // namespace engine

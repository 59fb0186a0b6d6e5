/*
 * Loading a sound file runs through three steps across threads. The loader's thread takes full
 * paths off a queue it shares with load under a mutex and decodes each with decode. It hands each
 * result to its deliver function, and upload puts a short sound into one OpenAL buffer. complete
 * then settles the entry and runs every callback that whenLoaded queued while it was Loading. The
 * destructor passes any owned buffer to the release function rather than deleting it here.
 */
#include "engine/audio/AudioCache.h"

namespace engine {
namespace experimental {

AudioCache::~AudioCache() {
    // A failed or streamed entry keeps buffer 0 and releases nothing.
    if (_buffer && _release) _release(_buffer);
}

void AudioCache::whenLoaded(const std::function<void(bool)>& callback) {
    if (_state == State::Loading) {
        _waiting.push_back(callback);
        return;
    }
    callback(_state == State::Ready);
}

void AudioCache::complete(const Loaded& loaded) {
    _format = loaded.format;
    _streamed = loaded.streamed;
    _buffer = loaded.buffer;
    _state = loaded.ok ? State::Ready : State::Failed;
    // A callback may play the file again, which adds to the list.
    std::vector<std::function<void(bool)>> waiting;
    // Moving the list out first keeps the loop off a vector that a callback could change while it
    // runs.
    waiting.swap(_waiting);
    for (auto& callback : waiting) callback(loaded.ok);
}

AudioCache::Loaded AudioCache::upload(Decoded& decoded) {
    Loaded loaded;
    loaded.decoded = decoded.ok;
    loaded.error = decoded.error;
    loaded.format = decoded.format;
    loaded.streamed = decoded.streamed;
    // A streamed file needs no buffer, and a failed decode leaves both decoded and ok false.
    if (!decoded.ok || decoded.streamed) {
        loaded.ok = decoded.ok;
        return loaded;
    }
    // Clears any earlier error so that the checks below see only these calls.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // Here decoded is true but ok stays false: the file read but could not be uploaded.
    if (alGetError() != AL_NO_ERROR) return loaded;
    // Any channel count but 2 is sent as 16-bit mono.
    ALenum format = decoded.format.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, decoded.samples.data(),
                 static_cast<ALsizei>(decoded.samples.size() * sizeof(int16_t)), decoded.format.sampleRate);
    // Frees the samples once OpenAL has had them, whether or not the upload succeeded.
    decoded.samples = std::vector<int16_t>();
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return loaded;
    }
    loaded.buffer = buffer;
    loaded.ok = true;
    return loaded;
}

AudioCache::Decoded AudioCache::decode(const std::string& fullPath) {
    Decoded decoded;
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(fullPath, &decoded.error);
    if (!decoder) return decoded;
    decoded.format = decoder->format();
    // Example: 529200 frames at 44100 Hz is 12 seconds, above 10, so no samples are read here.
    decoded.streamed = decoded.format.duration() > kStreamAboveSeconds;
    if (decoded.streamed) {
        decoded.ok = true;
        return decoded;
    }
    const int64_t frames = decoded.format.totalFrames;
    decoded.samples.resize(static_cast<size_t>(frames * decoded.format.channels));
    int64_t got = 0;
    while (got < frames) {
        // Each frame is channels samples, so frame got starts at got * channels.
        int64_t step = decoder->read(decoded.samples.data() + got * decoded.format.channels, frames - got);
        if (step <= 0) break;
        got += step;
    }
    // A header that promises no frames also ends here, since got stays 0.
    if (got == 0) {
        decoded.error = "the file holds no decodable sound";
        return decoded;
    }
    // A file shorter than its header says keeps what could be decoded.
    decoded.samples.resize(static_cast<size_t>(got * decoded.format.channels));
    decoded.format.totalFrames = got;
    decoded.ok = true;
    return decoded;
}

AudioLoader::AudioLoader(Deliver deliver) : _deliver(std::move(deliver)), _thread([this] { run(); }) {}

// Clearing the queue under the lock means only a file already being decoded is still delivered
// before join returns.
AudioLoader::~AudioLoader() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    _thread.join();
}

void AudioLoader::load(const std::string& fullPath) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(fullPath);
    }
    _wake.notify_one();
}

void AudioLoader::run() {
    for (;;) {
        std::string fullPath;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Checked before the queue, so a stop wins over any paths still waiting.
            if (_stopping) return;
            fullPath = _queue.front();
            _queue.pop_front();
        }
        // Decoding happens outside the lock, so load never waits on a file being decoded.
        auto decoded = std::make_shared<AudioCache::Decoded>(AudioCache::decode(fullPath));
        _deliver(fullPath, decoded);
    }
}

}  // namespace experimental
}  // namespace engine

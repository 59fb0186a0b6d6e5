#include "engine/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace experimental {

namespace {

const int kStreamBuffers = 4;
const int64_t kStreamBufferFrames = 8192;

ALint sourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

AudioPlayer::AudioPlayer(std::shared_ptr<AudioCache> cache, bool loop, float volume)
    : _cache(std::move(cache)), _loop(loop), _volume(std::min(std::max(volume, 0.0f), 1.0f)) {}

AudioPlayer::~AudioPlayer() {
    if (_source) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    for (const Queued& queued : _queued) _freeBuffers.push_back(queued.buffer);
    if (!_freeBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(_freeBuffers.size()), _freeBuffers.data());
}

bool AudioPlayer::start() {
    if (_source) return true;
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;
        return false;
    }
    alSourcef(_source, AL_GAIN, _volume);
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);  // a 2D sound: no position, no fading with distance
    if (_cache->isStreamed()) {
        if (!startStream()) return false;
    } else {
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(_cache->buffer()));
        alSourcei(_source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
        applyStartTime();
    }
    restartClock(_startTime);
    if (!_paused) alSourcePlay(_source);
    return alGetError() == AL_NO_ERROR;
}

double AudioPlayer::playedSeconds() const {
    if (_paused) return _clockOffset;
    return _clockOffset + std::chrono::duration<double>(std::chrono::steady_clock::now() - _clockStart).count();
}

void AudioPlayer::restartClock(double fromSeconds) {
    _clockOffset = fromSeconds;
    _clockStart = std::chrono::steady_clock::now();
}

bool AudioPlayer::heardToItsEnd() const { return playedSeconds() + 0.001 >= _cache->format().duration(); }

void AudioPlayer::applyStartTime() {
    if (_startTime > 0.0f) alSourcef(_source, AL_SEC_OFFSET, _startTime);
}

bool AudioPlayer::startStream() {
    std::string error;
    _decoder = AudioDecoder::open(_cache->fullPath(), &error);
    if (!_decoder) return false;
    _freeBuffers.resize(kStreamBuffers);
    alGenBuffers(kStreamBuffers, _freeBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        _freeBuffers.clear();
        return false;
    }
    _scratch.resize(static_cast<size_t>(kStreamBufferFrames * _decoder->format().channels));
    int64_t frame = static_cast<int64_t>(std::llround(_startTime * _decoder->format().sampleRate));
    if (frame > 0) _decoder->seek(frame);
    _nextFrame = frame;
    fillStream();
    return true;
}

// Queues decoded buffers until every buffer is queued or the file is done;
// a looping stream starts over at the end of the file.
void AudioPlayer::fillStream() {
    const AudioFormat& format = _decoder->format();
    const ALenum alFormat = format.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    while (!_freeBuffers.empty() && !_streamDone) {
        int64_t got = 0;
        bool rewound = false;
        while (got < kStreamBufferFrames) {
            int64_t step = _decoder->read(_scratch.data() + got * format.channels, kStreamBufferFrames - got);
            if (step > 0) {
                got += step;
                rewound = false;
                continue;
            }
            // The end of the file (twice in a row: nothing decodes at all).
            if (!_loop || rewound || !_decoder->seek(0)) {
                _streamDone = true;
                break;
            }
            rewound = true;
        }
        if (got == 0) break;
        ALuint buffer = _freeBuffers.back();
        _freeBuffers.pop_back();
        alBufferData(buffer, alFormat, _scratch.data(), static_cast<ALsizei>(got * format.channels * sizeof(int16_t)),
                     format.sampleRate);
        alSourceQueueBuffers(_source, 1, &buffer);
        _queued.push_back({buffer, _nextFrame});
        _nextFrame += got;
    }
}

void AudioPlayer::unqueueProcessed() {
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !_queued.empty(); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        _queued.pop_front();
        _freeBuffers.push_back(buffer);
    }
}

void AudioPlayer::rewindStream(int64_t frame) {
    alSourceStop(_source);
    unqueueProcessed();  // a stopped source has processed every buffer
    _decoder->seek(frame);
    _nextFrame = frame;
    _streamDone = false;
    fillStream();
    if (!_paused) alSourcePlay(_source);
}

bool AudioPlayer::service() {
    if (!_source || _ended || _paused) return _ended;
    if (_decoder) {
        unqueueProcessed();
        fillStream();
        if (sourceState(_source) == AL_STOPPED) {
            if (_queued.empty()) {
                _ended = heardToItsEnd();
            } else {
                alSourcePlay(_source);  // it ran dry before the next buffer came
            }
        }
        return _ended;
    }
    _ended = sourceState(_source) == AL_STOPPED && heardToItsEnd();
    return _ended;
}

void AudioPlayer::pause() {
    if (!_paused) _clockOffset = playedSeconds();
    _paused = true;
    if (_source) alSourcePause(_source);
}

void AudioPlayer::resume() {
    if (!_paused) return;
    _paused = false;
    restartClock(_clockOffset);
    if (_source && !_ended) alSourcePlay(_source);
}

void AudioPlayer::setLoop(bool loop) {
    _loop = loop;
    if (_source && !_decoder) alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioPlayer::setVolume(float volume) {
    _volume = std::min(std::max(volume, 0.0f), 1.0f);
    if (_source) alSourcef(_source, AL_GAIN, _volume);
}

float AudioPlayer::getDuration() const {
    return _cache->state() == AudioCache::State::Ready ? static_cast<float>(_cache->format().duration()) : -1.0f;
}

bool AudioPlayer::setTime(float seconds) {
    if (!(seconds >= 0.0f)) return false;
    if (_cache->state() == AudioCache::State::Ready && seconds >= getDuration()) return false;
    _ended = false;
    if (!_source) {
        _startTime = seconds;
        return true;
    }
    if (_paused) {
        _clockOffset = seconds;
    } else {
        restartClock(seconds);
    }
    if (_decoder) {
        rewindStream(static_cast<int64_t>(std::llround(seconds * _decoder->format().sampleRate)));
        return true;
    }
    alSourcef(_source, AL_SEC_OFFSET, seconds);
    // A sound that had just ended plays again from there.
    if (!_paused && sourceState(_source) == AL_STOPPED) alSourcePlay(_source);
    return true;
}

float AudioPlayer::getTime() const {
    if (!_source) return _startTime;
    if (!_decoder) {
        ALfloat seconds = 0.0f;
        alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (_queued.empty()) return 0.0f;
    ALint offset = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    const AudioFormat& format = _decoder->format();
    int64_t frame = (_queued.front().firstFrame + offset) % std::max<int64_t>(format.totalFrames, 1);
    return static_cast<float>(frame) / static_cast<float>(format.sampleRate);
}

}  // namespace experimental
}  // namespace engine

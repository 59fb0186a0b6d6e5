/*
 * Drives one sound's OpenAL source on the audio thread. start either attaches the whole-sound
 * buffer and lets OpenAL loop it, or opens a decoder and queues up to four buffers of decoded
 * frames. service, called repeatedly, recycles processed buffers, refills them, restarts a source
 * that ran dry and decides the end by the PlayClock as well as the source state. pause, resume and
 * seek keep the clock and the source in step.
 */
#include "engine/audio/AudioPlayer.h"

#include <cmath>

namespace engine {
namespace experimental {

namespace {

// A stream holds at most four buffers of 8192 frames; at 44100 Hz each is about 0.19 s, so about
// 0.74 s is queued ahead.
const int kStreamBuffers = 4;
const int64_t kStreamBufferFrames = 8192;

ALint sourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

AudioPlayer::AudioPlayer(const PlaySpec& spec) : _spec(spec) {
    // A spec that starts paused freezes the clock now, so start() makes the source and sets its
    // position but does not play it.
    if (_spec.paused) _clock.pause();
}

AudioPlayer::~AudioPlayer() {
    if (_source) {
        alSourceStop(_source);
        // The buffer is detached first; for a stream this also takes off the buffers still queued,
        // which are then deleted with the free ones.
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    // The cache's buffer of an unstreamed sound is never in these lists, so it is not deleted
    // here.
    for (const Queued& queued : _queued) _freeBuffers.push_back(queued.buffer);
    if (!_freeBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(_freeBuffers.size()), _freeBuffers.data());
}

bool AudioPlayer::start() {
    if (_source) return true;
    // Clears any earlier error so the check below sees only alGenSources'.
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;
        return false;
    }
    alSourcef(_source, AL_GAIN, _spec.volume);
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);  // a 2D sound: no position, no fading with distance
    if (_spec.streamed) {
        // On failure the source stays in _source and is deleted with the player.
        if (!startStream()) return false;
    } else {
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(_spec.buffer));
        alSourcei(_source, AL_LOOPING, _spec.loop ? AL_TRUE : AL_FALSE);
        if (_spec.startTime > 0.0f) alSourcef(_source, AL_SEC_OFFSET, _spec.startTime);
    }
    // The clock counts from the start time, so it reads as the position in the sound, which
    // heardToItsEnd compares with the duration.
    _clock.setTo(_spec.startTime);
    if (!_clock.paused()) alSourcePlay(_source);
    // Fails on any error since the clear above, from the gain, buffer, offset or play calls.
    return alGetError() == AL_NO_ERROR;
}

// Within 1 ms counts as the end: with a 2.0 s duration, a clock at 1.9995 gives 2.0005, which is
// past it.
bool AudioPlayer::heardToItsEnd() const { return _clock.seconds() + 0.001 >= _spec.format.duration(); }

bool AudioPlayer::startStream() {
    std::string error;
    _decoder = AudioDecoder::open(_spec.fullPath, &error);
    if (!_decoder) return false;
    _freeBuffers.resize(kStreamBuffers);
    alGenBuffers(kStreamBuffers, _freeBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        // Emptied so the destructor does not delete buffers that were never made.
        _freeBuffers.clear();
        return false;
    }
    // Room for one buffer of interleaved samples: 8192 frames × 2 channels = 16384 values for
    // stereo.
    _scratch.resize(static_cast<size_t>(kStreamBufferFrames * _decoder->format().channels));
    // Start time in frames, e.g. 1.5 s at 44100 Hz is frame 66150.
    int64_t frame = static_cast<int64_t>(std::llround(_spec.startTime * _decoder->format().sampleRate));
    if (frame > 0) _decoder->seek(frame);
    _nextFrame = frame;
    fillStream();
    return true;
}

// Queues decoded buffers until every buffer is queued or the file is done;
// a looping stream starts over at the end of the file.
void AudioPlayer::fillStream() {
    const AudioFormat& format = _decoder->format();
    // Any channel count other than 2 is handed to OpenAL as mono 16-bit.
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
            if (!_spec.loop || rewound || !_decoder->seek(0)) {
                _streamDone = true;
                break;
            }
            // The flag is cleared by any read that gets frames, so each pass over the file's end
            // gets one rewind.
            rewound = true;
        }
        // A short last buffer is still queued; with no frames at all the buffer stays free.
        if (got == 0) break;
        ALuint buffer = _freeBuffers.back();
        _freeBuffers.pop_back();
        // Bytes are frames × channels × 2, e.g. 8192 × 2 × 2 = 32768 for a full stereo buffer.
        alBufferData(buffer, alFormat, _scratch.data(), static_cast<ALsizei>(got * format.channels * sizeof(int16_t)),
                     format.sampleRate);
        alSourceQueueBuffers(_source, 1, &buffer);
        // _nextFrame keeps counting across rewinds, so firstFrame grows past the file's length on
        // a loop.
        _queued.push_back({buffer, _nextFrame});
        _nextFrame += got;
    }
}

void AudioPlayer::unqueueProcessed() {
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL returns processed buffers in queue order, so each one matches the front of _queued.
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
    if (!_clock.paused()) alSourcePlay(_source);
}

bool AudioPlayer::service() {
    // A paused player is never found ended here; an ended one keeps answering true.
    if (!_source || _ended || _clock.paused()) return _ended;
    if (_decoder) {
        unqueueProcessed();
        fillStream();
        if (sourceState(_source) == AL_STOPPED) {
            if (_queued.empty()) {
                // The stream is out of data; until the clock reaches the duration it stays not
                // ended and is checked again next time.
                _ended = heardToItsEnd();
            } else {
                alSourcePlay(_source);  // it ran dry before the next buffer came
            }
        }
        return _ended;
    }
    // A looping cached source never stops, so it never ends here.
    _ended = sourceState(_source) == AL_STOPPED && heardToItsEnd();
    return _ended;
}

void AudioPlayer::pause() {
    _clock.pause();
    if (_source) alSourcePause(_source);
}

void AudioPlayer::resume() {
    // Resuming a player that is not paused does nothing; an ended sound is not played again.
    if (!_clock.paused()) return;
    _clock.resume();
    if (_source && !_ended) alSourcePlay(_source);
}

void AudioPlayer::setLoop(bool loop) {
    _spec.loop = loop;
    // A stream reads _spec.loop at the next end of the file in fillStream; only a cached source
    // uses AL_LOOPING.
    if (_source && !_decoder) alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioPlayer::setVolume(float volume) {
    _spec.volume = volume;
    if (_source) alSourcef(_source, AL_GAIN, volume);
}

void AudioPlayer::seek(float seconds) {
    // Clearing _ended lets service report the end again after this new play.
    _ended = false;
    _clock.setTo(seconds);
    if (!_source) {
        // Before start() the new position is kept for start() to apply.
        _spec.startTime = seconds;
        return;
    }
    if (_decoder) {
        rewindStream(static_cast<int64_t>(std::llround(seconds * _decoder->format().sampleRate)));
        return;
    }
    alSourcef(_source, AL_SEC_OFFSET, seconds);
    // A sound that had just ended plays again from there.
    if (!_clock.paused() && sourceState(_source) == AL_STOPPED) alSourcePlay(_source);
}

}  // namespace experimental
}  // namespace engine

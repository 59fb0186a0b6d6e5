// WAV, OGG/Vorbis, FLAC and the other formats of libsndfile.
#include <sndfile.h>

#include "engine/audio/AudioDecoder.h"

namespace engine {
namespace experimental {

namespace {

class SndfileDecoder : public AudioDecoder {
public:
    // Copies the channel count, rate and length from sf_open, which openSndfileDecoder has already
    // checked.
    SndfileDecoder(SNDFILE* file, const SF_INFO& info) : _file(file) {
        _format.channels = info.channels;
        _format.sampleRate = info.samplerate;
        _format.totalFrames = info.frames;
    }
    // The decoder owns the SNDFILE and closes it exactly once, here.
    ~SndfileDecoder() override { sf_close(_file); }

    int64_t read(int16_t* out, int64_t frames) override {
        // sf_readf_short counts interleaved frames, not samples; it returns fewer frames near the
        // end, and zero or an error code is reported to the caller as 0.
        sf_count_t got = sf_readf_short(_file, out, frames);
        return got > 0 ? got : 0;
    }

    // sf_seek returns the resulting frame offset or -1, so the seek succeeds only if it landed
    // exactly on the requested frame.
    bool seek(int64_t frame) override { return sf_seek(_file, frame, SEEK_SET) == frame; }

private:
    SNDFILE* _file;
};

}  // namespace

std::unique_ptr<AudioDecoder> openSndfileDecoder(const std::string& fullPath, std::string* error) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(fullPath.c_str(), SFM_READ, &info);
    if (!file) {
        *error = sf_strerror(nullptr);
        return nullptr;
    }
    // Files with zero frames or more than two channels are rejected here, before any decoder is
    // made.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0) {
        *error = "no mono or stereo sound in the file";
        sf_close(file);
        return nullptr;
    }
    // Floating-point files are scaled into the 16-bit range, not clipped.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    return std::unique_ptr<AudioDecoder>(new SndfileDecoder(file, info));
}

}  // namespace experimental
}  // namespace engine

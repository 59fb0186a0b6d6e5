#pragma once
// Reads a sound file as 16-bit interleaved PCM, one or two channels. WAV,
// OGG/Vorbis, FLAC and the other formats of libsndfile go through
// SndfileDecoder, MP3 (by its extension) through Mpg123Decoder; a file that
// libsndfile refuses is tried as MP3 too.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
namespace experimental {

struct AudioFormat {
    int channels = 0;
    int sampleRate = 0;
    /// Frames (samples per channel) in the whole file.
    int64_t totalFrames = 0;

    double duration() const { return sampleRate > 0 ? static_cast<double>(totalFrames) / sampleRate : 0.0; }
};

class AudioDecoder {
public:
    /// A decoder at the start of the file, or null with `error` set when the
    /// file cannot be opened or holds no sound this engine can play.
    static std::unique_ptr<AudioDecoder> open(const std::string& fullPath, std::string* error);
    /// Whether the file holds a sound this engine can play, judged by its
    /// header (an MP3 file by its first frame, without walking the whole
    /// file for its exact length): cheap enough for the engine thread.
    /// `error` tells why not.
    static bool probe(const std::string& fullPath, std::string* error);

    virtual ~AudioDecoder() = default;

    const AudioFormat& format() const { return _format; }
    /// Decodes up to `frames` frames into `out` (frames * channels samples);
    /// the number decoded, 0 at the end of the file or on a decoding error.
    virtual int64_t read(int16_t* out, int64_t frames) = 0;
    /// Moves to `frame` (from the start); false when the file cannot seek there.
    virtual bool seek(int64_t frame) = 0;

protected:
    AudioFormat _format;
};

std::unique_ptr<AudioDecoder> openSndfileDecoder(const std::string& fullPath, std::string* error);
/// `exactLength`: read every frame header once, so that the length and
/// seeking are exact (a probe skips it).
std::unique_ptr<AudioDecoder> openMpg123Decoder(const std::string& fullPath, std::string* error,
                                                bool exactLength = true);

}  // namespace experimental
}  // namespace engine

// MP3 through libmpg123, with the encoder's delay and padding removed
// (gapless), so the length is that of the sound that was encoded.
#include <mpg123.h>

#include <mutex>

#include "engine/audio/AudioDecoder.h"

namespace engine {
namespace experimental {

namespace {

// mpg123_init runs once per process through call_once, even when several threads open decoders at
// the same moment; openMpg123Decoder calls this before it creates each handle.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

class Mpg123Decoder : public AudioDecoder {
public:
    // The decoder owns the handle: the destructor closes the open stream and then deletes the
    // handle, so nothing else may free it.
    explicit Mpg123Decoder(mpg123_handle* handle) : _handle(handle) {}
    ~Mpg123Decoder() override {
        mpg123_close(_handle);
        mpg123_delete(_handle);
    }

    bool start(const std::string& fullPath, std::string* error, bool exactLength) {
        // Gapless mode keeps the encoder's delay and padding out of both the decoded samples and
        // the reported length, and quiet mode stops the library printing messages of its own.
        mpg123_param(_handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
        // Only 16-bit output, at whatever rate the file has.
        mpg123_format_none(_handle);
        const long* rates = nullptr;
        size_t count = 0;
        // Allows signed 16-bit mono and stereo at each rate the library supports, so the open
        // stream keeps the file's own rate and has only the sample encoding chosen for it.
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i) mpg123_format(_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open(_handle, fullPath.c_str()) != MPG123_OK) return fail(error);
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(_handle, &rate, &channels, &encoding) != MPG123_OK) return fail(error);
        // Keep this format for the whole file.
        mpg123_format_none(_handle);
        mpg123_format(_handle, rate, channels, encoding);
        // The check comes after the format is fixed, so a rejected handle is still released by the
        // destructor once the caller drops the decoder.
        if (channels != 1 && channels != 2) {
            *error = "no sound in the file";
            return false;
        }
        _format.channels = channels;
        _format.sampleRate = static_cast<int>(rate);
        // Without exactLength, the scan over the whole file is skipped and totalFrames is left
        // unset here.
        if (!exactLength) return true;
        // Reads every frame header once, so the length and seeking are exact.
        if (mpg123_scan(_handle) != MPG123_OK) return fail(error);
        // The length counts samples per channel, which is the number of frames, with the gapless
        // trimming already applied.
        off_t length = mpg123_length(_handle);
        if (length <= 0) {
            *error = "no sound in the file";
            return false;
        }
        _format.totalFrames = length;
        return true;
    }

    int64_t read(int16_t* out, int64_t frames) override {
        // Bytes per interleaved frame, e.g. 4 for stereo, so a request for 1024 frames asks mpg123
        // for 4096 bytes.
        const size_t frameBytes = sizeof(int16_t) * _format.channels;
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        size_t wanted = static_cast<size_t>(frames) * frameBytes, total = 0;
        // mpg123_read can return fewer bytes than were asked for, so the loop keeps reading until
        // the buffer is full, the stream ends or an error occurs.
        while (total < wanted) {
            size_t done = 0;
            int result = mpg123_read(_handle, bytes + total, wanted - total, &done);
            total += done;
            if (result == MPG123_NEW_FORMAT) continue;  // same format, announced again
            if (result != MPG123_OK) break;              // the end, or damaged data
            if (done == 0) break;
        }
        // Whole frames only: for example, 4094 stereo bytes give 1023 frames.
        return static_cast<int64_t>(total / frameBytes);
    }

    // mpg123_seek returns the new offset in samples, or a negative code when it fails.
    bool seek(int64_t frame) override { return mpg123_seek(_handle, static_cast<off_t>(frame), SEEK_SET) >= 0; }

private:
    bool fail(std::string* error) {
        // This is the message for the handle's most recent error.
        const char* text = mpg123_strerror(_handle);
        *error = text ? text : "not an MPEG audio file";
        return false;
    }

    mpg123_handle* _handle;
};

}  // namespace

// On failure this returns null with *error set; if start fails, the unique_ptr deletes the
// decoder, which also closes and frees the handle.
std::unique_ptr<AudioDecoder> openMpg123Decoder(const std::string& fullPath, std::string* error, bool exactLength) {
    initLibrary();
    int result = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &result);
    if (!handle) {
        *error = mpg123_plain_strerror(result);
        return nullptr;
    }
    std::unique_ptr<Mpg123Decoder> decoder(new Mpg123Decoder(handle));
    if (!decoder->start(fullPath, error, exactLength)) return nullptr;
    return decoder;
}

}  // namespace experimental
}  // namespace engine

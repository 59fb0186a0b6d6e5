/*
 * Chooses a decoder for a file, first by its extension and then by trial. libsndfile is tried
 * before mpg123, and probe follows the same order as open without making mpg123 find the exact
 * length.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace experimental {

namespace {

// Case is folded, so "a.MP3" counts; only the text after the last dot is compared.
bool hasMp3Extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "mp3";
}

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& fullPath, std::string* error) {
    std::string ignored;
    // A null error pointer is allowed; messages then go to a local string.
    if (!error) error = &ignored;
    if (hasMp3Extension(fullPath)) return openMpg123Decoder(fullPath, error);
    if (auto decoder = openSndfileDecoder(fullPath, error)) return decoder;
    // An MP3 file under another name still plays.
    std::string mpegError;
    // The MP3 attempt's own message is dropped, so the caller sees libsndfile's.
    return openMpg123Decoder(fullPath, &mpegError);
}

bool AudioDecoder::probe(const std::string& fullPath, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    // Passing false reads only the first frame header, not the whole file.
    if (hasMp3Extension(fullPath)) return openMpg123Decoder(fullPath, error, false) != nullptr;
    if (openSndfileDecoder(fullPath, error)) return true;
    std::string mpegError;
    return openMpg123Decoder(fullPath, &mpegError, false) != nullptr;
}

}  // namespace experimental
}  // namespace engine

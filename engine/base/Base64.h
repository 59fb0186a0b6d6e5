#pragma once
// Base64 (RFC 4648, with padding) for bytes kept in text files.
#include <string>

namespace engine {

std::string base64Encode(const std::string& bytes);
/// The bytes of `text`; whitespace is skipped. False (and `bytes` empty)
/// when the text is not base64.
bool base64Decode(const std::string& text, std::string* bytes);
/// The same, empty for text that is not base64.
std::string base64Decode(const std::string& text);

}  // namespace engine

/*
 * Standard base64 with '+' and '/' and '=' padding. Encoding turns each three bytes into four
 * characters and pads the tail. Decoding gathers 6 bits per character and emits a byte whenever 8
 * bits are held.
 */
#include "engine/base/Base64.h"

#include <cctype>

namespace engine {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string base64Encode(const std::string& bytes) {
    std::string out;
    // Four characters for every started group of three bytes, so 5 bytes need 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned int v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                         static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over; for example, "Ma" encodes to "TWE=" and a single byte ends
    // in "==".
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned int v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool base64Decode(const std::string& text, std::string* bytes) {
    bytes->clear();
    unsigned int buffer = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : text) {
        // Whitespace, line breaks included, is skipped, so wrapped text decodes.
        if (std::isspace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = valueOf(c);
        // Any non-alphabet character, or a data character after '=', clears the output and fails.
        if (v < 0 || padding) {
            bytes->clear();
            return false;
        }
        // Only the low bits are ever read through the mask, so older bits shifted off the unsigned
        // buffer do no harm; "TWE=" yields 0x4D and 0x61, and the two spare bits are dropped.
        buffer = (buffer << 6) | static_cast<unsigned int>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes->push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return true;
}

// Invalid input gives an empty string, the same result as empty input.
std::string base64Decode(const std::string& text) {
    std::string bytes;
    base64Decode(text, &bytes);
    return bytes;
}

}  // namespace engine

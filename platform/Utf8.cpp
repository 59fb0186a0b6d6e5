/*
 * Encodes code points as UTF-8, and counts or trims UTF-8 text by telling lead bytes from
 * continuation bytes. No sequence is checked for validity, so any bytes are counted and cut by the
 * same rule.
 */
#include "platform/Utf8.h"

#include <algorithm>

namespace platform {

namespace {
// Continuation bytes are 10xxxxxx; every other byte begins a character.
bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
}  // namespace

std::string utf8FromCodepoint(unsigned int c) {
    std::string out;
    // Example: 0xE9 gives 0xC3 0xA9 and 0x20AC gives 0xE2 0x82 0xAC; above 0x10FFFF nothing is
    // appended.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) return out;
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::size_t removeLastUtf8Character(std::string& text) {
    std::size_t removed = 0;
    // Pops continuation bytes until a lead byte: "aé" loses 2 bytes, and empty text returns 0.
    while (!text.empty()) {
        const char byte = text.back();
        text.pop_back();
        ++removed;
        if (!continues(byte)) break;  // the lead byte ends the character
    }
    return removed;
}

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !continues(c); }));
}

}  // namespace platform

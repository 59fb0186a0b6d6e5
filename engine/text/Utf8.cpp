/*
 * Converts between UTF-8 bytes and UTF-32 characters, putting U+FFFD in place of malformed input
 * instead of failing. Decoding reads a lead byte, the length it announces, then continuation
 * bytes. A truncated or invalid sequence yields one replacement, and decoding resumes at the first
 * byte not taken, so no following character is lost. Encoding turns surrogates and values past
 * U+10FFFF into U+FFFD.
 */
#include "engine/text/Utf8.h"

#include <algorithm>

namespace engine {
namespace text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the sequence a lead byte starts, 0 for a byte that cannot
// start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads from 0xF5 up only values
    // past U+10FFFF, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Overlong forms, surrogates and values past U+10FFFF are refused as a whole.
bool isValidScalar(char32_t c, int length) {
    // Indexed by length: a three-byte sequence that decodes below 0x800 is overlong and refused.
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= kSmallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::u32string utf8ToUtf32(const std::string& utf8) {
    std::u32string out;
    utf8ToUtf32(utf8, &out);
    return out;
}

void utf8ToUtf32(const std::string& utf8, std::u32string* into) {
    std::u32string& out = *into;
    out.clear();
    // Each character takes at least one byte, so the output never holds more characters than the
    // input has bytes.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = sequenceLength(lead);
        // A stray continuation byte or an invalid lead gives one replacement per byte.
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead: 0x7F >> 2 = 0x1F for a 110xxxxx lead, 0x0F for
        // three-byte leads and 0x07 for four-byte leads.
        char32_t c = lead & (0x7F >> length);
        int taken = 1;
        // Stops at the end of input or at a byte that is not a continuation, which is then read as
        // the next lead.
        while (taken < length && i + taken < n && isContinuation(static_cast<unsigned char>(utf8[i + taken]))) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
            ++taken;
        }
        // E4 B8 41 takes only two bytes of three, so it gives one U+FFFD followed by 'A'.
        out.push_back(taken == length && isValidScalar(c, length) ? c : kReplacement);
        i += taken;
    }
}

std::string utf32ToUtf8(const std::u32string& text, size_t begin, size_t end) {
    std::string out;
    // end is clamped to the text; a begin at or past end gives an empty string.
    end = std::min(end, text.size());
    for (size_t i = begin; i < end; ++i) {
        char32_t c = text[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 encodes as 0xC3 0xA9: 0xC0 | 0x03, then 0x80 | 0x29.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace text
}  // namespace engine

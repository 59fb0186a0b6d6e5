#pragma once
// UTF-8 text as code points, and the character classes that line breaking
// needs.
#include <string>

namespace engine {
namespace text {

/// Decodes UTF-8; each malformed or truncated sequence becomes one U+FFFD, so
/// a damaged string still shows where it went wrong instead of vanishing.
std::u32string utf8ToUtf32(const std::string& utf8);
/// The same into a string whose storage is reused.
void utf8ToUtf32(const std::string& utf8, std::u32string* into);
/// Encodes code points [begin, end) of `text` as UTF-8 (a code point no
/// character can have becomes U+FFFD).
std::string utf32ToUtf8(const std::u32string& text, size_t begin = 0, size_t end = std::u32string::npos);

/// Ideographs, kana, hangul and their punctuation: a line may break before
/// and after each of them without a space.
inline bool isCJK(char32_t c) {
    if (c < 0x1100) return false;  // most text: asked of every character laid out
    return (c <= 0x11FF) ||                     // hangul jamo
           (c >= 0x2E80 && c <= 0x2FDF) ||    // radicals
           (c >= 0x3000 && c <= 0x303F) ||    // CJK punctuation
           (c >= 0x3040 && c <= 0x30FF) ||    // kana
           (c >= 0x3100 && c <= 0x31FF) ||    // bopomofo, kana extensions
           (c >= 0x3400 && c <= 0x4DBF) ||    // ideographs extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||    // unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||    // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
           (c >= 0x20000 && c <= 0x2FA1F);   // supplementary ideographs
}
/// Space-like characters at which a line may break (the space itself is
/// dropped from the end of a broken line).
inline bool isBreakingSpace(char32_t c) {
    if (c < 0x80) return c == U' ' || c == U'\t';
    return c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007);
}
/// Characters that begin a new line.
inline bool isLineFeed(char32_t c) { return c == U'\n'; }

}  // namespace text
}  // namespace engine

#pragma once
// UTF-8 text as code points, and the character classes that line breaking
// needs.
#include <string>

namespace engine {
namespace text {

/// Decodes UTF-8; each malformed or truncated sequence becomes one U+FFFD, so
/// a damaged string still shows where it went wrong instead of vanishing.
std::u32string utf8ToUtf32(const std::string& utf8);

/// Ideographs, kana, hangul and their punctuation: a line may break before
/// and after each of them without a space.
bool isCJK(char32_t c);
/// Space-like characters at which a line may break (the space itself is
/// dropped from the end of a broken line).
bool isBreakingSpace(char32_t c);
/// Characters that begin a new line.
inline bool isLineFeed(char32_t c) { return c == U'\n'; }

}  // namespace text
}  // namespace engine

#pragma once
// UTF-8 text a character at a time: what typed keys become (the engine's
// text input, the edit field of the dialogs) and how a backspace takes the
// last character back.
#include <cstddef>
#include <string>

namespace platform {

/// UTF-8 of one code point (empty past Unicode or for a surrogate).
std::string utf8FromCodepoint(unsigned int codepoint);
/// Cuts the last UTF-8 character off `text`; the number of bytes removed.
std::size_t removeLastUtf8Character(std::string& text);
/// The number of UTF-8 characters in `text`.
std::size_t utf8Length(const std::string& text);

}  // namespace platform

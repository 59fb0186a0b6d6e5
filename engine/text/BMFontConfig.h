#pragma once
// The description of a bitmap font in the text form of a .fnt file: line
// metrics, page images, the rectangle and offsets of each character, and
// kerning pairs.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace text {

struct BMFontChar {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;  // from the pen to the image's left edge
    int yOffset = 0;  // from the line's top to the image's top edge
    int xAdvance = 0;
    int page = 0;
};

struct BMFontConfig {
    /// The size the font was drawn at ("info size"; 0 when not given).
    int fontSize = 0;
    int lineHeight = 0;
    int base = 0;  // from the line's top down to the baseline
    /// Page image files, in page-id order, as the file names them.
    std::vector<std::string> pageFiles;
    std::unordered_map<char32_t, BMFontChar> chars;
    /// Advance adjustment of a pair: (first << 32 | second) -> pixels.
    std::unordered_map<uint64_t, int> kernings;

    int kerning(char32_t first, char32_t second) const;
};

/// Reads the text form; false with `error` set when the text is not a usable
/// bitmap font (no line height, no page, a character on a page that is not
/// declared, the binary form).
bool parseBMFont(const std::string& contents, BMFontConfig* config, std::string* error);

}  // namespace text
}  // namespace engine

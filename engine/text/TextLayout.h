#pragma once
// Lines of shaped text in a box: line feeds, word wrap at a width (between
// words, and between Chinese, Japanese and Korean characters, which need no
// space), line height, and horizontal and vertical alignment. Positions are
// in pixels from the box's top-left corner, y down.
#include <string>
#include <vector>

#include "engine/base/TextAlignment.h"
#include "engine/text/LabelFont.h"

namespace engine {
namespace text {

struct LayoutOptions {
    /// Lines longer than this wrap; 0: only line feeds break lines.
    float maxLineWidth = 0.0f;
    /// A box of this size holds the text; a zero side takes the text's size.
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    /// Distance between baselines; 0: the font's own.
    float lineHeight = 0.0f;
    /// Space added between two lines, on top of the line height.
    float lineSpacing = 0.0f;
    /// Space added after each character (letter spacing; may be negative).
    float letterSpacing = 0.0f;
    /// A wrapped line may break between any two characters, not only
    /// between words.
    bool breakAnywhere = false;
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
};

/// A glyph with the pen position it is drawn at (x, and the y of its
/// line's baseline).
struct PlacedGlyph {
    ShapedGlyph glyph;
    float penX = 0.0f;
    float baselineY = 0.0f;
};

struct TextLine {
    float width = 0.0f;  // without the spaces at its end
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    /// The box: the options' sides where given, else the text's extent.
    float width = 0.0f;
    float height = 0.0f;
    /// The text's own extent: its widest line and its lines' height.
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    /// Whether a word longer than the line had to be cut.
    bool cutWords = false;
    /// From the box's top down to the first line's baseline.
    float firstBaseline = 0.0f;
    /// The distance between two baselines.
    float lineAdvance = 0.0f;
};

/// Whether a wrapped line may break between these two characters: after
/// spaces, between Chinese, Japanese and Korean characters (not before
/// closing or after opening punctuation), or anywhere when `anywhere`; never
/// before a space.
bool canBreakBetween(char32_t before, char32_t after, bool anywhere);

TextLayout layoutText(LabelFont& font, const std::u32string& text, const LayoutOptions& options);
/// The same into a layout whose storage is reused (a label laid out again).
void layoutText(LabelFont& font, const std::u32string& text, const LayoutOptions& options, TextLayout* into);

}  // namespace text
}  // namespace engine

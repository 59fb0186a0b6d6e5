#pragma once
// What the text layout needs of a font, whatever kind it is (an outline font
// shaped with HarfBuzz, a bitmap font, a char map): glyphs for a run of
// text, line metrics, and the image of each glyph.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/TextPage.h"

namespace engine {
namespace text {

/// One glyph of shaped text, in pixels.
struct ShapedGlyph {
    /// Index of the first character (code point) of the text it draws.
    uint32_t cluster = 0;
    float advance = 0.0f;
    /// Shift from the pen (y up).
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    /// Which glyph of which source, as the font understands them.
    void* source = nullptr;
    uint32_t index = 0;
};

class LabelFont {
public:
    virtual ~LabelFont() = default;

    /// Appends the glyphs of text[begin, end) (one line, no line feeds), in
    /// visual order from left to right.
    virtual void shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) = 0;
    /// The font's own distance between baselines.
    virtual float lineHeight() const = 0;
    /// From the top of a line down to its baseline.
    virtual float ascender() const = 0;
    /// The image of a shaped glyph in a style; null when it draws nothing.
    virtual const GlyphImage* image(const ShapedGlyph& glyph, const GlyphStyle& style) = 0;
    /// Whether outline and glow styles give images of their own (bitmap
    /// fonts only have the pictures they were drawn with).
    virtual bool hasEffects() const { return false; }
    /// How many pixels wider each character of bold text draws: fonts with
    /// effects thicken their glyphs (GlyphStyle::bold), the others are drawn
    /// twice, a pixel apart.
    virtual float boldWidening() const { return 1.0f; }
};

}  // namespace text
}  // namespace engine

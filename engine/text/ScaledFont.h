#pragma once
// A label font at another size than its own: bitmap fonts and char maps
// drawn at a chosen size, or shrunk to fit a box. Advances, offsets and line
// metrics are scaled; the pictures are the font's own, which the label
// draws scaled by the same factor.
#include <memory>

#include "engine/text/LabelFont.h"

namespace engine {
namespace text {

class ScaledFont : public LabelFont {
public:
    ScaledFont(std::shared_ptr<LabelFont> font, float scale) : _font(std::move(font)), _scale(scale) {}

    void shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) override {
        const size_t first = out->size();
        _font->shape(text, begin, end, out);
        for (size_t g = first; g < out->size(); ++g) {
            ShapedGlyph& glyph = (*out)[g];
            glyph.advance *= _scale;
            glyph.offsetX *= _scale;
            glyph.offsetY *= _scale;
        }
    }
    float lineHeight() const override { return _font->lineHeight() * _scale; }
    float ascender() const override { return _font->ascender() * _scale; }
    const GlyphImage* image(const ShapedGlyph& glyph, const GlyphStyle& style) override {
        return _font->image(glyph, style);
    }
    bool hasEffects() const override { return _font->hasEffects(); }
    float boldWidening() const override { return _font->boldWidening(); }

private:
    std::shared_ptr<LabelFont> _font;
    float _scale;
};

}  // namespace text
}  // namespace engine

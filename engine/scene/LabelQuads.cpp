// What a label draws: one rectangle of a text page for each glyph of each
// layer, placed in the label's space.
#include <algorithm>
#include <cmath>

#include "engine/scene/Label.h"
#include "engine/text/LabelFont.h"

namespace engine {

namespace {

// The glow reaches about an eighth of a line beyond each glyph.
int glowRadiusFor(float lineHeight) { return std::max(2, static_cast<int>(std::lround(lineHeight / 8.0f))); }

}  // namespace

const std::vector<LabelQuad>& Label::getQuads() {
    if (_quadsDirty) rebuildQuads();
    return _quads;
}

void Label::appendGlyphQuads(const text::PlacedGlyph& placed, const text::GlyphStyle& style, const Vec2& shift,
                             const Color4B& color, float margin) {
    const text::GlyphImage* image = _font->image(placed.glyph, style);
    if (!image) return;
    // Whole pixels keep the glyphs as sharp as they were rasterised.
    const float left = std::round(margin + placed.penX + placed.glyph.offsetX + image->left);
    const float top = std::round(margin + placed.baselineY - placed.glyph.offsetY - image->top);
    const auto width = static_cast<float>(image->rect.width);
    const auto height = static_cast<float>(image->rect.height);
    const Rect destination(left + shift.x, _contentSize.height - top - height + shift.y, width, height);
    _quads.push_back({image->rect, destination, color});
}

void Label::rebuildQuads() {
    _quadsDirty = false;
    _quads.clear();
    if (!_font) return;
    const bool effects = _font->hasEffects();
    const text::GlyphStyle fill;
    const text::GlyphStyle outline{text::GlyphEffect::OUTLINE, _outlineSize};
    const text::GlyphStyle glow{text::GlyphEffect::GLOW, glowRadiusFor(_font->lineHeight())};
    const bool drawOutline = effects && _outlineSize > 0;
    const bool drawGlow = effects && _glowEnabled;
    // Bitmap fonts and char maps keep the colours of their pictures.
    const Color4B fillColor = effects ? _textColor : Color4B::WHITE;
    const auto& glyphs = _layout.glyphs;
    const float margin = outlineMargin();
    _quads.reserve(glyphs.size() * (1 + drawOutline + drawGlow + _shadowEnabled));

    if (_shadowEnabled) {
        const Vec2 shift(_shadowOffset.width, _shadowOffset.height);
        for (const auto& placed : glyphs) appendGlyphQuads(placed, drawOutline ? outline : fill, shift, _shadowColor, margin);
    }
    if (drawGlow)
        for (const auto& placed : glyphs) appendGlyphQuads(placed, glow, Vec2(), _effectColor, margin);
    if (drawOutline)
        for (const auto& placed : glyphs) appendGlyphQuads(placed, outline, Vec2(), _effectColor, margin);
    for (const auto& placed : glyphs) appendGlyphQuads(placed, fill, Vec2(), fillColor, margin);
}

}  // namespace engine

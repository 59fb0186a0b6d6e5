// What a label draws: one rectangle of a text page for each glyph of each
// layer, placed in the label's space, the lines under and through the text,
// cut at the box when the overflow clamps, less the characters that letters
// draw.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/scene/Label.h"
#include "engine/scene/LabelLetter.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/LabelFont.h"

namespace engine {

namespace {

// The glow reaches about an eighth of a line beyond each glyph.
int glowRadiusFor(float lineHeight) { return std::max(2, static_cast<int>(std::lround(lineHeight / 8.0f))); }

// The middle of a solid block of the glyph atlas: stretched, it draws a
// rectangle of ink (underlines, strikethroughs) with the glyphs' texture.
const text::PageRect& solidInk() {
    static const text::PageRect cell = [] {
        unsigned char block[4 * 4];
        std::memset(block, 255, sizeof block);
        text::PageRect rect = text::GlyphAtlas::shared().add(block, 4, 4, 4);
        // Sampling stays inside the block however far the middle is stretched.
        rect.x += 1;
        rect.y += 1;
        rect.width = rect.height = 2;
        return rect;
    }();
    return cell;
}

// The part of `quad` inside `box`; false when nothing is left.
bool clip(LabelQuad* quad, const Rect& box) {
    Rect& d = quad->destination;
    const float left = std::max(d.getMinX(), box.getMinX()), right = std::min(d.getMaxX(), box.getMaxX());
    const float bottom = std::max(d.getMinY(), box.getMinY()), top = std::min(d.getMaxY(), box.getMaxY());
    if (right - left < 0.5f || top - bottom < 0.5f) return false;
    text::PageRect& s = quad->source;
    const float scaleX = static_cast<float>(s.width) / d.size.width;
    const float scaleY = static_cast<float>(s.height) / d.size.height;
    // Pages count rows from the top, the label's space from the bottom.
    const int cutLeft = static_cast<int>(std::lround((left - d.getMinX()) * scaleX));
    const int cutTop = static_cast<int>(std::lround((d.getMaxY() - top) * scaleY));
    const int width = std::max(1, static_cast<int>(std::lround((right - left) * scaleX)));
    const int height = std::max(1, static_cast<int>(std::lround((top - bottom) * scaleY)));
    s.x += cutLeft;
    s.y += cutTop;
    s.width = std::min(width, s.width - cutLeft);
    s.height = std::min(height, s.height - cutTop);
    d = Rect(left, bottom, right - left, top - bottom);
    return s.width > 0 && s.height > 0;
}

}  // namespace

const std::vector<LabelQuad>& Label::getQuads() {
    if (_quadsDirty) rebuildQuads();
    return _quads;
}

void Label::appendGlyphQuads(size_t glyphIndex, const text::GlyphStyle& style, const Vec2& shift,
                             const Color4B& color, float margin) {
    const text::PlacedGlyph& placed = _layout.glyphs[glyphIndex];
    const text::GlyphImage* image = _render.font->image(placed.glyph, style);
    if (!image) return;
    const float scale = _render.glyphScale;
    // Whole pixels keep the glyphs as sharp as they were rasterised.
    const float baselineY = margin + placed.baselineY - _inkShift;
    const float left = std::round(margin + placed.penX + placed.glyph.offsetX + image->left * scale);
    const float top = std::round(baselineY - placed.glyph.offsetY - image->top * scale);
    const float width = static_cast<float>(image->rect.width) * scale;
    const float height = static_cast<float>(image->rect.height) * scale;
    LabelQuad quad;
    quad.source = image->rect;
    quad.destination = Rect(left + shift.x, _contentSize.height - top - height + shift.y, width, height);
    quad.color = color;
    quad.baseline = _contentSize.height - baselineY + shift.y;
    quad.slanted = _italics;
    quad.glyph = static_cast<int>(glyphIndex);
    _quads.push_back(quad);
    if (_bold && !_render.font->hasEffects()) {
        // Fonts of pictures are made bold by drawing each picture twice.
        quad.destination.origin.x += _render.font->boldWidening();
        _quads.push_back(quad);
    }
}

void Label::appendLineQuads(const Color4B& color, float margin) {
    const text::LabelFont& font = *_render.font;
    const float thickness = std::max(1.0f, std::round(font.lineHeight() / 16.0f));
    const float descent = font.lineHeight() - font.ascender();
    // Below the baseline by a third of the descent; through the middle of the small letters.
    const float underlineTop = std::max(1.0f, std::round(descent / 3.0f));
    const float strikeTop = -std::round(font.ascender() * 0.3f + thickness / 2.0f);
    for (const text::TextLine& line : _layout.lines) {
        if (line.glyphCount == 0 || line.width <= 0.0f) continue;
        const text::PlacedGlyph& first = _layout.glyphs[line.firstGlyph];
        const float left = std::round(margin + first.penX);
        const float baselineY = std::round(margin + first.baselineY - _inkShift);
        for (int kind = 0; kind < 2; ++kind) {
            if (!(kind == 0 ? _underline : _strikethrough)) continue;
            const float top = baselineY + (kind == 0 ? underlineTop : strikeTop);
            LabelQuad quad;
            quad.source = solidInk();
            quad.destination = Rect(left, _contentSize.height - top - thickness, std::round(line.width), thickness);
            quad.color = color;
            quad.baseline = _contentSize.height - baselineY;
            _quads.push_back(quad);
        }
    }
}

void Label::rebuildQuads() {
    _quadsDirty = false;
    _batch.invalidate();
    _quads.clear();
    if (!_render.font) {
        for (auto& entry : _letters) entry.second->showNothing();
        return;
    }
    const bool effects = _render.font->hasEffects();
    const bool bold = _bold && effects;
    const text::GlyphStyle fill{text::GlyphEffect::FILL, 0, bold};
    const text::GlyphStyle outline{text::GlyphEffect::OUTLINE, _outlineSize, bold};
    const text::GlyphStyle glow{text::GlyphEffect::GLOW, glowRadiusFor(_render.font->lineHeight()), bold};
    const bool drawOutline = effects && _outlineSize > 0;
    const bool drawGlow = effects && _glowEnabled;
    // Bitmap fonts and char maps keep the colours of their pictures.
    const Color4B fillColor = effects ? _textColor : Color4B::WHITE;
    const size_t glyphs = _layout.glyphs.size();
    const float margin = outlineMargin();
    _quads.reserve(glyphs * (1 + drawOutline + drawGlow + _shadowEnabled) + 2 * _layout.lines.size());

    if (_shadowEnabled) {
        const Vec2 shift(_shadowOffset.width, _shadowOffset.height);
        for (size_t g = 0; g < glyphs; ++g) appendGlyphQuads(g, drawOutline ? outline : fill, shift, _shadowColor, margin);
    }
    if (drawGlow)
        for (size_t g = 0; g < glyphs; ++g) appendGlyphQuads(g, glow, Vec2(), _effectColor, margin);
    if (drawOutline)
        for (size_t g = 0; g < glyphs; ++g) appendGlyphQuads(g, outline, Vec2(), _effectColor, margin);
    for (size_t g = 0; g < glyphs; ++g) appendGlyphQuads(g, fill, Vec2(), fillColor, margin);
    if (_underline || _strikethrough) appendLineQuads(fillColor, margin);
    if (_overflow == Overflow::CLAMP && (_dimensions.width > 0.0f || _dimensions.height > 0.0f)) clampQuads();
    handQuadsToLetters();
}

// Text outside the box is cut off at its edges.
void Label::clampQuads() {
    const Rect box(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    _quads.erase(std::remove_if(_quads.begin(), _quads.end(), [&](LabelQuad& q) { return !clip(&q, box); }),
                 _quads.end());
}

// Each letter takes the rectangles of the first glyph of its character,
// which the label then no longer draws.
void Label::handQuadsToLetters() {
    if (_letters.empty()) return;
    std::map<int, int> glyphOfLetter;
    for (size_t g = 0; g < _layout.glyphs.size(); ++g) {
        const int cluster = static_cast<int>(_layout.glyphs[g].glyph.cluster);
        if (_letters.count(cluster) && !glyphOfLetter.count(cluster)) glyphOfLetter[cluster] = static_cast<int>(g);
    }
    std::vector<bool> taken(_layout.glyphs.size(), false);
    for (auto& entry : _letters) {
        auto found = glyphOfLetter.find(entry.first);
        std::vector<LabelQuad> quads;
        if (found != glyphOfLetter.end()) {
            for (const LabelQuad& q : _quads)
                if (q.glyph == found->second) quads.push_back(q);
            taken[static_cast<size_t>(found->second)] = true;
        }
        // The fill is drawn last; the letter's box is its rectangle.
        if (quads.empty()) entry.second->showNothing();
        else entry.second->show(quads, quads.back().destination, _blendFunc);
    }
    _quads.erase(std::remove_if(_quads.begin(), _quads.end(),
                                [&](const LabelQuad& q) { return q.glyph >= 0 && taken[static_cast<size_t>(q.glyph)]; }),
                 _quads.end());
}

}  // namespace engine

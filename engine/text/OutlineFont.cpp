#include "engine/text/OutlineFont.h"

#include <hb.h>

#include <map>

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace text {

std::shared_ptr<OutlineFont> OutlineFont::create(const FontFileRef& file, float pixelSize) {
    FontFace* face = file.valid() ? FontFace::get(file.path, file.index, pixelSize) : nullptr;
    if (!face) return nullptr;
    static std::map<FontFace*, std::shared_ptr<OutlineFont>> fonts;
    std::shared_ptr<OutlineFont>& font = fonts[face];
    if (!font) font.reset(new OutlineFont(face, pixelSize));
    return font;
}

OutlineFont::OutlineFont(FontFace* primary, float pixelSize)
    : _primary(primary), _pixelSize(pixelSize), _buffer(hb_buffer_create()) {}

OutlineFont::~OutlineFont() { hb_buffer_destroy(_buffer); }

FontFace* OutlineFont::faceFor(char32_t c) {
    // Controls and spaces take the primary's metrics whether it maps them or not.
    if (c < 0x20 || isBreakingSpace(c) || _primary->glyphIndex(c) != 0) return _primary;
    for (FontFace* face : _fallbacks)
        if (face->glyphIndex(c) != 0) return face;
    FontFileRef file = findFontWithCharacter(c);
    FontFace* face = file.valid() ? FontFace::get(file.path, file.index, _pixelSize) : nullptr;
    if (!face || face->glyphIndex(c) == 0) return _primary;
    _fallbacks.push_back(face);
    return face;
}

void OutlineFont::shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) {
    size_t runStart = begin;
    FontFace* runFace = nullptr;
    for (size_t i = begin; i < end; ++i) {
        FontFace* face = faceFor(text[i]);
        if (face != runFace && runFace) {
            shapeRun(text, runStart, i, runFace, out);
            runStart = i;
        }
        runFace = face;
    }
    if (runFace) shapeRun(text, runStart, end, runFace, out);
}

void OutlineFont::shapeRun(const std::u32string& text, size_t begin, size_t end, FontFace* face,
                           std::vector<ShapedGlyph>* out) {
    hb_buffer_clear_contents(_buffer);
    // The whole text goes in as context so that joining and kerning see the
    // neighbours across a run's edges; clusters are indices into it.
    hb_buffer_add_utf32(_buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned int>(begin), static_cast<int>(end - begin));
    hb_buffer_guess_segment_properties(_buffer);
    // Lines are laid out left to right; right-to-left scripts are not broken
    // into lines by direction.
    hb_buffer_set_direction(_buffer, HB_DIRECTION_LTR);
    hb_shape(face->shaper(), _buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(_buffer, &count);
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        glyph.cluster = infos[i].cluster;
        glyph.advance = static_cast<float>(positions[i].x_advance) / 64.0f;
        glyph.offsetX = static_cast<float>(positions[i].x_offset) / 64.0f;
        glyph.offsetY = static_cast<float>(positions[i].y_offset) / 64.0f;
        glyph.source = face;
        glyph.index = infos[i].codepoint;
        out->push_back(glyph);
    }
}

const GlyphImage* OutlineFont::image(const ShapedGlyph& glyph, const GlyphStyle& style) {
    const GlyphImage& image = static_cast<FontFace*>(glyph.source)->glyph(glyph.index, style);
    return image.hasInk() ? &image : nullptr;
}

}  // namespace text
}  // namespace engine

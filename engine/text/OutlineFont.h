#pragma once
// A label font from an outline font file (TrueType, OpenType), shaped with
// HarfBuzz. Characters the font lacks are drawn from an installed font that
// has them (found through fontconfig), so Chinese text in a Latin font still
// shows. Engine thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/text/LabelFont.h"
#include "engine/text/SystemFonts.h"

typedef struct hb_buffer_t hb_buffer_t;

namespace engine {
namespace text {

class OutlineFont : public LabelFont {
public:
    /// The font of that file at that size, shared by every label that uses
    /// it; null (logged) when the font cannot be opened at that size.
    static std::shared_ptr<OutlineFont> create(const FontFileRef& file, float pixelSize);
    ~OutlineFont() override;

    void shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) override;
    float lineHeight() const override { return _primary->lineHeight(); }
    float ascender() const override { return _primary->ascender(); }
    const GlyphImage* image(const ShapedGlyph& glyph, const GlyphStyle& style) override;
    bool hasEffects() const override { return true; }

    FontFace* primary() const { return _primary; }

private:
    OutlineFont(FontFace* primary, float pixelSize);
    /// The face that draws `c`: the primary when it has the glyph, else a
    /// fallback; the primary (its missing-glyph box) when none has it.
    FontFace* faceFor(char32_t c);
    void shapeRun(const std::u32string& text, size_t begin, size_t end, FontFace* face, std::vector<ShapedGlyph>* out);

    FontFace* _primary;
    float _pixelSize;
    std::vector<FontFace*> _fallbacks;
    hb_buffer_t* _buffer;
};

}  // namespace text
}  // namespace engine

#pragma once
// One font of a TrueType/OpenType file at one pixel size, through FreeType,
// with its HarfBuzz font for shaping. Its glyphs are rasterised once per
// style into the shared glyph atlas and remembered, so text drawn again (a
// label rebuilt every frame) only looks its glyphs up. Faces are shared and
// kept for the life of the process. Engine thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Data.h"
#include "engine/text/TextPage.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace engine {
namespace text {

/// How a glyph is drawn: its own shape, the shape widened by `size` pixels
/// (the outline under the text), or the shape blurred over `size` pixels
/// (the glow under the text).
enum class GlyphEffect { FILL = 0, OUTLINE = 1, GLOW = 2 };

struct GlyphStyle {
    GlyphEffect effect = GlyphEffect::FILL;
    int size = 0;
    /// The glyph's strokes thickened (bold text); the effect then follows
    /// the thickened shape.
    bool bold = false;
};

class FontFace {
public:
    /// The face at index `index` of the font file `path` (found through
    /// FileUtils) at `pixelSize`; null, logged, when the file is missing or
    /// is not a font FreeType reads.
    static FontFace* get(const std::string& path, int index, float pixelSize);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// The glyph index of `c`; 0 when the font has no glyph for it.
    unsigned int glyphIndex(char32_t c) const;
    /// Distances from the baseline, in pixels: up to the top of the tallest
    /// glyphs, down (negative) to the bottom of the lowest.
    float ascender() const { return _ascender; }
    float descender() const { return _descender; }
    /// The font's own distance between baselines.
    float lineHeight() const { return _lineHeight; }
    /// How many pixels wider a bold glyph draws than the plain one.
    float boldWidening() const;
    hb_font_t* shaper() const { return _shaper; }
    const std::string& path() const { return _path; }

    /// The glyph's image in the atlas; an image without ink for glyphs that
    /// draw nothing (spaces) or that FreeType cannot load.
    const GlyphImage& glyph(unsigned int index, const GlyphStyle& style);

private:
    FontFace() = default;
    bool open(const std::string& path, int index, float pixelSize);
    GlyphImage rasterise(unsigned int index, const GlyphStyle& style);

    std::string _path;
    /// The file's bytes, shared by the faces of every size of it; FreeType
    /// reads the face from this memory while it lives.
    std::shared_ptr<Data> _fileData;
    FT_Face _face = nullptr;
    hb_font_t* _shaper = nullptr;
    float _ascender = 0.0f;
    float _descender = 0.0f;
    float _lineHeight = 0.0f;
    float _pixelSize = 0.0f;
    std::unordered_map<uint64_t, GlyphImage> _glyphs;
    // The plain glyphs by index, looked up for every glyph of every label
    // rebuilt (entries of _glyphs, which keeps them where they are).
    std::vector<const GlyphImage*> _fillGlyphs;
};

}  // namespace text
}  // namespace engine

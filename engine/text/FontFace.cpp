#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb-ft.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {
namespace text {

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) log("FontFace: FreeType cannot start");
        return made;
    }();
    return lib;
}

// A glyph's coverage, one byte a pixel, placed relative to the pen.
struct Coverage {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<unsigned char> pixels;
};

// Copies a FreeType bitmap as 8-bit coverage (one-bit bitmaps of bitmap
// fonts are widened first).
Coverage coverageOf(const FT_Bitmap& source, int left, int top) {
    Coverage out;
    out.left = left;
    out.top = top;
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const FT_Bitmap* bitmap = &source;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library(), &source, &gray, 1) != 0) return out;
        for (unsigned int i = 0; i < gray.rows * gray.width; ++i) gray.buffer[i] = gray.buffer[i] ? 255 : 0;
        bitmap = &gray;
    }
    out.width = static_cast<int>(bitmap->width);
    out.height = static_cast<int>(bitmap->rows);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row) {
        const unsigned char* src = bitmap->buffer + static_cast<ptrdiff_t>(row) * bitmap->pitch;
        std::copy(src, src + out.width, out.pixels.begin() + static_cast<ptrdiff_t>(row) * out.width);
    }
    FT_Bitmap_Done(library(), &gray);
    return out;
}

// One pass of a box blur of radius r along rows (step 1) or columns.
void boxBlur(std::vector<float>& values, int width, int height, int radius, bool alongRows) {
    std::vector<float> line(alongRows ? width : height);
    const int lines = alongRows ? height : width;
    const int length = static_cast<int>(line.size());
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& { return alongRows ? values[l * width + i] : values[i * width + l]; };
        for (int i = 0; i < length; ++i) {
            float sum = 0.0f;
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) sum += at(k);
            line[i] = sum / static_cast<float>(2 * radius + 1);
        }
        for (int i = 0; i < length; ++i) at(i) = line[i];
    }
}

// The glow under a glyph: its coverage spread over `radius` pixels, brighter
// than a plain blur so that it reads as light rather than as a smudge.
Coverage glowOf(const Coverage& fill, int radius) {
    Coverage out;
    out.width = fill.width + 2 * radius;
    out.height = fill.height + 2 * radius;
    out.left = fill.left - radius;
    out.top = fill.top + radius;
    std::vector<float> values(static_cast<size_t>(out.width) * out.height, 0.0f);
    for (int row = 0; row < fill.height; ++row)
        for (int col = 0; col < fill.width; ++col)
            values[(row + radius) * out.width + col + radius] = fill.pixels[row * fill.width + col];
    const int passRadius = std::max(1, radius / 2);
    for (int pass = 0; pass < 2; ++pass) {
        boxBlur(values, out.width, out.height, passRadius, true);
        boxBlur(values, out.width, out.height, passRadius, false);
    }
    out.pixels.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) out.pixels[i] = static_cast<unsigned char>(std::min(255.0f, values[i] * 2.0f));
    return out;
}

// The glyph in FreeType's slot widened by `size` pixels all round: the
// outside border of its stroke, filled.
Coverage outlineOf(FT_GlyphSlot slot, int size) {
    Coverage out;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(library(), &stroker) != 0) return out;
    FT_Stroker_Set(stroker, size * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(slot, &glyph) == 0 && FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) == 0 &&
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        out = coverageOf(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top);
    }
    if (glyph) FT_Done_Glyph(glyph);
    FT_Stroker_Done(stroker);
    return out;
}

// Font files are read once, however many sizes of them are used (a CJK
// font is several megabytes).
std::shared_ptr<Data> fontFileData(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Data>> files;
    std::shared_ptr<Data>& data = files[path];
    if (!data) {
        Data bytes = FileUtils::getInstance()->getDataFromFile(path);
        if (!bytes.isNull()) data = std::make_shared<Data>(std::move(bytes));
    }
    return data;
}

// Glyph indices below this have their plain image in a table.
constexpr unsigned int kMaxFillTable = 1 << 16;

uint64_t glyphKey(unsigned int index, const GlyphStyle& style) {
    return static_cast<uint64_t>(index) | (static_cast<uint64_t>(style.effect) << 32) |
           (static_cast<uint64_t>(static_cast<uint16_t>(style.size)) << 40) | (static_cast<uint64_t>(style.bold) << 56);
}

}  // namespace

FontFace* FontFace::get(const std::string& path, int index, float pixelSize) {
    // Sizes are kept to FreeType's 1/64 pixel.
    const long size64 = std::lround(pixelSize * 64.0f);
    static std::map<std::string, std::unique_ptr<FontFace>> faces;
    const std::string key = path + '#' + std::to_string(index) + '@' + std::to_string(size64);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();
    std::unique_ptr<FontFace> face(new FontFace());
    if (size64 <= 0 || !face->open(path, index, static_cast<float>(size64) / 64.0f)) face.reset();
    return (faces[key] = std::move(face)).get();
}

bool FontFace::open(const std::string& path, int index, float pixelSize) {
    _path = path;
    if (!library()) return false;
    _fileData = fontFileData(path);
    if (!_fileData) {
        log("FontFace: cannot read the font file \"%s\"", path.c_str());
        return false;
    }
    if (FT_New_Memory_Face(library(), _fileData->getBytes(), static_cast<FT_Long>(_fileData->getSize()), index, &_face) != 0) {
        _face = nullptr;
        log("FontFace: \"%s\" is not a font file FreeType can read", path.c_str());
        return false;
    }
    if (FT_Select_Charmap(_face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Char_Size(_face, 0, static_cast<FT_F26Dot6>(pixelSize * 64.0f), 72, 72) != 0) {
        log("FontFace: \"%s\" has no Unicode map or no size %g", path.c_str(), pixelSize);
        return false;
    }
    const FT_Size_Metrics& metrics = _face->size->metrics;
    _ascender = static_cast<float>(metrics.ascender) / 64.0f;
    _descender = static_cast<float>(metrics.descender) / 64.0f;
    _lineHeight = static_cast<float>(metrics.height) / 64.0f;
    _pixelSize = pixelSize;
    _shaper = hb_ft_font_create_referenced(_face);
    // Shape with the hinted advances the rasteriser draws with.
    hb_ft_font_set_load_flags(_shaper, FT_LOAD_DEFAULT);
    return _shaper != nullptr;
}

FontFace::~FontFace() {
    if (_shaper) hb_font_destroy(_shaper);
    if (_face) FT_Done_Face(_face);
}

unsigned int FontFace::glyphIndex(char32_t c) const { return FT_Get_Char_Index(_face, c); }

// About a twentieth of the size: strokes look bold without closing the
// counters of small letters.
float FontFace::boldWidening() const { return std::max(1.0f, std::round(_pixelSize / 20.0f)); }

const GlyphImage& FontFace::glyph(unsigned int index, const GlyphStyle& style) {
    const bool plain = style.effect == GlyphEffect::FILL && style.size == 0 && !style.bold && index < kMaxFillTable;
    if (plain && index < _fillGlyphs.size() && _fillGlyphs[index]) return *_fillGlyphs[index];
    const uint64_t key = glyphKey(index, style);
    auto it = _glyphs.find(key);
    const GlyphImage& image = it != _glyphs.end() ? it->second : (_glyphs[key] = rasterise(index, style));
    if (plain) {
        if (index >= _fillGlyphs.size()) _fillGlyphs.resize(index + 1, nullptr);
        _fillGlyphs[index] = &image;
    }
    return image;
}

GlyphImage FontFace::rasterise(unsigned int index, const GlyphStyle& style) {
    GlyphImage image;
    const bool outline = style.effect == GlyphEffect::OUTLINE && style.size > 0;
    // The stroker and the emboldening need the glyph's curves, not an embedded bitmap.
    if (FT_Load_Glyph(_face, index, outline || style.bold ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) != 0) return image;
    if (style.bold && _face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The strokes grow outward; the image keeps its place by its own left and top.
        const auto strength = static_cast<FT_Pos>(boldWidening() * 64.0f);
        FT_Outline_EmboldenXY(&_face->glyph->outline, strength, strength / 2);
    }
    Coverage coverage;
    if (outline) {
        coverage = outlineOf(_face->glyph, style.size);
    } else if (FT_Render_Glyph(_face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        coverage = coverageOf(_face->glyph->bitmap, _face->glyph->bitmap_left, _face->glyph->bitmap_top);
        if (style.effect == GlyphEffect::GLOW && style.size > 0 && coverage.width > 0) coverage = glowOf(coverage, style.size);
    }
    if (coverage.width <= 0 || coverage.height <= 0) return image;
    image.rect = GlyphAtlas::shared().add(coverage.pixels.data(), coverage.width, coverage.width, coverage.height);
    if (!image.rect.page)
        log("FontFace: a glyph of %d x %d pixels of \"%s\" is larger than the glyph atlas; it draws nothing",
            coverage.width, coverage.height, _path.c_str());
    image.left = static_cast<float>(coverage.left);
    image.top = static_cast<float>(coverage.top);
    return image;
}

}  // namespace text
}  // namespace engine

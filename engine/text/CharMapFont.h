#pragma once
// A label font from a char map: one image cut into cells of a fixed size,
// row by row, the first cell showing `startChar` and each next cell the next
// character code. Every character advances by the cell width. Engine thread
// only.
#include <memory>
#include <string>

#include "engine/text/LabelFont.h"

namespace engine {
namespace text {

/// A char map as a property list describes it.
struct CharMapFile {
    std::string imageFile;  // full path
    int itemWidth = 0;
    int itemHeight = 0;
    int startChar = 0;
};

/// Reads a char map's property list: "version" 1, "textureFilename" (beside
/// the list), "itemWidth", "itemHeight" and "firstChar" (a number or a
/// one-character string). False, logged, when the list cannot be read or
/// lacks one of them.
bool readCharMapFile(const std::string& plistFile, CharMapFile* out);

class CharMapFont : public LabelFont {
public:
    /// Null (logged) when the image cannot be read or the cells do not fit it.
    static std::shared_ptr<CharMapFont> create(const std::string& imageFile, int itemWidth, int itemHeight,
                                               int startChar);

    void shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) override;
    float lineHeight() const override { return static_cast<float>(_itemHeight); }
    float ascender() const override { return static_cast<float>(_itemHeight); }
    const GlyphImage* image(const ShapedGlyph& glyph, const GlyphStyle& style) override;

private:
    CharMapFont(const TextPage* page, int itemWidth, int itemHeight, int startChar);

    const TextPage* _page;
    int _itemWidth;
    int _itemHeight;
    int _startChar;
    int _columns;
    int _cells;
    GlyphImage _scratch;  // the image last asked for
};

}  // namespace text
}  // namespace engine

/*
 * Reads a character-map description and serves glyphs cut from a fixed grid in one image.
 * readCharMapFile validates the property list and fills a CharMapFile. create checks the cell size
 * against the image it gets from sharedTextPage. shape gives each character a cell number by
 * subtracting the start character. image turns that number into a rectangle, row-major from the
 * top-left.
 */
#include "engine/text/CharMapFont.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FolderOf.h"
#include "engine/text/TextPageLoader.h"

namespace engine {
namespace text {

bool readCharMapFile(const std::string& plistFile, CharMapFile* out) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);
    if (fullPath.empty() || !files->isFileExist(fullPath)) {
        log("CharMapFont: the char map list \"%s\" does not exist", plistFile.c_str());
        return false;
    }
    const ValueMap dict = files->getValueMapFromFile(fullPath);
    auto find = [&dict](const char* key) -> const Value* {
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    };
    const Value* version = find("version");
    const Value* texture = find("textureFilename");
    const Value* width = find("itemWidth");
    const Value* height = find("itemHeight");
    const Value* first = find("firstChar");
    // Only version 1 is accepted, and all four other keys must be present.
    if (!version || version->asInt() != 1 || !texture || !width || !height || !first) {
        log("CharMapFont: \"%s\" is not a char map list of version 1 with textureFilename, itemWidth, itemHeight "
            "and firstChar",
            plistFile.c_str());
        return false;
    }
    // The image file is taken as relative to the list's own folder.
    out->imageFile = folderOf(fullPath) + texture->asString();
    out->itemWidth = width->asInt();
    out->itemHeight = height->asInt();
    // The first character is written as its code or as the character itself.
    const std::string firstText = first->asString();
    // Text made only of digits is read as a code. For example, "48" gives 48, and "0" gives code 0
    // rather than the character '0', while "A" gives 65.
    const bool isCode = !firstText.empty() && firstText.find_first_not_of("0123456789") == std::string::npos;
    // For text that is not a code, only its first byte is taken.
    out->startChar = isCode || firstText.empty() ? first->asInt() : static_cast<unsigned char>(firstText[0]);
    return true;
}

std::shared_ptr<CharMapFont> CharMapFont::create(const std::string& imageFile, int itemWidth, int itemHeight,
                                                 int startChar) {
    // A zero cell size would divide by zero when the constructor counts columns and rows.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("CharMapFont: cells of %d x %d for \"%s\" are not a size", itemWidth, itemHeight, imageFile.c_str());
        return nullptr;
    }
    const TextPage* page = sharedTextPage(imageFile);
    if (!page) return nullptr;
    // This check ensures at least one column and one row, so _columns is at least 1 for the
    // divisions in image.
    if (page->width < itemWidth || page->height < itemHeight) {
        log("CharMapFont: \"%s\" (%d x %d) is smaller than one cell of %d x %d", imageFile.c_str(), page->width,
            page->height, itemWidth, itemHeight);
        return nullptr;
    }
    return std::shared_ptr<CharMapFont>(new CharMapFont(page, itemWidth, itemHeight, startChar));
}

// Partial cells at the right and bottom edges are not counted. For example, a 100 x 50 image with
// 30 x 20 cells gives 3 columns, 2 rows and 6 cells.
CharMapFont::CharMapFont(const TextPage* page, int itemWidth, int itemHeight, int startChar)
    : _page(page), _itemWidth(itemWidth), _itemHeight(itemHeight), _startChar(startChar),
      _columns(page->width / itemWidth), _cells(_columns * (page->height / itemHeight)) {}

void CharMapFont::shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) {
    for (size_t i = begin; i < end; ++i) {
        ShapedGlyph glyph;
        glyph.cluster = static_cast<uint32_t>(i);
        glyph.advance = static_cast<float>(_itemWidth);
        // Characters before the first cell or past the last advance blank.
        const long long cell = static_cast<long long>(text[i]) - _startChar;
        // UINT32_MAX marks a character that has no cell but still takes a full cell's advance.
        glyph.index = cell >= 0 && cell < _cells ? static_cast<uint32_t>(cell) : UINT32_MAX;
        out->push_back(glyph);
    }
}

// Returns a pointer to the single _scratch member, which is overwritten on every call, so the
// pointer is good only until the next call.
const GlyphImage* CharMapFont::image(const ShapedGlyph& glyph, const GlyphStyle& style) {
    if (glyph.index == UINT32_MAX) return nullptr;
    const int cell = static_cast<int>(glyph.index);
    // For example, with 3 columns and 30 x 20 cells, cell 4 is column 1, row 1, at (30, 20).
    _scratch.rect = {_page, (cell % _columns) * _itemWidth, (cell / _columns) * _itemHeight, _itemWidth, _itemHeight};
    _scratch.left = 0.0f;
    _scratch.top = static_cast<float>(_itemHeight);
    return &_scratch;
}

}  // namespace text
}  // namespace engine

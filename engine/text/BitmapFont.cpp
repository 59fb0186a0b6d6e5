/*
 * Loads a bitmap font once per full path and offset, and serves its glyphs to labels. create
 * caches each result in a function-local map, failures included as null. load parses the
 * description, gets each page through sharedTextPage, and builds a GlyphImage per character;
 * characters outside their page get an empty rectangle. shape turns text into glyphs with kerning
 * folded into the advances, and image looks up the prepared picture.
 */
#include "engine/text/BitmapFont.h"

#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FolderOf.h"
#include "engine/text/TextPageLoader.h"

namespace engine {
namespace text {

std::shared_ptr<BitmapFont> BitmapFont::create(const std::string& fntFile, const Vec2& imageOffset) {
    // Failures are cached too, so a bad file is read and logged only once per key; entries are
    // never removed.
    static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    // std::to_string prints six decimals, so offsets that differ by less than that share one
    // entry.
    const std::string key = fullPath + '@' + std::to_string(imageOffset.x) + ',' + std::to_string(imageOffset.y);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    std::shared_ptr<BitmapFont> font(new BitmapFont());
    // A path that does not resolve gives an empty fullPath, which is cached as a failure without
    // calling load.
    if (fullPath.empty() || !font->load(fullPath, imageOffset)) font.reset();
    return fonts[key] = font;
}

bool BitmapFont::load(const std::string& fullPath, const Vec2& imageOffset) {
    _path = fullPath;
    std::string error;
    if (!parseBMFont(FileUtils::getInstance()->getStringFromFile(fullPath), &_config, &error)) {
        log("BitmapFont: \"%s\" is not a usable bitmap font: %s", fullPath.c_str(), error.c_str());
        return false;
    }
    std::vector<const TextPage*> pages;
    for (const std::string& file : _config.pageFiles) {
        const TextPage* page = sharedTextPage(folderOf(fullPath) + file);
        if (!page) {
            log("BitmapFont: \"%s\" names the page \"%s\", which cannot be read", fullPath.c_str(), file.c_str());
            return false;
        }
        pages.push_back(page);
    }
    // Offsets are rounded to whole pixels, half away from zero; for example, 1.5 becomes 2 and
    // -1.5 becomes -2.
    const int dx = static_cast<int>(std::lround(imageOffset.x));
    const int dy = static_cast<int>(std::lround(imageOffset.y));
    for (const auto& entry : _config.chars) {
        const BMFontChar& c = entry.second;
        // parseBMFont has already checked every page index against pageFiles, which has the same
        // length as pages.
        const TextPage* page = pages[c.page];
        GlyphImage image;
        image.rect = {page, c.x + dx, c.y + dy, c.width, c.height};
        image.left = static_cast<float>(c.xOffset);
        // Converts the offset from the line's top into a height above the baseline; for example,
        // base 26 and yoffset 4 give top 22.
        image.top = static_cast<float>(_config.base - c.yOffset);
        const bool insidePage = image.rect.x >= 0 && image.rect.y >= 0 && image.rect.x + c.width <= page->width &&
                                image.rect.y + c.height <= page->height;
        if (!insidePage) {
            log("BitmapFont: character %u of \"%s\" lies outside its page; it draws nothing",
                static_cast<unsigned>(entry.first), fullPath.c_str());
            // The character keeps its advance in shape but gets a default rectangle here.
            image.rect = PageRect();
        }
        _images[entry.first] = image;
    }
    return true;
}

// Kerning is added to the previous glyph's advance, which moves where the second glyph starts.
void BitmapFont::shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) {
    char32_t previous = 0;
    bool hasPrevious = false;
    for (size_t i = begin; i < end; ++i) {
        auto it = _config.chars.find(text[i]);
        if (it == _config.chars.end()) {
            // _reportedMissing persists across calls, so each missing character is logged once per
            // font.
            if (_reportedMissing.insert(text[i]).second)
                log("BitmapFont: \"%s\" has no character %u", _path.c_str(), static_cast<unsigned>(text[i]));
            hasPrevious = false;  // no kerning across a character that is not there
            continue;
        }
        // back() is the glyph pushed for previous in this same call, because hasPrevious starts
        // false and is cleared after every missing character.
        if (hasPrevious) out->back().advance += static_cast<float>(_config.kerning(previous, text[i]));
        ShapedGlyph glyph;
        glyph.cluster = static_cast<uint32_t>(i);
        glyph.advance = static_cast<float>(it->second.xAdvance);
        // The glyph index is the character code itself, which is the key into _images.
        glyph.index = text[i];
        out->push_back(glyph);
        previous = text[i];
        hasPrevious = true;
    }
}

const GlyphImage* BitmapFont::image(const ShapedGlyph& glyph, const GlyphStyle& style) {
    auto it = _images.find(glyph.index);
    // Null for a character with no image, or whose image fails hasInk; style is not used.
    return it != _images.end() && it->second.hasInk() ? &it->second : nullptr;
}

}  // namespace text
}  // namespace engine

#pragma once
// A label font from a bitmap font (.fnt text description and its page
// images): each character is a picture cut from a page. Engine thread only.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Vec2.h"
#include "engine/text/BMFontConfig.h"
#include "engine/text/LabelFont.h"

namespace engine {
namespace text {

class BitmapFont : public LabelFont {
public:
    /// The font of the .fnt file (found through FileUtils; page files are
    /// relative to its folder), with every character rectangle moved by
    /// `imageOffset` within its page. Shared by every label that names the
    /// same file and offset; null (logged) when the file or a page cannot be
    /// read.
    static std::shared_ptr<BitmapFont> create(const std::string& fntFile, const Vec2& imageOffset = Vec2());

    void shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) override;
    float lineHeight() const override { return static_cast<float>(_config.lineHeight); }
    float ascender() const override { return static_cast<float>(_config.base); }
    const GlyphImage* image(const ShapedGlyph& glyph, const GlyphStyle& style) override;

    const BMFontConfig& config() const { return _config; }

private:
    bool load(const std::string& fullPath, const Vec2& imageOffset);

    BMFontConfig _config;
    std::unordered_map<char32_t, GlyphImage> _images;
    std::set<char32_t> _reportedMissing;
    std::string _path;
};

}  // namespace text
}  // namespace engine

#pragma once
// How a TrueType label loads its font. The configuration owns all its text,
// so it stays valid after whatever it was filled from is gone (labels and
// font atlases keep configurations).
#include <string>

namespace engine {

/// Which glyphs the font atlas prepares up front.
enum class GlyphCollection { DYNAMIC = 0, NEHE = 1, ASCII = 2, CUSTOM = 3 };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    /// The glyphs of GlyphCollection::CUSTOM.
    std::string customGlyphs;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    TTFConfig() = default;
    explicit TTFConfig(const std::string& filePath, float size = 12.0f,
                       GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
                       const std::string& custom = std::string(), bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection), customGlyphs(custom),
          distanceFieldEnabled(useDistanceField), outlineSize(outline) {}
};

}  // namespace engine

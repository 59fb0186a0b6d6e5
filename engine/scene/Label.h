#pragma once
// A node that shows text: with an installed font found by name (system
// font), an outline font file (TTF/OTF), a bitmap font (.fnt) or a char map.
// The text is laid out in lines (line feeds, word wrap at a width, line
// height, alignment in a box); the content size follows the text. Outline
// and glow are for system and outline fonts, the shadow for every kind.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/TTFConfig.h"
#include "engine/base/TextAlignment.h"
#include "engine/base/Types.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"
#include "engine/text/TextLayout.h"

namespace engine {

namespace text {
class LabelFont;
struct FontFileRef;
}

/// One rectangle of a label's drawing: pixels of a text page placed in the
/// label's own space (points, y up), tinted with a straight-alpha colour.
struct LabelQuad {
    text::PageRect source;
    Rect destination;
    Color4B color;
};

class Label : public Node, public BlendProtocol {
public:
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };
    enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW };

    // Each create returns an autoreleased label, or null when its font cannot be used.
    static Label* create();
    /// `font` is a family name ("Arial") that fontconfig resolves to an
    /// installed font, or the path of a font file.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    /// Cells of `itemWidth` x `itemHeight` of the image, the first showing
    /// the character `startCharMap`.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);

    // Fonts. Each returns false, and keeps the font it had, when the new one cannot be used.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _config; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    LabelType getLabelType() const { return _type; }

    // Text.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /// Characters (code points), not bytes.
    int getStringLength() const { return static_cast<int>(_utf32.size()); }
    int getStringNumLines() const { return static_cast<int>(_layout.lines.size()); }

    // Layout.
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    /// Lines wrap at this width (0: only at line feeds); a box width wins.
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    /// The box the text is aligned in; a zero side follows the text. A box
    /// width also wraps the lines.
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    const Size& getDimensions() const { return _dimensions; }
    /// Distance between baselines; the font's own until set.
    void setLineHeight(float lineHeight);
    float getLineHeight() const;
    /// Lets a wrapped line break between any two characters, not only
    /// between words.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);

    // Colour and effects.
    /// The fill colour of system and outline fonts (white by default);
    /// bitmap fonts and char maps keep their pictures' colours.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    /// An outline `outlineSize` pixels wide around each glyph (system and
    /// outline fonts; -1 keeps the size the font configuration gives).
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    /// A copy of the text under it, moved by `offset` (x right, y up).
    /// Blur is not drawn.
    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    /// A soft light around each glyph (system and outline fonts).
    void enableGlow(const Color4B& glowColor);
    /// Turns outline, shadow and glow off.
    void disableEffect();
    LabelEffect getLabelEffectType() const;
    const Color4B& getEffectColor() const { return _effectColor; }
    int getOutlineSize() const { return _outlineSize; }
    bool isShadowEnabled() const { return _shadowEnabled; }

    void setBlendFunc(const BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        markSceneChanged();
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    /// What the label draws, back to front (shadow, glow, outline, text), in
    /// the label's space.
    const std::vector<LabelQuad>& getQuads();

    /// Queues the quads as textured quads of their pages' textures, tinted
    /// with the displayed colour and opacity.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const text::TextLayout& getLayout() const { return _layout; }

    ~Label() override;

protected:
    Label();
    bool init() override;

private:
    bool useOutlineFont(const text::FontFileRef& file, float size, LabelType type);
    void useSystemFont();
    /// Takes the text and lays it out, also when it is the text the label has.
    void assignText(const std::string& text);
    void relayout();
    float outlineMargin() const;
    void appendGlyphQuads(const text::PlacedGlyph& placed, const text::GlyphStyle& style, const Vec2& shift,
                          const Color4B& color, float margin);
    void rebuildQuads();

    LabelType _type = LabelType::STRING_TEXTURE;
    std::shared_ptr<text::LabelFont> _font;
    TTFConfig _config;
    std::string _bmFontPath;
    std::string _systemFont = "Arial";
    float _systemFontSize = 12.0f;

    std::string _text;
    std::u32string _utf32;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _maxLineWidth = 0.0f;
    Size _dimensions;
    float _lineHeight = 0.0f;
    bool _breakWithoutSpace = false;

    Color4B _textColor = Color4B::WHITE;
    Color4B _effectColor = Color4B::BLACK;
    int _outlineSize = 0;
    bool _glowEnabled = false;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    text::TextLayout _layout;
    std::vector<LabelQuad> _quads;
    bool _quadsDirty = true;

    // Drawing: the quads as vertices, in runs of one page each.
    struct PageRun {
        const text::TextPage* page;
        size_t first;
        size_t count;
    };
    void buildVertices();
    std::vector<V3F_C4B_T2F_Quad> _vertices;
    std::vector<PageRun> _runs;
    std::vector<QuadCommand> _commands;
    bool _verticesDirty = true;
    Color3B _vertexColor;
    uint8_t _vertexOpacity = 0;
};

}  // namespace engine

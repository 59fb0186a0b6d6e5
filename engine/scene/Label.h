#pragma once
// A node that shows text: with an installed font found by name (system
// font), an outline font file (TTF/OTF), a bitmap font (.fnt) or a char map.
// The text is laid out in lines (line feeds, word wrap at a width, line
// height and spacing, letter spacing, alignment in a box); the content size
// follows the text. What happens to text that does not fit its box is the
// overflow: it runs out (NONE), is cut at the box (CLAMP), shrinks until it
// fits (SHRINK) or the box grows to the text's height (RESIZE_HEIGHT).
// Outline and glow are for system and outline fonts; shadow, bold, italics,
// underline and strikethrough for every kind. Each letter can be handed out
// as a sprite (getLetter) that a script moves or tints; it then draws in
// place of the letter.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TTFConfig.h"
#include "engine/base/TextAlignment.h"
#include "engine/base/Types.h"
#include "engine/scene/LabelQuadBatch.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/TextLayout.h"

namespace engine {

namespace text {
class LabelFont;
}

class LabelLetter;
class Sprite;

class Label : public Node, public BlendProtocol {
public:
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };
    enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW, ITALICS, BOLD, UNDERLINE, STRIKETHROUGH, ALL };
    enum class Overflow { NONE = 0, CLAMP = 1, SHRINK = 2, RESIZE_HEIGHT = 3 };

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
    /// The char map a property list describes (text/CharMapFont.h).
    static Label* createWithCharMap(const std::string& plistFile);

    // Fonts. Each returns false, and keeps the font it had, when the new one cannot be used.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _config; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    virtual void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    LabelType getLabelType() const { return _type; }
    /// A bitmap font drawn at this size (its pictures scaled from the size
    /// the font was made at); 0 or less: the font's own size.
    void setBMFontSize(float fontSize);
    /// The size set, else the bitmap font's own (0 for other kinds).
    float getBMFontSize() const;
    /// The size the text is drawn at: the font's size, or less when it shrank to fit.
    float getRenderingFontSize() const;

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
    /// width also wraps the lines (unless wrapping is off).
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getWidth() const { return _dimensions.width; }
    float getHeight() const { return _dimensions.height; }
    const Size& getDimensions() const { return _dimensions; }
    /// Whether lines wrap at the box (or maximum line) width; on by default.
    /// Off, lines break only at line feeds.
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _wrapEnabled; }
    /// What text that does not fit the box does. RESIZE_HEIGHT wraps and
    /// makes the box's height follow the text.
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    /// Distance between baselines; the font's own until set.
    void setLineHeight(float lineHeight);
    float getLineHeight() const;
    /// Space between two lines on top of the line height (may be negative).
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _lineSpacing; }
    /// Space after each character (may be negative).
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    /// Lets a wrapped line break between any two characters, not only
    /// between words.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    /// Whether the box's height is the ink's (from the top of the tallest
    /// glyph to the bottom of the lowest) instead of whole lines, when the
    /// height follows the text.
    void setClipMarginEnabled(bool enabled);
    bool isClipMarginEnabled() const { return _clipMargin; }
    /// Lays the text out now (it is otherwise laid out at every change).
    void updateContent() { relayout(); }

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
    /// Thicker strokes: outline fonts thicken their glyphs, bitmap fonts and
    /// char maps draw each picture twice, a pixel apart. Characters move
    /// apart by the extra width.
    void enableBold();
    /// The text slanted to the right about each line's baseline.
    void enableItalics();
    /// A line under each line of text, in the fill colour.
    void enableUnderline();
    /// A line through the middle of each line of text, in the fill colour.
    void enableStrikethrough();
    /// Turns outline, shadow, glow, bold, italics, underline and strikethrough off.
    void disableEffect();
    /// Turns one of them off (ALL: every one).
    void disableEffect(LabelEffect effect);
    LabelEffect getLabelEffectType() const;
    const Color4B& getEffectColor() const { return _effectColor; }
    int getOutlineSize() const { return _outlineSize; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    float getShadowBlurRadius() const { return static_cast<float>(_shadowBlur); }
    Color4F getShadowColor() const { return Color4F(_shadowColor); }
    bool isBold() const { return _bold; }
    bool isItalics() const { return _italics; }
    bool isUnderline() const { return _underline; }
    bool isStrikethrough() const { return _strikethrough; }

    /// The sprite of the character at `letterIndex` (code points from 0),
    /// made on first use as a child of the label; null for a character that
    /// draws nothing (a space, a line feed) or an index out of the text. The
    /// sprite draws the character (with its outline, shadow and glow) in the
    /// label's place; moving, turning, scaling, tinting or hiding it changes
    /// only that character. When the text is laid out again the sprite
    /// shows the character now at that index and moves with its place.
    Sprite* getLetter(int letterIndex);

    void setBlendFunc(const BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        markSceneChanged();
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    /// What the label draws, back to front (shadow, glow, outline, text,
    /// lines), in the label's space; letters handed out draw their own.
    const std::vector<LabelQuad>& getQuads();

    /// Queues the quads as textured quads of their pages' textures, tinted
    /// with the displayed colour and opacity.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    const text::TextLayout& getLayout() const { return _layout; }
    /// From the top of the content box down to the first line's baseline.
    float getFirstBaseline() const;

    ~Label() override;

protected:
    Label();
    bool init() override;

private:
    struct RenderFont {
        std::shared_ptr<text::LabelFont> font;
        float glyphScale = 1.0f;  // of the pictures of image fonts
        float fontSize = 0.0f;
        float factor = 1.0f;  // of the size as set (below 1 when shrunk)
    };
    bool useOutlineFont(const text::FontFileRef& file, float size, LabelType type);
    void useSystemFont();
    /// Takes the text and lays it out, also when it is the text the label has.
    void assignText(const std::string& text);
    void relayout();
    /// The font scaled to `factor` of its size (factor 1: as set).
    RenderFont renderFontAt(float factor) const;
    text::LayoutOptions layoutOptions(const RenderFont& font) const;
    /// Whether the layout's text fits the box (SHRINK).
    bool fitsBox(const text::TextLayout& layout) const;
    void shrinkToBox();
    float outlineMargin() const;
    void appendGlyphQuads(size_t glyphIndex, const text::GlyphStyle& style, const Vec2& shift, const Color4B& color,
                          float margin);
    void appendLineQuads(const Color4B& color, float margin);
    void rebuildQuads();
    void clampQuads();
    void handQuadsToLetters();

    LabelType _type = LabelType::STRING_TEXTURE;
    std::shared_ptr<text::LabelFont> _font;
    text::FontFileRef _fontFile;  // of outline and system fonts
    float _fontSize = 0.0f;       // of outline and system fonts
    RenderFont _render;           // what the text is laid out and drawn with
    TTFConfig _config;
    std::string _bmFontPath;
    float _bmFontSize = 0.0f;
    std::string _systemFont = "Arial";
    float _systemFontSize = 12.0f;

    std::string _text;
    std::u32string _utf32;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _maxLineWidth = 0.0f;
    Size _dimensions;
    float _lineHeight = 0.0f;
    float _lineSpacing = 0.0f;
    float _additionalKerning = 0.0f;
    bool _breakWithoutSpace = false;
    bool _wrapEnabled = true;
    bool _clipMargin = false;
    Overflow _overflow = Overflow::NONE;
    float _inkShift = 0.0f;  // moves the text up when the margins are clipped

    Color4B _textColor = Color4B::WHITE;
    Color4B _effectColor = Color4B::BLACK;
    int _outlineSize = 0;
    bool _glowEnabled = false;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    int _shadowBlur = 0;
    bool _bold = false;
    bool _italics = false;
    bool _underline = false;
    bool _strikethrough = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    text::TextLayout _layout;
    std::vector<LabelQuad> _quads;
    bool _quadsDirty = true;
    // The letters handed out, by character index, and the glyph each shows now.
    std::map<int, RefPtr<LabelLetter>> _letters;

    LabelQuadBatch _batch;
};

}  // namespace engine

#pragma once
// Text widgets: a label that takes touches like any widget. Text shows its
// string with an installed font found by name or a font file; TextBMFont
// with a bitmap font (.fnt). The widget takes its label's size (the text
// area's, once one is set) and the label sits in its middle.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/TextAlignment.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

class Text : public Widget {
public:
    static Text* create();
    /// `fontName`: a family name ("Arial") or the path of a font file.
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    /// Characters, not bytes.
    int getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    /// The box the text is laid out in (lines wrap at its width); zero
    /// sides follow the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _textAreaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    enum class Type { SYSTEM = 0, TTF = 1 };
    /// TTF when the font name is a font file, else SYSTEM.
    Type getType() const;
    void enableOutline(const Color4B& color, int size);
    void enableShadow(const Color4B& color, const Size& offset);
    void enableGlow(const Color4B& color);
    void disableEffect();
    /// Turns one effect off (Label::LabelEffect's values).
    void disableEffect(int effect);
    // The label's effects, as Label reports them.
    int getLabelEffectType() const;
    Color4B getEffectColor() const;
    int getOutlineSize() const;
    bool isShadowEnabled() const;
    Size getShadowOffset() const;
    float getShadowBlurRadius() const;
    Color4F getShadowColor() const;
    Node* getVirtualRenderer() override;
    Label* getLabel() const { return _renderer; }
    Size getVirtualRendererSize() const override;
    /// The size of the text as drawn (the widget's size until one is set).
    Size getAutoRenderSize() const { return getVirtualRendererSize(); }

protected:
    Text() = default;
    /// The widget takes the label's size again.
    void fitToLabel();
    Widget* createCloneInstance() override { return Text::create(); }
    void copySpecialProperties(Widget* model) override;

    RefPtr<Label> _renderer;  // a child, held as well
    std::string _fontName;
    float _fontSize = 10;
    Color4B _textColor{255, 255, 255, 255};
    Size _textAreaSize;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    /// Shows the string in the bitmap font; a font that cannot be read leaves the old one.
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getStringLength() const;
    Node* getVirtualRenderer() override;
    Label* getLabel() const { return _renderer; }
    Size getVirtualRendererSize() const override;

protected:
    TextBMFont() = default;
    void fitToLabel();
    Widget* createCloneInstance() override { return TextBMFont::create(); }
    void copySpecialProperties(Widget* model) override;

    RefPtr<Label> _renderer;  // a child, held as well; null until a font is set
    std::string _fntFile;
    std::string _text;
};

/// Digits (or any characters) from a char map image: cells of one size in
/// character order, the first cell showing the start character, as the
/// atlas labels draw them. The widget takes the text's size.
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);
    bool init() override;

    /// The text, the image and its cells; an image that cannot be read shows nothing.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getStringLength() const;
    /// The widget takes the text's size again.
    void adaptRenderer() { fitToLabel(); }
    Node* getVirtualRenderer() override;
    Label* getLabel() const { return _renderer; }
    Size getVirtualRendererSize() const override;

protected:
    TextAtlas() = default;
    void fitToLabel();
    Widget* createCloneInstance() override { return TextAtlas::create(); }
    void copySpecialProperties(Widget* model) override;

    RefPtr<Label> _renderer;  // a child, held as well; null until a char map is read
    std::string _text;
    std::string _charMapFile;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
};

}  // namespace ui
}  // namespace engine

/*
 * Three text widgets that each wrap one Label child: Text draws with a system or font-file font,
 * TextBMFont with a bitmap font file, and TextAtlas with a character-map image. Setters that can
 * change the label's size forward to the label and then call fitToLabel, which gives the widget
 * the label's size and centres the label in it. Text makes its label in init, while the other two
 * make it only once a font file or a usable char map is given. Until then their setters only store
 * values, which later creation picks up. copySpecialProperties rebuilds a clone from the model's
 * stored values.
 */
#include "engine/ui/Text.h"

#include "engine/events/IMEDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "platform/Utf8.h"

namespace engine {
namespace ui {

Text* Text::create() {
    auto* text = new Text();
    text->init();
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

bool Text::init() {
    if (!Widget::init()) return false;
    // The label starts empty with the stored font name and size, at z order -1 so it sits below
    // other children.
    _renderer = Label::createWithSystemFont("", _fontName, _fontSize);
    if (_renderer) addChild(_renderer, -1);
    fitToLabel();
    return true;
}

void Text::fitToLabel() {
    if (!_renderer) return;
    Widget::setContentSize(_renderer->getContentSize());
    centreImage(_renderer);
}

void Text::setString(const std::string& text) {
    // An unchanged string returns early and avoids a refit.
    if (!_renderer || text == _renderer->getString()) return;
    _renderer->setString(text);
    fitToLabel();
}

const std::string& Text::getString() const {
    // A static empty string lets a reference be returned when there is no label.
    static const std::string kNone;
    return _renderer ? _renderer->getString() : kNone;
}

int Text::getStringLength() const { return _renderer ? _renderer->getStringLength() : 0; }

void Text::setFontSize(float size) {
    // The size is stored before the label check, so a clone can read it even without a label.
    _fontSize = size;
    if (!_renderer) return;
    _renderer->setSystemFontSize(size);
    fitToLabel();
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    if (!_renderer) return;
    _renderer->setSystemFontName(name);
    fitToLabel();
}

void Text::setTextColor(const Color4B& color) {
    _textColor = color;
    if (_renderer) _renderer->setTextColor(color);
}

void Text::setTextAreaSize(const Size& size) {
    // The area size is stored before the label check, so a clone can copy it.
    _textAreaSize = size;
    if (!_renderer) return;
    _renderer->setDimensions(size.width, size.height);
    fitToLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    if (_renderer) _renderer->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return _renderer ? _renderer->getHorizontalAlignment() : TextHAlignment::LEFT;
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    if (_renderer) _renderer->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return _renderer ? _renderer->getVerticalAlignment() : TextVAlignment::TOP;
}

void Text::enableOutline(const Color4B& color, int size) {
    if (!_renderer) return;
    _renderer->enableOutline(color, size);
    fitToLabel();
}

void Text::enableShadow(const Color4B& color, const Size& offset) {
    // The shadow is not followed by a refit, so the widget size stays as it was.
    if (_renderer) _renderer->enableShadow(color, offset);
}

void Text::disableEffect() {
    if (!_renderer) return;
    _renderer->disableEffect();
    fitToLabel();
}

void Text::enableGlow(const Color4B& color) {
    if (!_renderer) return;
    _renderer->enableGlow(color);
    fitToLabel();
}

void Text::disableEffect(int effect) {
    if (!_renderer) return;
    _renderer->disableEffect(static_cast<Label::LabelEffect>(effect));
    fitToLabel();
}

Text::Type Text::getType() const {
    // It is TTF only when the font name names an existing file; an empty name is SYSTEM without
    // any file lookup.
    return !_fontName.empty() && FileUtils::getInstance()->isFileExist(_fontName) ? Type::TTF : Type::SYSTEM;
}

int Text::getLabelEffectType() const { return _renderer ? static_cast<int>(_renderer->getLabelEffectType()) : 0; }
Color4B Text::getEffectColor() const { return _renderer ? _renderer->getEffectColor() : Color4B::BLACK; }
int Text::getOutlineSize() const { return _renderer ? _renderer->getOutlineSize() : 0; }
bool Text::isShadowEnabled() const { return _renderer && _renderer->isShadowEnabled(); }
Size Text::getShadowOffset() const { return _renderer ? _renderer->getShadowOffset() : Size(); }
float Text::getShadowBlurRadius() const { return _renderer ? _renderer->getShadowBlurRadius() : 0.0f; }
Color4F Text::getShadowColor() const { return _renderer ? _renderer->getShadowColor() : Color4F(); }
Node* Text::getVirtualRenderer() { return _renderer; }
Size Text::getVirtualRendererSize() const { return _renderer ? _renderer->getContentSize() : Size(); }


void Text::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<Text*>(model);
    // A model without a label leaves the clone unchanged.
    if (!text || !text->_renderer) return;
    setFontName(text->_fontName);
    setFontSize(text->_fontSize);
    setTextColor(text->_textColor);
    setTextAreaSize(text->_textAreaSize);
    setTextHorizontalAlignment(text->getTextHorizontalAlignment());
    setTextVerticalAlignment(text->getTextVerticalAlignment());
    const Label* label = text->_renderer;
    // An outline is copied when its size is positive, and a glow when the effect type is GLOW,
    // both with the model's effect colour.
    if (label->getOutlineSize() > 0) enableOutline(label->getEffectColor(), label->getOutlineSize());
    if (label->getLabelEffectType() == Label::LabelEffect::GLOW) enableGlow(label->getEffectColor());
    // The string goes last, so the final fit uses the copied font, area and effects.
    setString(text->getString());
}

TextBMFont* TextBMFont::create() {
    auto* text = new TextBMFont();
    text->init();
    text->autorelease();
    return text;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    widget->setString(text);
    widget->setFntFile(fntFile);
    return widget;
}

bool TextBMFont::init() { return Widget::init(); }

void TextBMFont::fitToLabel() {
    if (!_renderer) return;
    Widget::setContentSize(_renderer->getContentSize());
    centreImage(_renderer);
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    // An empty path is ignored and the current label stays.
    if (fntFile.empty()) return;
    if (_renderer) {
        // If an existing label cannot load the file, _fntFile and the widget's size keep their old
        // values.
        if (!_renderer->setBMFontFilePath(fntFile)) return;
    } else {
        // The first usable file creates the label from the stored text, so a string set earlier,
        // as create does, is kept.
        _renderer = Label::createWithBMFont(fntFile, _text);
        if (!_renderer) return;
        addChild(_renderer, -1);
    }
    _fntFile = fntFile;
    fitToLabel();
}

void TextBMFont::setString(const std::string& text) {
    // The text is stored even without a label, for the first setFntFile and for getStringLength.
    _text = text;
    if (!_renderer) return;
    _renderer->setString(text);
    fitToLabel();
}

// The length is counted from the stored text, so it works before any label exists.
int TextBMFont::getStringLength() const { return static_cast<int>(platform::utf8Length(_text)); }

Node* TextBMFont::getVirtualRenderer() { return _renderer; }

Size TextBMFont::getVirtualRendererSize() const { return _renderer ? _renderer->getContentSize() : Size(); }

void TextBMFont::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<TextBMFont*>(model);
    if (!text) return;
    setString(text->_text);
    setFntFile(text->_fntFile);
}

// --- TextAtlas ---------------------------------------------------------------

TextAtlas* TextAtlas::create() {
    auto* text = new TextAtlas();
    text->init();
    text->autorelease();
    return text;
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    TextAtlas* widget = create();
    widget->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return widget;
}

bool TextAtlas::init() { return Widget::init(); }

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    _text = text;
    _charMapFile = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // The first byte of startCharMap, read as unsigned, gives the code of the map's first
    // character; an empty string gives 0.
    const int start = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    if (_renderer) {
        // Each call drops the old label, so the new one reflects all five values.
        removeChild(_renderer, true);
        _renderer = nullptr;
    }
    // A label is made only for a non-empty file and positive item sizes; otherwise the widget's
    // size becomes zero.
    if (!charMapFile.empty() && itemWidth > 0 && itemHeight > 0)
        _renderer = Label::createWithCharMap(charMapFile, itemWidth, itemHeight, start);
    if (!_renderer) {
        Widget::setContentSize(Size());
        return;
    }
    addChild(_renderer, -1);
    _renderer->setString(text);
    fitToLabel();
}

void TextAtlas::setString(const std::string& text) {
    _text = text;
    if (!_renderer) return;
    _renderer->setString(text);
    fitToLabel();
}

int TextAtlas::getStringLength() const { return static_cast<int>(platform::utf8Length(_text)); }

void TextAtlas::fitToLabel() {
    if (!_renderer) return;
    Widget::setContentSize(_renderer->getContentSize());
    centreImage(_renderer);
}

Node* TextAtlas::getVirtualRenderer() { return _renderer; }

Size TextAtlas::getVirtualRendererSize() const { return _renderer ? _renderer->getContentSize() : Size(); }

void TextAtlas::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<TextAtlas*>(model);
    if (!text) return;
    // The clone is rebuilt from all five stored values, including the text.
    setProperty(text->_text, text->_charMapFile, text->_itemWidth, text->_itemHeight, text->_startCharMap);
}

}  // namespace ui
}  // namespace engine

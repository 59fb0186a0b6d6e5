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
    if (!_renderer || text == _renderer->getString()) return;
    _renderer->setString(text);
    fitToLabel();
}

const std::string& Text::getString() const {
    static const std::string kNone;
    return _renderer ? _renderer->getString() : kNone;
}

int Text::getStringLength() const { return _renderer ? _renderer->getStringLength() : 0; }

void Text::setFontSize(float size) {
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
    return !_fontName.empty() && FileUtils::getInstance()->isFileExist(_fontName) ? Type::TTF : Type::SYSTEM;
}

int Text::getLabelEffectType() const { return _renderer ? static_cast<int>(_renderer->getLabelEffectType()) : 0; }
Color4B Text::getEffectColor() const { return _renderer ? _renderer->getEffectColor() : Color4B::BLACK; }
int Text::getOutlineSize() const { return _renderer ? _renderer->getOutlineSize() : 0; }
bool Text::isShadowEnabled() const { return _renderer && _renderer->isShadowEnabled(); }
Size Text::getShadowOffset() const { return _renderer ? _renderer->getShadowOffset() : Size(); }
float Text::getShadowBlurRadius() const { return _renderer ? _renderer->getShadowBlurRadius() : 0.0f; }
Color4F Text::getShadowColor() const { return _renderer ? _renderer->getShadowColor() : Color4F(); }
Size Text::getAutoRenderSize() const { return _renderer ? _renderer->getContentSize() : Size(); }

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
    if (fntFile.empty()) return;
    if (_renderer) {
        if (!_renderer->setBMFontFilePath(fntFile)) return;
    } else {
        _renderer = Label::createWithBMFont(fntFile, _text);
        if (!_renderer) return;
        addChild(_renderer, -1);
    }
    _fntFile = fntFile;
    fitToLabel();
}

void TextBMFont::setString(const std::string& text) {
    _text = text;
    if (!_renderer) return;
    _renderer->setString(text);
    fitToLabel();
}

int TextBMFont::getStringLength() const { return static_cast<int>(platform::utf8Length(_text)); }

}  // namespace ui
}  // namespace engine

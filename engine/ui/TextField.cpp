#include "engine/ui/TextField.h"

#include "engine/scene/Label.h"
#include "platform/Utf8.h"

namespace engine {
namespace ui {

TextField* TextField::create() {
    auto* field = new TextField();
    field->init();
    field->autorelease();
    return field;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
    TextField* field = create();
    field->setPlaceHolder(placeholder);
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    return field;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    _renderer = Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize));
    if (_renderer) addChild(_renderer);
    setTouchEnabled(true);
    return true;
}

void TextField::emitEvent(EventType type) { emitWidgetEvent(_callback, static_cast<Ref*>(this), type); }

void TextField::setString(const std::string& text) {
    _text = text;
    updateRenderer();
}

void TextField::setPlaceHolder(const std::string& text) {
    _placeHolder = text;
    updateRenderer();
}

void TextField::setFontName(const std::string& name) {
    _fontName = name;
    if (_renderer) _renderer->setSystemFontName(name);
    updateRenderer();
}

void TextField::setFontSize(int size) {
    _fontSize = size;
    if (_renderer) _renderer->setSystemFontSize(static_cast<float>(size));
    updateRenderer();
}

void TextField::setTextColor(const Color4B& color) {
    _textColor = color;
    updateRenderer();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    _placeHolderColor = color;
    updateRenderer();
}

void TextField::setPasswordEnabled(bool enabled) {
    _passwordEnabled = enabled;
    updateRenderer();
}

void TextField::setContentSize(const Size& size) {
    _sizeFollowsText = false;
    Widget::setContentSize(size);
    centreImage(_renderer);
}

void TextField::updateRenderer() {
    if (!_renderer) return;
    if (_text.empty()) {
        _renderer->setString(_placeHolder);
        _renderer->setTextColor(_placeHolderColor);
    } else {
        _renderer->setString(_passwordEnabled ? std::string(platform::utf8Length(_text), '*') : _text);
        _renderer->setTextColor(_textColor);
    }
    if (_sizeFollowsText) Widget::setContentSize(_renderer->getContentSize());
    centreImage(_renderer);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool taken = Widget::onTouchBegan(touch, event);
    if (_hitted)
        attachWithIME();
    else
        detachWithIME();
    return taken;
}

void TextField::didAttachWithIME() {
    _attached = true;
    emitEvent(EventType::ATTACH_WITH_IME);
}

void TextField::didDetachWithIME() {
    _attached = false;
    emitEvent(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const char* text, std::size_t len) {
    std::string typed(text, len);
    const auto newline = typed.find('\n');
    const bool ends = newline != std::string::npos;
    if (ends) typed.erase(newline);
    if (!typed.empty()) {
        if (_maxLengthEnabled) {
            // Whole characters only, up to the maximum.
            std::size_t room = _maxLength > 0 ? static_cast<std::size_t>(_maxLength) : 0;
            const std::size_t have = platform::utf8Length(_text);
            room = room > have ? room - have : 0;
            while (platform::utf8Length(typed) > room) platform::removeLastUtf8Character(typed);
        }
        if (!typed.empty()) {
            _text += typed;
            updateRenderer();
            emitEvent(EventType::INSERT_TEXT);
        }
    }
    if (ends) detachWithIME();
}

void TextField::deleteBackward() {
    if (_text.empty()) return;
    platform::removeLastUtf8Character(_text);
    updateRenderer();
    emitEvent(EventType::DELETE_BACKWARD);
}

}  // namespace ui
}  // namespace engine

#include "engine/ui/TextField.h"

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
    setTouchEnabled(true);
    return true;
}

void TextField::emitEvent(EventType type) {
    retain();
    callWidgetCallback(_callback, static_cast<Ref*>(this), type);
    release();
}

void TextField::setString(const std::string& text) { _text = text; }

void TextField::setPlaceHolder(const std::string& text) { _placeHolder = text; }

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
            const std::size_t have = utf8Length(_text);
            room = room > have ? room - have : 0;
            while (utf8Length(typed) > room) removeLastUtf8Character(typed);
        }
        if (!typed.empty()) {
            _text += typed;
            emitEvent(EventType::INSERT_TEXT);
        }
    }
    if (ends) detachWithIME();
}

void TextField::deleteBackward() {
    if (_text.empty()) return;
    removeLastUtf8Character(_text);
    emitEvent(EventType::DELETE_BACKWARD);
}

}  // namespace ui
}  // namespace engine

/*
 * Implements the text field on two labels: one for the text or placeholder, and one made on first
 * use for the cursor. Keyboard input arrives through insertText and deleteBackward, which edit
 * _text. Each edit and each style setter then calls updateRenderer, which refreshes the label,
 * resizes the widget while _sizeFollowsText holds, centres the label and calls updateCursor.
 * updateCursor places the cursor and starts or stops the blink, using _attached, _cursorEnabled
 * and _blinking. onTouchBegan attaches or detaches the keyboard, and the did*WithIME callbacks set
 * _attached and report to the listener.
 */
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
    // init runs before create's setters, so the label starts with the default name and size 20;
    // the setters then restyle it.
    _renderer = Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize));
    if (_renderer) addChild(_renderer);
    // Touches are needed so that onTouchBegan can give the keyboard or take it away.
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

void TextField::setPasswordStyleText(char character) {
    _passwordChar = character;
    updateRenderer();
}

void TextField::setContentSize(const Size& size) {
    // From now on updateRenderer leaves the widget's size alone.
    _sizeFollowsText = false;
    Widget::setContentSize(size);
    centreImage(_renderer);
    updateCursor();
}

namespace {

// The cursor blinks on and off at this many seconds each.
constexpr float kBlinkSeconds = 0.5f;
// Names the blink's schedule so that updateCursor can unschedule exactly that one.
const char* const kBlinkKey = "TextField cursor";

}  // namespace

void TextField::setCursorEnabled(bool enabled) {
    _cursorEnabled = enabled;
    updateCursor();
}

void TextField::setCursorChar(char cursor) {
    _cursorChar = cursor;
    if (_cursor) _cursor->setString(std::string(1, cursor));
    updateCursor();
}

void TextField::updateCursor() {
    // The cursor shows only when it is enabled, the field has the keyboard and the text label
    // exists.
    const bool on = _cursorEnabled && _attached && _renderer;
    if (!on) {
        // _blinking records whether the schedule exists, so unschedule is only called for one that
        // was made.
        if (_blinking) unschedule(kBlinkKey);
        _blinking = false;
        if (_cursor) _cursor->setVisible(false);
        return;
    }
    if (!_blinking) {
        _blinking = true;
        // The phase starts visible, so the cursor appears at once on attaching instead of half a
        // period later.
        _cursorShown = true;
        // Each tick flips the phase and calls updateCursor again; _blinking is already true then,
        // so nothing is scheduled twice.
        schedule([this](float) {
            _cursorShown = !_cursorShown;
            updateCursor();
        }, kBlinkSeconds, kBlinkKey);
    }
    if (!_cursor) {
        // Made on first display. Z order 1 puts it over the text label, and the left-middle anchor
        // makes its left edge sit at the x it is given.
        _cursor = Label::createWithSystemFont(std::string(1, _cursorChar), _fontName, static_cast<float>(_fontSize));
        if (!_cursor) return;
        _cursor->setAnchorPoint(Vec2(0.0f, 0.5f));
        addChild(_cursor, 1);
    }
    // setFontName and setFontSize change only the main label, so the cursor picks up font changes
    // here.
    if (_cursor->getSystemFontName() != _fontName) _cursor->setSystemFontName(_fontName);
    if (_cursor->getSystemFontSize() != static_cast<float>(_fontSize))
        _cursor->setSystemFontSize(static_cast<float>(_fontSize));
    _cursor->setTextColor(_textColor);
    // After the text; at the start of an empty field (before the placeholder).
    const Rect box = _renderer->getBoundingBox();
    // If _text is empty and the placeholder is "Name", the cursor stands at the box's left edge,
    // before "Name". If _text is "ab", it stands at the right edge, after "ab".
    _cursor->setPosition(_text.empty() ? box.getMinX() : box.getMaxX(), box.getMidY());
    _cursor->setVisible(_cursorShown);
}

// Counts UTF-8 characters: "hé" has 3 bytes and gives 2.
int TextField::getStringLength() const { return static_cast<int>(platform::utf8Length(_text)); }

Node* TextField::getVirtualRenderer() { return _renderer; }

Size TextField::getVirtualRendererSize() const { return _renderer ? _renderer->getContentSize() : Size(); }

void TextField::setTextAreaSize(const Size& size) {
    if (_renderer) _renderer->setDimensions(size.width, size.height);
    // setContentSize fixes the widget's size, re-centres the label and moves the cursor.
    setContentSize(size);
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    if (_renderer) _renderer->setHorizontalAlignment(alignment);
    updateCursor();
}

TextHAlignment TextField::getTextHorizontalAlignment() const {
    return _renderer ? _renderer->getHorizontalAlignment() : TextHAlignment::LEFT;
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    if (_renderer) _renderer->setVerticalAlignment(alignment);
    updateCursor();
}

TextVAlignment TextField::getTextVerticalAlignment() const {
    return _renderer ? _renderer->getVerticalAlignment() : TextVAlignment::TOP;
}

// _sizeFollowsText and _passwordChar are copied before the setters that call updateRenderer, so
// the mask and the sizing already match the model. _cursorEnabled is set directly, and setString's
// final updateCursor applies it. The text is copied last, once all styling is in place.
void TextField::copySpecialProperties(Widget* model) {
    auto* field = dynamic_cast<TextField*>(model);
    if (!field) return;
    _sizeFollowsText = field->_sizeFollowsText;
    setPlaceHolder(field->_placeHolder);
    setFontName(field->_fontName);
    setFontSize(field->_fontSize);
    setTextColor(field->_textColor);
    setPlaceHolderColor(field->_placeHolderColor);
    _maxLengthEnabled = field->_maxLengthEnabled;
    _maxLength = field->_maxLength;
    _passwordChar = field->_passwordChar;
    setPasswordEnabled(field->_passwordEnabled);
    _cursorChar = field->_cursorChar;
    _cursorEnabled = field->_cursorEnabled;
    // The text area and alignment live only on the model's label, so they are read from there.
    if (_renderer && field->_renderer) {
        const Size& area = field->_renderer->getDimensions();
        _renderer->setDimensions(area.width, area.height);
        _renderer->setAlignment(field->_renderer->getHorizontalAlignment(), field->_renderer->getVerticalAlignment());
    }
    setString(field->_text);
}

void TextField::updateRenderer() {
    if (!_renderer) return;
    // The placeholder is never masked and uses its own colour.
    if (_text.empty()) {
        _renderer->setString(_placeHolder);
        _renderer->setTextColor(_placeHolderColor);
    } else {
        // One mask character is shown per UTF-8 character: "pé1" has 4 bytes and shows "***".
        _renderer->setString(_passwordEnabled ? std::string(platform::utf8Length(_text), _passwordChar) : _text);
        _renderer->setTextColor(_textColor);
    }
    // Calls the base version on purpose; this class's own setContentSize would clear
    // _sizeFollowsText.
    if (_sizeFollowsText) Widget::setContentSize(_renderer->getContentSize());
    centreImage(_renderer);
    updateCursor();
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool taken = Widget::onTouchBegan(touch, event);
    // The listener sees every touch that begins, so a press outside the field takes the keyboard
    // away.
    if (_hitted)
        attachWithIME();
    else
        detachWithIME();
    return taken;
}

void TextField::didAttachWithIME() {
    // _attached is set before the event, so a listener that calls getAttachWithIME already sees
    // true.
    _attached = true;
    updateCursor();
    emitEvent(EventType::ATTACH_WITH_IME);
}

void TextField::didDetachWithIME() {
    _attached = false;
    updateCursor();
    emitEvent(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const char* text, std::size_t len) {
    // Built from len, so the text need not end in a null character. Everything from the first
    // newline on is dropped: "ab\ncd" inserts "ab" and then lets the keyboard go.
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
        // If nothing is left to insert, no INSERT_TEXT is reported.
        if (!typed.empty()) {
            _text += typed;
            updateRenderer();
            emitEvent(EventType::INSERT_TEXT);
        }
    }
    // Detaching comes after the insert, so the listener gets INSERT_TEXT before DETACH_WITH_IME.
    if (ends) detachWithIME();
}

void TextField::deleteBackward() {
    // On an empty field nothing changes and nothing is reported.
    if (_text.empty()) return;
    platform::removeLastUtf8Character(_text);
    updateRenderer();
    emitEvent(EventType::DELETE_BACKWARD);
}

}  // namespace ui
}  // namespace engine

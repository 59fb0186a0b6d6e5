/*
 * Implements a widget that shows one text over sliced background pictures and hands typing to a
 * single shared native editor when a click ends on it. Two statics link all boxes: s_editor is the
 * installed editor and s_editing is the one box now editing, so opening one box first ends the
 * other. openKeyboard opens the editor with callbacks that route typed text through textChanged
 * and Enter through endEditing. It also adds a touch listener that ends the edit on a press
 * outside, and endEditing undoes both and reports to the script handler. Every text, font, size or
 * alignment change goes through layOut or updateLabel, which redraw the label and trim a too-wide
 * text from its front.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/IMEDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/view/GLView.h"
#include "platform/Utf8.h"

namespace engine {
namespace ui {

namespace {

// Room between the box's left edge and its text, in points.
constexpr float kInset = 5.0f;
// The press that ends an edit is seen before every other listener's.
constexpr int kOutsidePriority = std::numeric_limits<int>::min() / 2;

// The byte offsets where the UTF-8 characters of `text` begin.
std::vector<std::size_t> characterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    // Bytes of the form 10xxxxxx continue a character and every other byte starts one; for "aé"
    // (bytes 61 C3 A9) the result is {0, 1}.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

}  // namespace

// The one editor all boxes share, set by setEditor; the boxes do not own it.
EditBoxEditor* EditBox::s_editor = nullptr;
// The box whose edit is open, or null; isEditing compares against it, so at most one box edits at
// a time.
EditBox* EditBox::s_editing = nullptr;

EditBox* EditBox::create() {
    auto* box = new EditBox();
    box->init();
    box->autorelease();
    return box;
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
    return create(size, normalImage, "", "", texType);
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, const std::string& pressedImage,
                         const std::string& disabledImage, TextureResType texType) {
    // The size is set after the pictures so that its layOut stretches the new pictures to it.
    EditBox* box = create();
    box->loadTextures(normalImage, pressedImage, disabledImage, texType);
    box->setContentSize(size);
    return box;
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled) {
    EditBox* box = create();
    box->setBackgrounds(normal, pressed, disabled);
    box->setContentSize(size);
    return box;
}

bool EditBox::init() {
    if (!Widget::init()) return false;
    // The label starts empty in the text font; updateLabel switches font, size and colour between
    // text and placeholder, and z 1 keeps it above the backgrounds at z -2.
    _label = Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize));
    if (_label) {
        _label->setAnchorPoint(Vec2(0.0f, 0.5f));
        addChild(_label, 1);
    }
    // Lets the widget receive the touches that end in releaseUpEvent, which opens the entry.
    setTouchEnabled(true);
    return true;
}

EditBox::~EditBox() {
    // A box destroyed mid-edit clears the shared pointer and closes the editor, whose callbacks
    // capture this box, without sending "ended".
    if (s_editing == this) {
        s_editing = nullptr;
        if (s_editor) s_editor->close();
    }
    // Drops the reference taken in openKeyboard when the box dies with the listener still
    // registered.
    if (_outsideListener) {
        getEventDispatcher()->removeEventListener(_outsideListener);
        _outsideListener->release();
    }
    unregisterScriptEditBoxHandler();
}

void EditBox::setEditor(EditBoxEditor* editor) {
    // The open edit ends silently before the editor changes, so no box is left editing with
    // callbacks the new editor never received.
    if (s_editing) s_editing->endEditing(false);
    s_editor = editor;
}

EditBoxEditor* EditBox::getEditor() { return s_editor; }

void EditBox::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                           TextureResType texType) {
    setBackgrounds(makeSlicedImage(normal, texType), makeSlicedImage(pressed, texType),
                   makeSlicedImage(disabled, texType));
    // setBackgrounds cleared the sources; they are set again only for pictures that loaded, so
    // copySpecialProperties reloads from file only what came from a file.
    _normalSource = _normal ? ImageSource{normal, texType} : ImageSource{};
    _pressedSource = _pressed ? ImageSource{pressed, texType} : ImageSource{};
    _disabledSource = _disabled ? ImageSource{disabled, texType} : ImageSource{};
}

void EditBox::setBackgrounds(Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled) {
    // Kept across the swap: a picture may be one the box shows already.
    RefPtr<Scale9Sprite> keep[] = {normal, pressed, disabled};
    // A picture that stands elsewhere in the scene stays there: the box
    // shows a copy of it.
    for (Scale9Sprite** picture : {&normal, &pressed, &disabled}) {
        // A picture that already has another parent is replaced by a copy with the same cap
        // insets; one already a child of this box is reused as it is.
        Scale9Sprite* given = *picture;
        if (given && given->getParent() && given->getParent() != this)
            *picture = given->resizableSpriteWithCapInsets(given->getCapInsets());
    }
    // Old pictures leave the child list; any being given again survive, held by keep.
    for (RefPtr<Scale9Sprite>* slot : {&_normal, &_pressed, &_disabled}) {
        if (*slot) removeChild(*slot, true);
        *slot = nullptr;
    }
    // Cleared because these pictures need not come from files; loadTextures sets them again after
    // this returns.
    _normalSource = _pressedSource = _disabledSource = ImageSource{};
    _normal = normal;
    _pressed = pressed;
    _disabled = disabled;
    // Each picture goes in at z -2, below the label.
    for (Scale9Sprite* image : {normal, pressed, disabled}) {
        if (!image) continue;
        image->setScale9Enabled(true);
        addChild(image, -2);
    }
    layOut();
    updateLook();
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layOut();
}

// Stretches each picture to the box and places the label by its alignment: anchor x 0, 0.5 or 1
// sits at the left inset, the middle or the right inset; for a box 100 wide and CENTER, x = 5 +
// 0.5 * 90 = 50.
void EditBox::layOut() {
    for (Scale9Sprite* image : {_normal.get(), _pressed.get(), _disabled.get()}) {
        if (!image) continue;
        centreImage(image);
        image->setPreferredSize(_contentSize);
    }
    if (_label) {
        const float ax = _alignment == TextHAlignment::CENTER ? 0.5f : _alignment == TextHAlignment::RIGHT ? 1.0f : 0.0f;
        _label->setAnchorPoint(Vec2(ax, 0.5f));
        const float x = kInset + ax * std::max(0.0f, _contentSize.width - 2 * kInset);
        _label->setPosition(x, _contentSize.height / 2);
    }
    // The room for the text may have changed with the size, so the trimming is redone.
    updateLabel();
}

void EditBox::setTextHorizontalAlignment(TextHAlignment alignment) {
    _alignment = alignment;
    layOut();
}

void EditBox::onPressStateChangedToNormal() {
    for (Scale9Sprite* image : {_normal.get(), _pressed.get(), _disabled.get()})
        if (image) image->setVisible(image == _normal.get());
}

void EditBox::onPressStateChangedToPressed() {
    // Without a pressed picture the normal one stays shown, so a box with only one picture never
    // goes blank.
    Scale9Sprite* shown = _pressed ? _pressed.get() : _normal.get();
    for (Scale9Sprite* image : {_normal.get(), _pressed.get(), _disabled.get()})
        if (image) image->setVisible(image == shown);
}

void EditBox::onPressStateChangedToDisabled() {
    // Falls back to the normal picture in the same way when no disabled picture was given.
    Scale9Sprite* shown = _disabled ? _disabled.get() : _normal.get();
    for (Scale9Sprite* image : {_normal.get(), _pressed.get(), _disabled.get()})
        if (image) image->setVisible(image == shown);
}

std::string EditBox::shownText() const {
    if (_inputFlag != InputFlag::PASSWORD) return _text;
    // One star per character, not per byte: "é1" (3 bytes) gives "**".
    return std::string(platform::utf8Length(_text), '*');
}

void EditBox::updateLabel() {
    if (!_label) return;
    // An empty text shows the placeholder in the placeholder font, size and colour.
    const bool placeholder = _text.empty();
    const std::string& font = placeholder ? _placeholderFontName : _fontName;
    const float size = static_cast<float>(placeholder ? _placeholderFontSize : _fontSize);
    if (_label->getSystemFontName() != font) _label->setSystemFontName(font);
    if (_label->getSystemFontSize() != size) _label->setSystemFontSize(size);
    _label->setTextColor(placeholder ? _placeholderFontColor : _fontColor);
    const std::string text = placeholder ? _placeHolder : shownText();
    _label->setString(text);
    // Too wide for the box: its end shows, as in the entry. The fewest
    // characters dropped from the front that make it fit.
    const float room = std::max(0.0f, _contentSize.width - 2 * kInset);
    // The full text fits, so it is shown as set.
    if (_label->getContentSize().width <= room) return;
    const std::vector<std::size_t> starts = characterStarts(text);
    // A binary search over how many leading characters are dropped: dropping tooWide is known not
    // to fit, and dropping fits is known to fit. For 10 characters where dropping 4 is the least
    // that fits, the middles are 5 (fits), 2 (too wide), 3 (too wide) and 4 (fits), ending with
    // fits = 4.
    std::size_t fits = starts.size(), tooWide = 0;  // dropping `fits` leaves nothing
    while (fits - tooWide > 1) {
        const std::size_t middle = tooWide + (fits - tooWide) / 2;
        _label->setString(text.substr(starts[middle]));
        if (_label->getContentSize().width <= room)
            fits = middle;
        else
            tooWide = middle;
    }
    // fits equals the character count only when even the last character alone is too wide, and the
    // label then shows nothing.
    _label->setString(fits < starts.size() ? text.substr(starts[fits]) : std::string());
}

void EditBox::setText(const std::string& text) {
    // Characters are dropped from the end one at a time until the count is at most _maxLength, and
    // a limit of 0 or less skips this; with a limit of 3, "hello" becomes "hel".
    std::string cut = text;
    while (_maxLength > 0 && platform::utf8Length(cut) > static_cast<std::size_t>(_maxLength)) platform::removeLastUtf8Character(cut);
    _text = cut;
    updateLabel();
    // The open entry shows the new text too, and the editor does not report it back, so no
    // "changed" event goes out.
    if (isEditing() && s_editor) s_editor->setText(_text);
}

void EditBox::setPlaceHolder(const std::string& text) {
    _placeHolder = text;
    updateLabel();
}

void EditBox::setFont(const std::string& fontName, int fontSize) {
    _fontName = fontName;
    _fontSize = fontSize;
    updateLabel();
}

void EditBox::setFontName(const std::string& fontName) { setFont(fontName, _fontSize); }

void EditBox::setFontSize(int fontSize) { setFont(_fontName, fontSize); }

void EditBox::setFontColor(const Color4B& color) {
    _fontColor = color;
    updateLabel();
}

void EditBox::setPlaceholderFont(const std::string& fontName, int fontSize) {
    _placeholderFontName = fontName;
    _placeholderFontSize = fontSize;
    updateLabel();
}

void EditBox::setPlaceholderFontName(const std::string& fontName) {
    setPlaceholderFont(fontName, _placeholderFontSize);
}

void EditBox::setPlaceholderFontSize(int fontSize) { setPlaceholderFont(_placeholderFontName, fontSize); }

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    _placeholderFontColor = color;
    updateLabel();
}

// The current text is not cut here; the limit applies at the next setText or typed change.
void EditBox::setMaxLength(int maxLength) { _maxLength = maxLength; }

void EditBox::setInputFlag(InputFlag flag) {
    _inputFlag = flag;
    updateLabel();
}

void EditBox::releaseUpEvent() {
    retain();  // the touch handlers may let the box go
    Widget::releaseUpEvent();
    // openKeyboard returns at once if the box was removed, is unreachable or is already editing.
    openKeyboard();
    release();
}

Rect EditBox::windowRect() const {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return Rect();
    // Takes the top-left and bottom-right corners into window pixels; min and fabs give a positive
    // size whichever way each axis runs.
    const Vec2 a = view->convertGLToWindow(convertToWorldSpace(Vec2(0, _contentSize.height)));
    const Vec2 b = view->convertGLToWindow(convertToWorldSpace(Vec2(_contentSize.width, 0)));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void EditBox::openKeyboard() {
    // Nothing opens without an editor, a second time, or for a box that is off the scene or
    // unreachable.
    if (!s_editor || isEditing() || !isRunning() || !isReachable()) return;
    if (s_editing) s_editing->endEditing(true);  // "ended": the other box lost the entry
    if (s_editing || !isRunning()) return;  // a handler of the other box began another edit, or removed this box

    GLView* view = Director::getInstance()->getOpenGLView();
    // Points become window pixels through the view's y scale and frame zoom; font size 20 at scale
    // 1.5 and zoom 1 gives 30 pixels.
    const float pixelsPerPoint = view ? view->getScaleY() * view->getFrameZoomFactor() : 1.0f;
    EditBoxEditor::Style style;
    style.fontName = _fontName;
    style.fontPixels = static_cast<int>(std::lround(static_cast<float>(_fontSize) * pixelsPerPoint));
    style.password = _inputFlag == InputFlag::PASSWORD;
    // Only ANY allows several lines; every other mode makes Enter end the edit.
    style.multiLine = _inputMode == InputMode::ANY;

    // Set before open so that isEditing already holds if the editor calls back during open.
    s_editing = this;
    // The callbacks capture this box; endEditing and the destructor close the editor, after which
    // its handlers are no longer called.
    s_editor->open(
        windowRect(), _text, style, [this](const std::string& text) { textChanged(text); },
        [this]() { endEditing(true, true); });

    // A press anywhere else ends the edit first.
    _outsideListener = EventListenerTouchOneByOne::create();
    // Holds its own reference; endEditing and the destructor remove the listener and release it.
    _outsideListener->retain();
    _outsideListener->onTouchBegan = [this](Touch* touch, Event*) {
        // Returning false never claims the touch, so the press still reaches whatever it landed on
        // after the edit ends.
        if (!hitTest(touch->getLocation())) endEditing(true);
        return false;
    };
    getEventDispatcher()->addEventListenerWithFixedPriority(_outsideListener, kOutsidePriority);
    // "began" goes out only once the entry and the outside listener are in place.
    sendScriptEvent("began");
}

void EditBox::textChanged(const std::string& text) {
    std::string cut = text;
    while (_maxLength > 0 && platform::utf8Length(cut) > static_cast<std::size_t>(_maxLength)) platform::removeLastUtf8Character(cut);
    // A change typed past the limit sets the entry back to the cut text, so the entry shows what
    // the box holds.
    if (cut != text && s_editor) s_editor->setText(cut);
    // A keystroke that leaves the kept text unchanged, such as one cut away by the limit, sends no
    // "changed".
    if (cut == _text) return;
    _text = cut;
    updateLabel();
    sendScriptEvent("changed");
}

void EditBox::endEditing(bool report, bool returned) {
    // A call on a box that is not editing, including a second call, does nothing.
    if (!isEditing()) return;
    // Cleared first, so a handler of "ended" that opens another box finds no edit open.
    s_editing = nullptr;
    if (_outsideListener) {
        getEventDispatcher()->removeEventListener(_outsideListener);
        _outsideListener->release();
        _outsideListener = nullptr;
    }
    if (s_editor) s_editor->close();
    // With report false (the box leaving the scene, or the editor being replaced) the entry closes
    // with no events.
    if (!report) return;
    // Kept alive until both events have gone out.
    retain();  // the handler may let the box go
    sendScriptEvent("ended");
    // returned is true only from the editor's Enter callback, so a press outside or another box
    // taking over sends "ended" alone.
    if (returned) sendScriptEvent("return");
    release();
}

void EditBox::onExit() {
    endEditing(false);
    Widget::onExit();
}

void EditBox::sendScriptEvent(const char* name) {
    // A handler id of 0 means none is registered.
    if (_scriptEditBoxHandler == 0) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    // The data carries the handler, the event name and the box, typed as "ccui.EditBox" for the
    // script side.
    CommonScriptEventData data(_scriptEditBoxHandler, name, this, "ccui.EditBox");
    ScriptEvent event(kCommonEvent, &data);
    engine->sendEvent(&event);
}

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _scriptEditBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    // Without a script engine the id is only forgotten.
    if (_scriptEditBoxHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->removeScriptHandler(_scriptEditBoxHandler);
    }
    _scriptEditBoxHandler = 0;
}

void EditBox::copySpecialProperties(Widget* model) {
    // Cloning from a widget that is not an edit box copies nothing.
    auto* box = dynamic_cast<EditBox*>(model);
    if (!box) return;
    // Pictures from files load again; pictures a script gave are copied.
    auto copyOf = [](Scale9Sprite* picture, const ImageSource& source) -> Scale9Sprite* {
        if (!source.name.empty()) return makeSlicedImage(source.name, source.type);
        return picture ? picture->resizableSpriteWithCapInsets(picture->getCapInsets()) : nullptr;
    };
    setBackgrounds(copyOf(box->_normal, box->_normalSource), copyOf(box->_pressed, box->_pressedSource),
                   copyOf(box->_disabled, box->_disabledSource));
    // Set after setBackgrounds, which clears them.
    _normalSource = box->_normalSource;
    _pressedSource = box->_pressedSource;
    _disabledSource = box->_disabledSource;
    _placeHolder = box->_placeHolder;
    _fontName = box->_fontName;
    _fontSize = box->_fontSize;
    _fontColor = box->_fontColor;
    _placeholderFontName = box->_placeholderFontName;
    _placeholderFontSize = box->_placeholderFontSize;
    _placeholderFontColor = box->_placeholderFontColor;
    _maxLength = box->_maxLength;
    _inputMode = box->_inputMode;
    _inputFlag = box->_inputFlag;
    _returnType = box->_returnType;
    _alignment = box->_alignment;
    // The text is copied as it is, not cut to the limit, and layOut then shows it.
    _text = box->_text;
    layOut();
}

}  // namespace ui
}  // namespace engine

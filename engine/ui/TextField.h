#pragma once
// A one-line text field. A press on it gives it the keyboard (a press
// elsewhere takes it away); typed text is appended up to the maximum length,
// backspace takes the last character off, and enter lets the keyboard go.
// Each step is reported to the listener. A label shows the text (stars in
// password mode) or, while there is none, the placeholder in its own colour.
// The field takes the label's size until a size is set for it (or a text
// area, in which the label is aligned); the label sits in its middle. With
// the cursor on, a cursor character blinks after the text while the field
// has the keyboard.
#include "engine/base/RefPtr.h"
#include <functional>
#include <string>

#include "engine/base/TextAlignment.h"
#include "engine/events/IMEDispatcher.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

class TextField : public Widget, public IMEDelegate {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    bool init() override;

    void addEventListener(const ccTextFieldCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    /// A system font's family name ("" is the system's sans-serif).
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return _placeHolderColor; }
    /// The label that shows the text or the placeholder.
    Label* getVirtualRenderer() const { return _renderer; }
    /// A fixed size: the field no longer follows its text's size.
    void setContentSize(const Size& size) override;
    /// At most this many characters (UTF-8 characters, not bytes) while enabled.
    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return _passwordEnabled; }
    /// The character shown for each typed one in password mode ('*' by default).
    void setPasswordStyleText(char character);
    char getPasswordStyleText() const { return _passwordChar; }
    /// Whether the field has the keyboard.
    bool getAttachWithIME() const { return _attached; }
    /// The blinking cursor after the text while the field has the keyboard.
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return _cursorEnabled; }
    /// The cursor's character ('|' by default).
    void setCursorChar(char cursor);
    char getCursorChar() const { return _cursorChar; }
    /// A fixed box for the text (lines wrap at its width), the field's size.
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    /// Characters, not bytes.
    int getStringLength() const;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    bool attachWithIME() override { return IMEDelegate::attachWithIME(); }
    bool detachWithIME() override { return IMEDelegate::detachWithIME(); }

protected:
    TextField() = default;
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, std::size_t len) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _text; }

    Widget* createCloneInstance() override { return TextField::create(); }
    void copySpecialProperties(Widget* model) override;

private:
    /// Shows the text or the placeholder after a change.
    void updateRenderer();
    /// Puts the cursor after the text and starts or stops its blinking.
    void updateCursor();

    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    int _fontSize = 20;
    bool _maxLengthEnabled = false;
    int _maxLength = 10;
    bool _passwordEnabled = false;
    char _passwordChar = '*';
    bool _attached = false;
    bool _sizeFollowsText = true;
    Color4B _textColor{255, 255, 255, 255};
    Color4B _placeHolderColor{166, 166, 166, 255};
    bool _cursorEnabled = false;
    char _cursorChar = '|';
    bool _cursorShown = false;  // the blink's phase
    bool _blinking = false;     // the blink is scheduled
    RefPtr<Label> _renderer;  // a child, held as well
    RefPtr<Label> _cursor;    // a child while the cursor is on, held as well
    ccTextFieldCallback _callback;
};

}  // namespace ui
}  // namespace engine

#pragma once
// A one-line text field. A press on it gives it the keyboard (a press
// elsewhere takes it away); typed text is appended up to the maximum length,
// backspace takes the last character off, and enter lets the keyboard go.
// Each step is reported to the listener. A label shows the text (stars in
// password mode) or, while there is none, the placeholder in its own colour.
// The field takes the label's size until a size is set for it; the label
// sits in its middle.
#include "engine/base/RefPtr.h"
#include <functional>
#include <string>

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
    /// Whether the field has the keyboard.
    bool getAttachWithIME() const { return _attached; }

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

private:
    /// Shows the text or the placeholder after a change.
    void updateRenderer();

    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    int _fontSize = 20;
    bool _maxLengthEnabled = false;
    int _maxLength = 10;
    bool _passwordEnabled = false;
    bool _attached = false;
    bool _sizeFollowsText = true;
    Color4B _textColor{255, 255, 255, 255};
    Color4B _placeHolderColor{166, 166, 166, 255};
    RefPtr<Label> _renderer;  // a child, held as well
    ccTextFieldCallback _callback;
};

}  // namespace ui
}  // namespace engine

#pragma once
// A one-line text field. A press on it gives it the keyboard (a press
// elsewhere takes it away); typed text is appended up to the maximum length,
// backspace takes the last character off, and enter lets the keyboard go.
// Each step is reported to the listener.
#include <functional>
#include <string>

#include "engine/events/IMEDispatcher.h"
#include "engine/ui/Widget.h"

namespace engine {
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
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size) { _fontSize = size; }
    int getFontSize() const { return _fontSize; }
    /// At most this many characters (UTF-8 characters, not bytes) while enabled.
    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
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
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    int _fontSize = 20;
    bool _maxLengthEnabled = false;
    int _maxLength = 10;
    bool _passwordEnabled = false;
    bool _attached = false;
    ccTextFieldCallback _callback;
};

}  // namespace ui
}  // namespace engine

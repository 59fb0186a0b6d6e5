#pragma once
// An edit box: a field for one text that the player types into. It shows a
// background image sliced at its cap insets (its middle third unless a
// sliced picture with other insets was given) and drawn at its size, so that
// rounded ends keep their shape; inside it, its text (a star per character
// in password mode) or, while it has none, the placeholder in its own font
// and colour, aligned left (the default), centred or right. A click on it
// opens the window's native text entry over it (the editor the shell
// installs) and reports "began" to the script handler; each change the
// player makes is cut to the maximum length and reported as "changed".
// Enter closes the entry and reports "ended" and then "return"; a press
// anywhere outside the box, or another box taking the entry, closes it
// with "ended" alone: "return" is the player's Enter, so that a form that
// sends on "return" never sends a half-typed text.
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/TextAlignment.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

/// The native text entry an edit box opens over the window while it is
/// edited. Without one installed, edit boxes show their text but cannot be
/// typed into.
class EditBoxEditor {
public:
    struct Style {
        std::string fontName;
        int fontPixels = 0;     ///< character height in window pixels
        bool password = false;  ///< show a star per character
        bool multiLine = false; ///< Enter starts a new line instead of ending
    };
    virtual ~EditBoxEditor() = default;
    /// Shows the entry at `windowRect` (window pixels, origin top-left) with
    /// `text`, and gives it the keyboard. `onChange` gets the whole text
    /// after each change the player makes; `onReturn` runs when Enter ends
    /// the edit.
    virtual void open(const Rect& windowRect, const std::string& text, const Style& style,
                      std::function<void(const std::string&)> onChange, std::function<void()> onReturn) = 0;
    /// Replaces the entry's text (not reported as a change).
    virtual void setText(const std::string& text) = 0;
    /// Hides the entry; its handlers are no longer called.
    virtual void close() = 0;
};

class EditBox : public Widget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    static EditBox* create();
    /// A box of `size` over the images (the pressed and disabled ones may be "").
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType texType = TextureResType::LOCAL);
    static EditBox* create(const Size& size, const std::string& normalImage, const std::string& pressedImage,
                           const std::string& disabledImage = "", TextureResType texType = TextureResType::LOCAL);
    /// A box of `size` over sliced pictures a script made (the pressed and
    /// disabled ones may be null); the box takes them as its children (a
    /// copy of one that has a parent already).
    static EditBox* create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed = nullptr,
                           Scale9Sprite* disabled = nullptr);
    bool init() override;
    ~EditBox() override;

    /// The editor every edit box opens (not owned; null: none).
    static void setEditor(EditBoxEditor* editor);
    static EditBoxEditor* getEditor();
    /// The edit box being edited, or null.
    static EditBox* getEditing() { return s_editing; }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    /// Takes sliced pictures as the backgrounds (null: none).
    void setBackgrounds(Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled);
    Scale9Sprite* getBackgroundSprite() const { return _normal; }

    /// Cut to the maximum length; an open entry shows it too.
    void setText(const std::string& text);
    const std::string& getText() const { return _text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    /// `fontName`: a family name ("Arial") or the path of a font file; size in points.
    void setFont(const std::string& fontName, int fontSize);
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int fontSize);
    int getFontSize() const { return _fontSize; }
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return _fontColor; }
    void setPlaceholderFont(const std::string& fontName, int fontSize);
    void setPlaceholderFontName(const std::string& fontName);
    const std::string& getPlaceholderFontName() const { return _placeholderFontName; }
    void setPlaceholderFontSize(int fontSize);
    int getPlaceholderFontSize() const { return _placeholderFontSize; }
    void setPlaceholderFontColor(const Color4B& color);
    const Color4B& getPlaceholderFontColor() const { return _placeholderFontColor; }
    /// At most this many characters (not bytes); 0 or less: no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    /// ANY lets Enter start a new line; every other mode is one line.
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    /// PASSWORD shows a star per character, in the box and in the entry.
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return _inputFlag; }
    /// Where the text and the placeholder sit across the box.
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _alignment; }
    /// Kept for the scripts; a desktop keyboard has one Enter key.
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }

    /// Opens the entry as a click on the box does.
    void openKeyboard();
    bool isEditing() const { return s_editing == this; }

    /// Keeps the script handler id (releasing an earlier one); the edit box
    /// calls it with its editing events.
    void registerScriptEditBoxHandler(int handler);
    /// Releases the handler id.
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }

    void setContentSize(const Size& size) override;
    void onExit() override;
    /// The label that shows the text or the placeholder.
    Label* getLabel() const { return _label; }

protected:
    EditBox() = default;
    Widget* createCloneInstance() override { return EditBox::create(); }
    void copySpecialProperties(Widget* model) override;
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    /// Shows the text or the placeholder; the end of a text too long for the box.
    void updateLabel();
    void layOut();
    /// The player changed the entry's text.
    void textChanged(const std::string& text);
    /// Closes the entry; `report` sends "ended", and `returned` (the
    /// player's Enter) "return" after it.
    void endEditing(bool report, bool returned = false);
    /// The box in window pixels.
    Rect windowRect() const;
    void sendScriptEvent(const char* name);
    std::string shownText() const;

    static EditBoxEditor* s_editor;
    static EditBox* s_editing;

    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    int _fontSize = 20;
    Color4B _fontColor{255, 255, 255, 255};
    std::string _placeholderFontName;
    int _placeholderFontSize = 20;
    Color4B _placeholderFontColor{166, 166, 166, 255};
    int _maxLength = 0;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    int _scriptEditBoxHandler = 0;

    TextHAlignment _alignment = TextHAlignment::LEFT;
    RefPtr<Scale9Sprite> _normal;    // background images: children, held as well
    RefPtr<Scale9Sprite> _pressed;
    RefPtr<Scale9Sprite> _disabled;
    ImageSource _normalSource, _pressedSource, _disabledSource;
    RefPtr<Label> _label;    // a child, held as well
    EventListenerTouchOneByOne* _outsideListener = nullptr;  // retained while editing
};

}  // namespace ui
}  // namespace engine

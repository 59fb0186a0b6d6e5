#pragma once
// A text entry laid over a window: a child window of its own, on a
// connection of its own, that shows its text with a caret, takes the
// keyboard when focused and edits its text (typed characters, backspace).
// Its events are handled by pump(), which the owner calls every frame.
// Enter ends the editing of a single-line entry and is reported; in a
// multi-line entry it starts a new line. A masked entry (for passwords)
// shows a star for each character.
#include <functional>
#include <memory>
#include <string>

#include "platform/Window.h"

namespace platform {
namespace x11 {

class EditField {
public:
    /// A hidden, empty entry in `parent`; not valid() when the display or
    /// the parent window cannot be reached.
    EditField(WindowId parent, bool multiLine);
    ~EditField();
    EditField(const EditField&) = delete;
    EditField& operator=(const EditField&) = delete;

    bool valid() const { return _window != 0; }
    WindowId window() const { return _window; }

    /// Position and size in the parent's pixels.
    void place(int x, int y, int width, int height);
    void show();
    void hide();
    bool isShown() const { return _shown; }
    /// Gives the entry the keyboard.
    void focus();
    void setText(const std::string& text);
    const std::string& text() const { return _text; }
    /// `family` empty: any; `pixelHeight` the characters' height.
    void setFont(const std::string& family, int pixelHeight);
    /// Shows a star per character instead of the text.
    void setMasked(bool masked);
    bool isMasked() const { return _masked; }
    /// Called with the text when Enter ends a single-line edit.
    void setReturnHandler(std::function<void(const std::string&)> handler) { _onReturn = std::move(handler); }
    /// Called with the new text after each change the user makes.
    void setChangeHandler(std::function<void(const std::string&)> handler) { _onChange = std::move(handler); }

    /// Handles the entry's pending events; returns at once when there are none.
    void pump();

private:
    struct Resources;
    void redraw();
    void handleKey(void* event);

    std::unique_ptr<Resources> _x;
    WindowId _window = 0;
    bool _multiLine = false;
    bool _shown = false;
    bool _masked = false;
    int _width = 0;
    int _height = 0;
    std::string _text;
    std::function<void(const std::string&)> _onReturn;
    std::function<void(const std::string&)> _onChange;
};

/// The character of a key symbol (0 for none): Latin-1 and Unicode symbols.
unsigned keysymToCodepoint(unsigned long keysym);

}  // namespace x11
}  // namespace platform

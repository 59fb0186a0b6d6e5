#pragma once
// Two edit fields over the game view, a single-line and a multi-line one,
// created hidden with the service and placed, shown and focused on demand.
// Each is a text entry of the platform layer (a child window of the main
// window) that the user types into; hidden on request, its text is handed
// back by getText and, when Enter ends a single-line edit, to the return
// handler; each change the user makes goes to the change handler. In the
// password format the fields show a star per character. While a field
// shows, its input is handled once per frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/view/WindowProcedure.h"
#include "platform/x11/EditField.h"
#include "src/app-shell/player/PlayerEditBoxServiceProtocol.h"

namespace player {

struct EditFont {
    std::string faceName;
    int height = 0;  ///< character height in pixels
    int weight = 400;
};

struct EditWindow {
    bool multiLine = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    std::string text;
    const EditFont* font = nullptr;
};

class PlayerEditBoxServiceWin : public PlayerEditBoxServiceProtocol {
public:
    /// Vertical pixels per inch of the main window.
    static constexpr int kPixelsPerInch = 96;
    /// Longest font face name, in characters.
    static constexpr std::size_t kMaxFaceName = 31;

    explicit PlayerEditBoxServiceWin(engine::NativeWindow hwnd);
    ~PlayerEditBoxServiceWin() override;

    void showSingleLineEditBox(const engine::Rect& rect) override;
    void showMultiLineEditBox(const engine::Rect& rect) override;
    /// Hides both fields.
    void hide() override;
    /// The text of the field shown last.
    void setText(const std::string& text) override;
    std::string getText() const;
    /// Called with the text when Enter ends an edit of the single-line field.
    void setReturnHandler(std::function<void(const std::string&)> handler);
    /// Called with the text after each change the user makes to either field.
    void setChangeHandler(std::function<void(const std::string&)> handler);
    void setFont(const std::string& name, int size) override;
    void setFontColor(unsigned color) override {}
    void setInputFormat(int format) override;
    int getInputFormat() const { return inputFormat; }

    const EditWindow& getSingleLineEdit() const { return singleLineEdit; }
    const EditWindow& getMultiLineEdit() const { return multiLineEdit; }
    /// The field that has the focus, or null.
    const EditWindow* getFocus() const { return focus; }
    /// The current font, or null.
    const EditFont* getFont() const { return font; }

    /// The platform entries (null when no display could be reached).
    platform::x11::EditField* getSingleLineField() const { return singleLineField.get(); }
    platform::x11::EditField* getMultiLineField() const { return multiLineField.get(); }

private:
    void show(EditWindow& edit, const engine::Rect& rect);
    void detachFont();
    platform::x11::EditField* fieldOf(const EditWindow* edit) const;
    /// Handles the fields' input every frame while one shows.
    void schedulePump(bool on);

    engine::NativeWindow hwnd;
    std::unique_ptr<platform::x11::EditField> singleLineField;
    std::unique_ptr<platform::x11::EditField> multiLineField;
    bool pumping = false;
    int inputFormat = kTextFormat;
    EditWindow singleLineEdit;
    EditWindow multiLineEdit;
    const EditWindow* focus = nullptr;
    EditFont* font = nullptr;  // owned
};

}  // namespace player

#pragma once
// Two edit fields over the game view, a single-line and a multi-line one,
// created hidden with the service and placed, shown and focused on demand.
// The desktop offers no native edit control for the engine's window, so the
// fields are kept here as the window's children (place, visibility, focus,
// font); the engine's own text input does the editing.
#include <string>

#include "engine/view/WindowProcedure.h"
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
    void hide() override {}
    void setText(const std::string& text) override {}
    void setFont(const std::string& name, int size) override;
    void setFontColor(unsigned color) override {}
    void setInputFormat(int format) override {}

    const EditWindow& getSingleLineEdit() const { return singleLineEdit; }
    const EditWindow& getMultiLineEdit() const { return multiLineEdit; }
    /// The field that has the focus, or null.
    const EditWindow* getFocus() const { return focus; }
    /// The current font, or null.
    const EditFont* getFont() const { return font; }

private:
    void show(EditWindow& edit, const engine::Rect& rect);
    void detachFont();

    engine::NativeWindow hwnd;
    EditWindow singleLineEdit;
    EditWindow multiLineEdit;
    const EditWindow* focus = nullptr;
    EditFont* font = nullptr;  // owned
};

}  // namespace player

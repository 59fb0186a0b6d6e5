#include "src/app-shell/player/PlayerEditBoxServiceWin.h"

#include <cmath>

#include "engine/base/Log.h"

namespace player {

namespace {
constexpr unsigned kErrorInvalidParameter = 87;
}

PlayerEditBoxServiceWin::PlayerEditBoxServiceWin(engine::NativeWindow window) : hwnd(window) {
    singleLineEdit.multiLine = false;
    multiLineEdit.multiLine = true;
}

PlayerEditBoxServiceWin::~PlayerEditBoxServiceWin() { detachFont(); }

void PlayerEditBoxServiceWin::show(EditWindow& edit, const engine::Rect& rect) {
    edit.x = static_cast<int>(rect.origin.x);
    edit.y = static_cast<int>(rect.origin.y);
    edit.width = static_cast<int>(rect.size.width);
    edit.height = static_cast<int>(rect.size.height);
    edit.visible = true;
    focus = &edit;
}

void PlayerEditBoxServiceWin::showSingleLineEditBox(const engine::Rect& rect) { show(singleLineEdit, rect); }

void PlayerEditBoxServiceWin::showMultiLineEditBox(const engine::Rect& rect) { show(multiLineEdit, rect); }

void PlayerEditBoxServiceWin::detachFont() {
    singleLineEdit.font = nullptr;
    multiLineEdit.font = nullptr;
    delete font;
    font = nullptr;
}

void PlayerEditBoxServiceWin::setFont(const std::string& name, int size) {
    detachFont();
    if (name.size() > kMaxFaceName) {
        engine::log("PlayerEditBoxServiceWin::setFont() - create HFONT for font \"%s\" failed, error code = 0x%08x",
                    name.c_str(), kErrorInvalidParameter);
        return;
    }
    font = new EditFont();
    font->faceName = name;
    // Points to pixels, rounded to the nearest pixel.
    font->height = static_cast<int>(std::lround(static_cast<double>(size) * kPixelsPerInch / 72.0));
    font->weight = 400;
    singleLineEdit.font = font;
    multiLineEdit.font = font;
}

}  // namespace player

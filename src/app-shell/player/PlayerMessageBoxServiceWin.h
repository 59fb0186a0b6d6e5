#pragma once
// The message box of the main window, shown through the platform's dialogs.
#include "engine/view/WindowProcedure.h"
#include "src/app-shell/player/PlayerMessageBoxServiceProtocol.h"

namespace player {

class PlayerMessageBoxServiceWin : public PlayerMessageBoxServiceProtocol {
public:
    explicit PlayerMessageBoxServiceWin(engine::NativeWindow hwnd) : hwnd(hwnd) {}

    int showMessageBox(const std::string& title, const std::string& message, int buttons) override;

private:
    engine::NativeWindow hwnd;
};

}  // namespace player

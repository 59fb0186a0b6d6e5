#pragma once
// The modal message box of the main window.
#include <string>

#include "src/app-shell/player/PlayerServiceProtocol.h"

namespace player {

class PlayerMessageBoxServiceProtocol : public PlayerServiceProtocol {
public:
    // Button sets.
    static constexpr int kButtonsOk = 0;
    static constexpr int kButtonsOkCancel = 1;
    static constexpr int kButtonsYesNo = 2;
    static constexpr int kButtonsYesNoCancel = 3;
    // Answers.
    static constexpr int kResultOk = 0;  // also a box closed without a Cancel button
    static constexpr int kResultCancel = 1;
    static constexpr int kResultYes = 2;
    static constexpr int kResultNo = 3;

    /// Shows the box and waits for the answer (an unknown button set shows OK).
    virtual int showMessageBox(const std::string& title, const std::string& message, int buttons) = 0;
};

}  // namespace player

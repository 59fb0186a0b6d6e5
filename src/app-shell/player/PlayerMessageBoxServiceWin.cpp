/*
 * Turns the protocol's button-set code into the platform dialog's style, shows the dialog on the
 * window and turns its answer back into the protocol's result code, logging both the request and
 * the answer.
 */
#include "src/app-shell/player/PlayerMessageBoxServiceWin.h"

#include "engine/base/Log.h"
#include "platform/Dialogs.h"

namespace player {

int PlayerMessageBoxServiceWin::showMessageBox(const std::string& title, const std::string& message, int buttons) {
    engine::log("PlayerMessageBoxServiceWin::showMessageBox() - title = %s, message = %s", title.c_str(),
                message.c_str());

    // OK-only stays for any button set the switch does not name, e.g. 7.
    platform::MessageButtons style = platform::MessageButtons::Ok;
    switch (buttons) {
        case kButtonsOkCancel: style = platform::MessageButtons::OkCancel; break;
        case kButtonsYesNo: style = platform::MessageButtons::YesNo; break;
        case kButtonsYesNoCancel: style = platform::MessageButtons::YesNoCancel; break;
        default: break;
    }

    // Any platform answer the switch does not list is returned as kResultOk.
    int result = kResultOk;
    switch (platform::showMessageBox(hwnd, title, message, style)) {
        case platform::MessageResult::Cancel: result = kResultCancel; break;
        case platform::MessageResult::Yes: result = kResultYes; break;
        case platform::MessageResult::No: result = kResultNo; break;
        case platform::MessageResult::Ok: result = kResultOk; break;
    }
    engine::log("PlayerMessageBoxServiceWin::showMessageBox() - result = %d", result);
    return result;
}

}  // namespace player

#pragma once
// The X11 face of the dialogs: one small window with a caption, lines of
// text, an optional text entry and a row of buttons, run modally on a
// connection of its own. Enter presses the first button, Escape the cancel
// button; closing the window is reported as no button.
#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {
namespace x11 {

struct DialogSpec {
    WindowId owner = 0;
    std::string caption;
    std::string text;                  ///< may hold several lines
    std::vector<std::string> buttons;  ///< labels, left to right
    int cancelButton = -1;             ///< pressed by Escape; -1: none
    bool hasEntry = false;
    std::string entry;                 ///< initial text of the entry
    /// Checks the entry when a button other than the cancel one is pressed;
    /// a non-empty text is shown as an error and the dialog stays open.
    std::function<std::string(int button, const std::string& entry)> validate;
};

struct DialogOutcome {
    bool shown = false;  ///< false: no display could be reached
    int button = -1;     ///< pressed button, -1 when the window was closed
    std::string entry;
};

DialogOutcome runDialog(const DialogSpec& spec);

}  // namespace x11
}  // namespace platform

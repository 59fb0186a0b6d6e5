// Shows one native dialog of the X11 back end on $DISPLAY and reports the
// answer through its exit code: the program the dialog memory test runs
// (under valgrind when it is at hand), answered with XTest.
//   dialog_helper message   exit 10 for OK, 11 for Cancel
//   dialog_helper input     exit 20 when the text "hi" was entered
#include <cstdlib>
#include <string>

#include "platform/Dialogs.h"

int main(int argc, char** argv) {
    unsetenv(platform::kDialogRecordVariable);
    const std::string kind = argc > 1 ? argv[1] : "message";
    if (kind == "input") {
        auto text = platform::showInputBox(0, "Helper input", "Type:", "");
        return text && *text == "hi" ? 20 : 21;
    }
    auto answer = platform::showMessageBox(0, "Helper message", "Answer me", platform::MessageButtons::OkCancel);
    return answer == platform::MessageResult::Ok ? 10 : answer == platform::MessageResult::Cancel ? 11 : 12;
}

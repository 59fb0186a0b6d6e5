// The X11 dialogs as a person meets them: a real box on an X server, answered
// with real input (XTest), in a program that valgrind watches where it is at
// hand (a sanitizer build watches itself). A box must free nothing twice and
// touch nothing it freed.
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/XvfbDisplay.h"

// After the test framework: Xlib's macros (None, Bool) would clash with it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "ViewableWindow.h"

using namespace std::chrono_literals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kValgrindFound = 99;

// A key as the keyboard gives it: press and release through XTest.
void typeKey(Display* d, KeySym sym) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

// Starts the helper (under valgrind when it can), waits for its box, hands
// it the keys, and returns the helper's exit code (-1: no box, -2: no end).
int answerDialog(const testing_support::XvfbDisplay& x, const std::string& kind, const std::string& caption,
                 const std::vector<KeySym>& keys) {
    std::vector<std::string> argv;
    std::string program = DIALOG_HELPER;
    if (!kSanitized && access("/usr/bin/valgrind", X_OK) == 0) {
        program = "/usr/bin/valgrind";
        argv = {"valgrind", "-q", "--error-exitcode=" + std::to_string(kValgrindFound), "--leak-check=no",
                DIALOG_HELPER};
    } else {
        argv = {DIALOG_HELPER};
    }
    argv.push_back(kind);
    testing_support::ChildProcess child =
        testing_support::ChildProcess::spawn(program, argv, {"DISPLAY=" + x.name()});
    Display* d = XOpenDisplay(x.name().c_str());
    if (!d) return -1;
    Window w = 0;
    testing_support::waitUntil([&] { return (w = platform_tests::findViewableWindow(d, caption)) != 0; }, 30s);
    if (w) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
        for (KeySym key : keys) typeKey(d, key);
    }
    XCloseDisplay(d);
    if (!w) {
        child.stop();
        return -1;
    }
    if (!child.waitExit(30s)) {
        child.stop();
        return -2;
    }
    return child.exited() ? child.exitCode() : 128 + child.termSignal();
}

TEST(X11DialogMemory, MessageBoxAnsweredByKeyboard) {
    testing_support::XvfbDisplay x;
    EXPECT_EQ(answerDialog(x, "message", "Helper message", {XK_Return}), 10) << "99: valgrind found errors";
}

TEST(X11DialogMemory, InputBoxAnsweredByKeyboard) {
    testing_support::XvfbDisplay x;
    EXPECT_EQ(answerDialog(x, "input", "Helper input", {XK_h, XK_i, XK_Return}), 20) << "99: valgrind found errors";
}

}  // namespace

// The toolkit's dialogs as a person meets them: each one shown by a helper
// program on a private X server with no window manager, found by its title
// and answered with real input (XTest), by mouse and by keyboard alone. One
// of them runs under valgrind where it is at hand (a sanitizer build watches
// itself), which must find no bad access.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/ToolkitWindows.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

// After the test framework: Xlib's macros (None, Bool) would clash with it.
#include <X11/keysym.h>

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::PixelBand;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kValgrindFound = 99;
// Generous: the machine may be busy, and GTK starts slowly under valgrind.
constexpr auto kWindowDeadline = 60s;
constexpr auto kValgrindDeadline = 180s;

class ToolkitDialogs : public ::testing::Test {
protected:
    /// Starts the dialog helper (see helper/dialog_helper.cc) with `arguments`,
    /// its standard output and error into `output` when one is named.
    void start(const std::vector<std::string>& arguments, bool underValgrind = false,
               const std::string& output = std::string()) {
        std::vector<std::string> argv{DIALOG_HELPER, answerFile()};
        std::string program = DIALOG_HELPER;
        if (underValgrind) {
            program = "/usr/bin/valgrind";
            argv.insert(argv.begin(), {"valgrind", "-q", "--error-exitcode=" + std::to_string(kValgrindFound),
                                       "--leak-check=no", "--suppressions=" VALGRIND_SUPPRESSIONS});
        }
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = testing_support::toolkitEnvironment(x.name(), dir.path());
        if (!output.empty()) {
            // The shell becomes the program ($0 its argv[0]) once it has
            // redirected the output.
            argv.insert(argv.begin(), {"sh", "-c", "exec \"$0\" \"$@\" >\"$HELPER_OUTPUT\" 2>&1"});
            program = "/bin/sh";
            env.push_back("HELPER_OUTPUT=" + output);
        }
        helper = ChildProcess::spawn(program, argv, env);
    }

    /// The dialog titled `title`, once it is shown and has the keyboard. The
    /// toolkit gives it the keyboard a while after showing it: under valgrind
    /// on a busy machine that takes as long as showing it did.
    unsigned long dialog(const std::string& title, std::chrono::seconds deadline = kWindowDeadline) {
        const unsigned long window = testing_support::waitForWindowTitled(input, title, deadline);
        if (window) {
            EXPECT_TRUE(testing_support::waitForKeyboardFocus(input, window, deadline)) << "keys would go astray";
        }
        return window;
    }

    /// What the helper wrote once it ended ("no end" when it did not).
    std::string answer(std::chrono::seconds deadline = kWindowDeadline) {
        if (!helper.waitExit(deadline)) {
            helper.stop();
            return "no end";
        }
        exitCode = helper.exited() ? helper.exitCode() : 128 + helper.termSignal();
        return testing_support::readFile(answerFile());
    }

    std::string answerFile() const { return dir.file("answer"); }

    testing_support::XvfbDisplay x{"1024x768x24"};
    testing_support::TempDir dir;
    testing_support::XTestInput input{x.name()};
    ChildProcess helper;
    int exitCode = -1;
};

// A folder to browse: a sub-folder with a text file, a JPEG named in upper
// case and a PNG; a text file above it.
std::string makeFolders(const testing_support::TempDir& dir) {
    dir.write("files/top.txt", "t");
    dir.write("files/sub/a.txt", "a");
    dir.write("files/sub/b.JPG", "b");
    dir.write("files/sub/c.png", "c");
    return dir.file("files");
}

TEST_F(ToolkitDialogs, OpenFileBrowsesIntoASubFolderByKeyboardWhereTheFilterHidesTheTextFile) {
    const std::string folder = makeFolders(dir);
    start({"open", "", folder, "Images", "*.jpg;*.png", "Text", "*.txt"});
    const unsigned long window = dialog("Open");  // the title of an untitled one
    ASSERT_NE(window, 0u);

    // The list shows the sub-folder first (the top text file is filtered
    // out); Enter opens it.
    const PixelBand sub = testing_support::selectFirstRow(input, window, PixelBand(), 30s);
    ASSERT_FALSE(sub.empty()) << "the folder's list never showed";
    input.tap(XK_Return);
    // In it the first row the filter lets through: b.JPG (a.txt is hidden,
    // and the pattern takes the upper-case name). Enter chooses it.
    const PixelBand first = testing_support::selectFirstRow(input, window, sub, 30s);
    ASSERT_FALSE(first.empty()) << "the sub-folder never opened";
    input.tap(XK_Return);

    EXPECT_EQ(answer(), folder + "/sub/b.JPG\n");
    EXPECT_TRUE(testing_support::waitForWindowClosed(input, window, 10s));
}

TEST_F(ToolkitDialogs, OpenFileCancelledByEscapeGivesNothing) {
    start({"open", "Pick a picture", makeFolders(dir), "Images", "*.png"});
    ASSERT_NE(dialog("Pick a picture"), 0u);
    input.tap(XK_Escape);
    EXPECT_EQ(answer(), "");
    EXPECT_EQ(exitCode, 0);
}

// The program ends right after its answer while the toolkit's thread still
// handles what followed the dialog (the Escape key's release, the window
// going, the console showing the last output): the exit must wait for the
// toolkit to stop, or it tears down the libraries under it and the program
// crashes now and then. Several times over, to catch the race.
TEST_F(ToolkitDialogs, TheProgramExitsCleanlyRightAfterADialogIsCancelled) {
    const struct {
        std::vector<std::string> arguments;
        const char* answer;
    } cases[] = {
        {{"open", "Pick a picture", makeFolders(dir), "Images", "*.png"}, ""},
        // With the console window open, which is busy at the exit.
        {{"console", "Your name", "Type:", "Ann"}, "cancelled"},
    };
    constexpr int kRounds = 10;
    for (int round = 1; round <= kRounds; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.arguments[0] + " #" + std::to_string(round));
            std::filesystem::remove(answerFile());
            start(c.arguments);
            ASSERT_NE(dialog(c.arguments[1]), 0u);
            input.tap(XK_Escape);
            ASSERT_EQ(answer(), c.answer);
            ASSERT_EQ(exitCode, 0) << "the program did not end cleanly";
        }
    }
}

// On a busy machine what follows a dialog can keep the toolkit's thread at
// work for seconds after the program has ended: the exit waits for it to
// finish rather than tear the libraries down under it. Here it works for
// 4 s, longer than an exit that gives up after a couple of seconds waits;
// such an exit crashes most times, not always: three times over.
TEST_F(ToolkitDialogs, TheProgramExitsCleanlyWhileTheToolkitIsStillAtWork) {
    constexpr int kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("#" + std::to_string(round));
        std::filesystem::remove(answerFile());
        start({"busy", "4"});
        ASSERT_EQ(answer(), "busy");
        ASSERT_EQ(exitCode, 0) << "the program did not end cleanly";
    }
}

TEST_F(ToolkitDialogs, SaveAndFolderDialogsGiveTheirInitialChoiceWhenAcceptedAtOnce) {
    const std::string folder = makeFolders(dir);
    const struct {
        std::vector<std::string> arguments;
        bool alt;  // the accepting button's mnemonic (Alt+S); else Enter
        std::string answer;
    } cases[] = {
        // The name entry has the keyboard: Enter saves.
        {{"save", "Save the hand", folder + "/sub/hand.txt"}, false, folder + "/sub/hand.txt"},
        // The folder is selected in its parent's list (Enter would open it).
        {{"folder", "Pick a folder", folder + "/sub"}, true, folder + "/sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::filesystem::remove(answerFile());
        start(c.arguments);
        const unsigned long window = dialog(c.arguments[1]);
        ASSERT_NE(window, 0u);
        if (c.alt) {
            ASSERT_TRUE(testing_support::waitUntil(
                [&] { return !testing_support::selectedRow(input, window).empty(); }, 30s))
                << "the folder never showed selected";
            input.keyDown(XK_Alt_L);
            input.tap(XK_s);
            input.keyUp(XK_Alt_L);
        } else {
            input.tap(XK_Return);
        }
        EXPECT_EQ(answer(), c.answer);
    }
}

TEST_F(ToolkitDialogs, MessageBoxAnswersItsButtonsByMouseAndByKeyboard) {
    const struct {
        const char* buttons;
        int click;           // the button clicked, left to right; -1: keys
        std::vector<unsigned long> keys;
        const char* answer;
    } cases[] = {
        {"yesnocancel", 0, {}, "cancel"},
        {"yesnocancel", 1, {}, "no"},
        {"yesnocancel", 2, {}, "yes"},
        {"okcancel", 1, {}, "ok"},
        {"yesnocancel", -1, {XK_Return}, "yes"},  // the default button
        {"yesnocancel", -1, {XK_Left, XK_Return}, "no"},
        {"yesnocancel", -1, {XK_Escape}, "cancel"},
        {"yesno", -1, {XK_Escape}, "no"},  // closed: the box's "no"
        {"ok", -1, {XK_space}, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + " -> " + c.answer);
        std::filesystem::remove(answerFile());
        start({"message", "Leave the table?", c.buttons});
        const unsigned long window = dialog("Leave the table?");
        ASSERT_NE(window, 0u);
        const int count = std::string(c.buttons) == "yesnocancel" ? 3 : std::string(c.buttons) == "ok" ? 1 : 2;
        if (c.click >= 0) testing_support::clickMessageButton(input, window, c.click, count);
        for (unsigned long key : c.keys) input.tap(key);
        EXPECT_EQ(answer(), c.answer);
        EXPECT_TRUE(testing_support::waitForWindowClosed(input, window, 10s));
    }
}

TEST_F(ToolkitDialogs, InputBoxShowsItsDefaultAndTakesTypedText) {
    const struct {
        std::vector<unsigned long> keys;
        const char* typed;  // after the keys
        unsigned long last;
        const char* answer;
    } cases[] = {
        {{XK_End}, " Lee", XK_Return, "=Ann Lee"},  // the default text is there to add to
        {{}, "Bo", XK_KP_Enter, "=Bo"},             // shown selected: typing replaces it
        {{XK_End}, "x", XK_Escape, "cancelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::filesystem::remove(answerFile());
        start({"input", "Your name", "Type the name other players see:", "Ann"});
        ASSERT_NE(dialog("Your name"), 0u);
        for (unsigned long key : c.keys) input.tap(key);
        input.type(c.typed);
        input.tap(c.last);
        EXPECT_EQ(answer(), c.answer);
    }
}

TEST_F(ToolkitDialogs, UnderValgrindTheConsoleAndTheInputBoxMakeNoBadAccessAndPassOnTheLastLine) {
    // As from a desktop launcher: the output goes to a file.
    const bool valgrind = !kSanitized && access("/usr/bin/valgrind", X_OK) == 0;
    start({"console", "Your name", "Type:", "Ann"}, valgrind, dir.file("output"));
    ASSERT_NE(testing_support::waitForWindowTitled(input, "Helper console", kValgrindDeadline), 0u);
    ASSERT_NE(dialog("Your name", kValgrindDeadline), 0u);
    input.tap(XK_End);
    input.type("é!");
    input.tap(XK_Return);
    EXPECT_EQ(answer(kValgrindDeadline), "=Anné!");
    EXPECT_EQ(exitCode, 0) << kValgrindFound << ": valgrind found errors (see " << dir.file("output") << ")";
    const std::string output = testing_support::readFile(dir.file("output"));
    EXPECT_NE(output.find("before (standard output)\n"), std::string::npos) << output;
    EXPECT_NE(output.find("before (standard error)\n"), std::string::npos) << output;
    EXPECT_NE(output.find("after: =Anné!\n"), std::string::npos) << "the last line was lost at the exit:\n" << output;
}

}  // namespace

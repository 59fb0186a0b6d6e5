// The native dialogs as a player meets them in the running client-host: the
// scripts call LuaExtand's file dialogs and cc.Native's alert and input
// boxes, each call waits for its dialog (the frame loop with it), and the
// dialog is answered with real input (XTest) on a display without a window
// manager. What each call returned is written to a file.
#include <chrono>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/ToolkitWindows.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"

// After the test framework: Xlib's macros clash with it.
#include <X11/keysym.h>

namespace input_tests {
namespace script_dialogs_test {

using namespace std::chrono_literals;
using testing_support::PixelBand;
using testing_support::TempDir;
using testing_support::waitUntil;

// Generous: the machine may be busy, and the client starts a GL view and
// the toolkit.
constexpr auto kDeadline = 60s;

// A project whose entry script runs the given dialog calls one after the
// other, a few frames after the scene shows, and notes each result as a
// line "name=result". The project folder (the client's current folder,
// where an untitled file dialog opens) holds a folder "album" with a text
// file, a JPEG named in upper case and a PNG.
std::string makeProject(const TempDir& dir, const std::string& calls) {
    dir.write("project/album/a.txt", "a");
    dir.write("project/album/b.JPG", "b");
    dir.write("project/album/c.png", "c");
    testing_support::writeScriptTree(dir, "local out = io.open('" + dir.file("results") + "', 'w')\n" + R"(
local function note(name, value)
    out:write(name, '=', tostring(value), '\n')
    out:flush()
end
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 20, g = 70, b = 40, a = 255}))
director:runWithScene(scene)
local calls = {
)" + calls + R"(
}
local scheduler = director:getScheduler()
local done = 0
local entry
entry = scheduler:scheduleScriptFunc(function()
    done = done + 1
    if calls[done] then calls[done]() else scheduler:unscheduleScriptEntry(entry) end
end, 0.2, false)
)");
    return dir.file("project");
}

class ScriptDialogs : public ::testing::Test {
protected:
    void start(const std::string& calls) {
        const std::string project = makeProject(dir, calls);
        host = testing_support::startClient(project, {"-resolution", "480x320"},
            testing_support::toolkitEnvironment(x.name(), dir.path()));
    }

    /// The dialog titled `title` once it is shown and has the keyboard.
    unsigned long dialog(const std::string& title) {
        const unsigned long window = testing_support::waitForWindowTitled(input, title, kDeadline);
        if (window) {
            EXPECT_TRUE(testing_support::waitForKeyboardFocus(input, window, 10s)) << "keys would go astray";
        }
        return window;
    }

    /// The result noted as `name`, once the script has noted it.
    std::string result(const std::string& name) {
        std::string value = "(never noted)";
        waitUntil(
            [&] {
                std::istringstream lines(testing_support::readFile(dir.file("results")));
                for (std::string line; std::getline(lines, line);)
                    if (line.compare(0, name.size() + 1, name + "=") == 0) {
                        value = line.substr(name.size() + 1);
                        return true;
                    }
                return false;
            },
            kDeadline);
        return value;
    }

    testing_support::XvfbDisplay x{"1280x1024x24"};
    TempDir dir;
    testing_support::XTestInput input{x.name()};
    testing_support::ChildProcess host;
};

TEST_F(ScriptDialogs, SelectFileBrowsesIntoAFolderWhereTheScriptsFilterHidesTheTextFileAndSelectPhoneCancels) {
    start(R"(
    function() note('file', LuaExtand:selectFile('Images\0*.jpg;*.png\0Text\0*.txt\0\0')) end,
    function() note('phone', LuaExtand:selectPhone()) end,
)");
    const unsigned long chooser = dialog("Open");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    // "album" comes first (client.lua is no image); a double click opens it.
    const PixelBand album = testing_support::selectFirstRow(input, chooser, PixelBand(), 30s);
    ASSERT_FALSE(album.empty()) << "the folder's list never showed";
    testing_support::doubleClick(input, chooser, album.middleX(), album.middleY());
    // Its first image: b.JPG (a.txt is filtered out); Enter chooses it.
    const PixelBand first = testing_support::selectFirstRow(input, chooser, album, 30s);
    ASSERT_FALSE(first.empty()) << "the folder never opened";
    input.tap(XK_Return);
    EXPECT_EQ(result("file"), dir.file("project/album/b.JPG"));

    // The photo dialog comes next; Escape cancels it.
    ASSERT_TRUE(testing_support::waitForWindowClosed(input, chooser, kDeadline));
    ASSERT_NE(dialog("Open"), 0u) << "no photo dialog";
    input.tap(XK_Escape);
    EXPECT_EQ(result("phone"), "");
    EXPECT_TRUE(host.running()) << "the client goes on";
}

TEST_F(ScriptDialogs, AlertButtonsAndTheInputBoxAnswerTheScript) {
    start(R"(
    function()
        cc.Native:createAlert('Leave the table?', 'Your seat will be given up.', 'ignored')
        cc.Native:showAlert(function(e) note('alert', e.action .. ' ' .. e.buttonIndex) end)
    end,
    function() cc.Native:showAlert(function(e) note('again', e.action .. ' ' .. e.buttonIndex) end) end,
    function() note('name', cc.Native:getInputText('Your name', 'Type the name other players see:', 'Ann')) end,
    function() note('kept', cc.Native:getInputText('Your name', 'Type it again:', 'Ann')) end,
)");
    // OK and Cancel, OK at the right: clicked, it gives button 1.
    unsigned long box = dialog("Leave the table?");
    ASSERT_NE(box, 0u);
    testing_support::clickMessageButton(input, box, 1, 2);
    EXPECT_EQ(result("alert"), "clicked 1");
    // Escape closes the next one: button 2.
    ASSERT_TRUE(testing_support::waitForWindowClosed(input, box, kDeadline));
    ASSERT_NE(dialog("Leave the table?"), 0u);
    input.tap(XK_Escape);
    EXPECT_EQ(result("again"), "clicked 2");

    // The input box shows the default text, typed on at its end.
    box = dialog("Your name");
    ASSERT_NE(box, 0u);
    input.tap(XK_End);
    input.type(" Lee");
    input.tap(XK_Return);
    EXPECT_EQ(result("name"), "Ann Lee");
    // Cancelled, the call gives the default back.
    ASSERT_TRUE(testing_support::waitForWindowClosed(input, box, kDeadline));
    ASSERT_NE(dialog("Your name"), 0u);
    input.type("Zed");
    input.tap(XK_Escape);
    EXPECT_EQ(result("kept"), "Ann");
    EXPECT_TRUE(host.running()) << "the client goes on";
}

}  // namespace script_dialogs_test
}  // namespace input_tests

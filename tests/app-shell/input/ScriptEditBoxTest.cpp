// Edit boxes and text fields of a script in the real client-host, typed into
// and clicked with real input: a click on a box opens the window's text
// entry over it, typed keys reach getText and the script handler hears
// "began", one "changed" per change, then "ended" and, after Enter only,
// "return" (a press elsewhere, or a click into another box, ends the edit
// without it); the maximum length cuts what is typed; a password
// box shows stars, in the entry and in the box, pixel for pixel as the
// stars typed into a plain box. Each click on a box or a text field moves
// the focus, and the script's focus listener hears (lost, gained).
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XvfbDisplay.h"
#include "support/ClientRun.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace script_edit_box_test {

using namespace std::chrono_literals;
using testing_support::luaNotesTo;
using testing_support::startClient;
using testing_support::onDisplayWithoutSound;
using testing_support::windowOfProcess;
using testing_support::readFile;
using testing_support::ScreenPoint;
using testing_support::TempDir;
using testing_support::waitUntil;

// A 480 x 320 frame: three boxes of 200 x 40 on the left (their middles at
// x 140, y 260, 190 and 120), a text field at (380, 260) on the right.
constexpr int kFrameHeight = 320;
constexpr uint32_t kPlainBox = 0x2060C0, kPasswordBox = 0x20A020, kShortBox = 0xA02020;
constexpr uint32_t kYellow = 0xFFFF00;

std::string entryScript(const TempDir& dir) {
    return luaNotesTo(dir.file("heard")) + R"(
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 0, g = 0, b = 80, a = 255}))

local function box(name, image, y)
    local b = ccui.EditBox:create({width = 200, height = 40}, image)
    b:setName(name)
    b:setPosition(140, y)
    b:setFont("DejaVu Sans", 20)
    b:setFontColor({r = 255, g = 255, b = 0})
    b:setPlaceHolder("")
    b:registerScriptEditBoxHandler(function(event, sender)
        note('event', sender:getName(), event, sender:getText())
    end)
    scene:addChild(b)
    return b
end
box('plain', 'plain.png', 260)
box('password', 'password.png', 190):setInputFlag(0)  -- the password flag
box('short', 'short.png', 120):setMaxLength(4)

local field = ccui.TextField:create('type here', 'DejaVu Sans', 20)
field:setName('field')
field:setPosition(380, 260)
scene:addChild(field)

-- A field whose cursor blinks in yellow while it has the keyboard.
local cursorField = ccui.TextField:create('', 'DejaVu Sans', 20)
cursorField:setName('cursor field')
cursorField:setContentSize({width = 160, height = 30})
cursorField:setTextColor({r = 255, g = 255, b = 0, a = 255})
cursorField:setCursorEnabled(true)
cursorField:setPosition(380, 120)
scene:addChild(cursorField)

local focus = cc.EventListenerFocus:create()
focus:registerScriptHandler(function(lost, gained)
    note('focus', lost and lost:getName() or 'none', gained and gained:getName() or 'none')
end)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(focus, 1)

cc.Director:getInstance():runWithScene(scene)
note('ready')
)";
}

// The lines of `kind` ("event", "focus"), without the kind.
std::vector<std::string> heard(const TempDir& dir, const std::string& kind) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(dir.file("heard")));
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, kind.size() + 1, kind + " ") == 0) lines.push_back(line.substr(kind.size() + 1));
    return lines;
}

// Which pixels of a rectangle of the image are near a colour, as rows of
// '#' and '.', cut to the smallest rectangle holding them all (empty when
// none is): two drawings of one text compare equal wherever they stand.
std::string maskOf(const WindowImage& image, const PixelRegion& in, uint32_t colour, int slack = 80) {
    PixelRegion hits;
    for (int y = in.top; y <= in.bottom; ++y)
        for (int x = in.left; x <= in.right; ++x)
            if (nearColour(image.at(x, y), colour, slack)) hits.add(x, y);
    std::string mask;
    for (int y = hits.top; y <= hits.bottom; ++y) {
        for (int x = hits.left; x <= hits.right; ++x) mask += nearColour(image.at(x, y), colour, slack) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

class ScriptEditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("project/res"));
        testing_support::writeSolidPng(dir.file("project/res/plain.png"), 20, 20, {0x20, 0x60, 0xC0, 255});
        testing_support::writeSolidPng(dir.file("project/res/password.png"), 20, 20, {0x20, 0xA0, 0x20, 255});
        testing_support::writeSolidPng(dir.file("project/res/short.png"), 20, 20, {0xA0, 0x20, 0x20, 255});
        testing_support::writeScriptTree(dir, entryScript(dir));
        host = startClient(dir.file("project"), {"-resolution", "480x320"}, onDisplayWithoutSound(x.name()));
        ASSERT_TRUE(waitUntil([&] { return readFile(dir.file("heard")).find("ready") != std::string::npos; }, 20s))
            << readFile(dir.file("heard"));
        window = windowOfProcess(x.name(), host.pid(), 10s);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(waitUntil([&] { return !windowImage(input, window).regionOf(kShortBox).empty(); }, 10s))
            << "the boxes never showed";
        origin = input.windowOrigin(window);
    }

    void TearDown() override { host.stop(); }

    /// The box of a background colour, in window pixels.
    PixelRegion boxOf(uint32_t colour) { return windowImage(input, window).regionOf(colour); }

    /// The screen point of a GL point of the frame.
    ScreenPoint screenAt(int glX, int glY) const { return ScreenPoint{origin.x + glX, origin.y + kFrameHeight - glY}; }

    /// Waits for the script to have heard `count` lines of `kind`.
    std::vector<std::string> waitFor(const std::string& kind, std::size_t count) {
        std::vector<std::string> lines;
        waitUntil([&] { return (lines = heard(dir, kind)).size() >= count; }, 10s);
        return lines;
    }

    TempDir dir;
    testing_support::XvfbDisplay x{"640x480x24"};
    testing_support::XTestInput input{x.name()};
    testing_support::ChildProcess host;
    unsigned long window = 0;
    ScreenPoint origin;
};

TEST_F(ScriptEditBoxTest, TypedTextReachesTheScriptWithEachEventInOrderAndPasswordsShowStars) {
    const PixelRegion plain = boxOf(kPlainBox), password = boxOf(kPasswordBox), shortBox = boxOf(kShortBox);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(password.empty());

    // Stars typed into the plain box; the entry shows them over the box.
    input.click(ScreenPoint{origin.x + plain.middleX(), origin.y + plain.middleY()});
    ASSERT_EQ(waitFor("event", 1), std::vector<std::string>{"plain began "});
    input.type("***");
    waitFor("event", 4);
    const std::string typedStars = maskOf(windowImage(input, window), plain, 0x000000);
    input.tap(XK_Return);
    EXPECT_EQ(waitFor("event", 6), (std::vector<std::string>{"plain began ", "plain changed *", "plain changed **",
                                                              "plain changed ***", "plain ended ***",
                                                              "plain return ***"}));

    // "abc" typed into the password box shows as stars in the entry; a press
    // beside the boxes ends the edit, with no "return".
    input.click(ScreenPoint{origin.x + password.middleX(), origin.y + password.middleY()});
    waitFor("event", 7);
    input.type("abc");
    waitFor("event", 10);
    const std::string maskedInEntry = maskOf(windowImage(input, window), password, 0x000000);
    EXPECT_FALSE(typedStars.empty());
    EXPECT_EQ(maskedInEntry, typedStars) << "the entry of the password box:\n"
                                         << maskedInEntry << "the plain entry with stars:\n"
                                         << typedStars;
    input.click(screenAt(300, 40));
    const std::vector<std::string> events = waitFor("event", 11);
    EXPECT_EQ(std::vector<std::string>(events.begin() + 6, events.end()),
              (std::vector<std::string>{"password began ", "password changed a", "password changed ab",
                                        "password changed abc", "password ended abc"}));

    // The boxes draw their texts: the same three stars in both.
    std::string shownPlain, shownPassword;
    ASSERT_TRUE(waitUntil([&] {
        const WindowImage image = windowImage(input, window);
        shownPlain = maskOf(image, plain, kYellow);
        shownPassword = maskOf(image, password, kYellow);
        return !shownPlain.empty() && shownPlain == shownPassword;
    }, 5s)) << "the plain box:\n" << shownPlain
 << "the password box:\n" << shownPassword;

    // The maximum length cuts what is typed; keys past it change nothing.
    input.click(ScreenPoint{origin.x + shortBox.middleX(), origin.y + shortBox.middleY()});
    waitFor("event", 12);
    input.type("abcdef");
    input.tap(XK_Return);
    const std::vector<std::string> cut = waitFor("event", 18);
    EXPECT_EQ(std::vector<std::string>(cut.begin() + 11, cut.end()),
              (std::vector<std::string>{"short began ", "short changed a", "short changed ab", "short changed abc",
                                        "short changed abcd", "short ended abcd", "short return abcd"}));
}

// "return" is the player's Enter: a form that sends on "return" must not
// send a text the player only left. Typing into one box and clicking into
// the next ends the first with "ended" alone; a click beside the boxes the
// same; Enter ends with "ended" and then "return".
TEST_F(ScriptEditBoxTest, OnlyEnterSendsReturnAndAClickElsewhereEndsWithoutIt) {
    const PixelRegion plain = boxOf(kPlainBox), shortBox = boxOf(kShortBox);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(shortBox.empty());
    const ScreenPoint plainAt{origin.x + plain.middleX(), origin.y + plain.middleY()};
    const ScreenPoint shortAt{origin.x + shortBox.middleX(), origin.y + shortBox.middleY()};

    input.click(plainAt);
    waitFor("event", 1);
    input.type("an");
    waitFor("event", 3);
    input.click(shortAt);  // into the next box: the first ends, the second begins
    waitFor("event", 5);
    input.type("x");
    waitFor("event", 6);
    input.click(screenAt(300, 40));  // beside every box
    waitFor("event", 7);
    input.click(plainAt);
    waitFor("event", 8);
    input.type("n");
    waitFor("event", 9);
    input.tap(XK_Return);
    EXPECT_EQ(waitFor("event", 11),
              (std::vector<std::string>{"plain began ", "plain changed a", "plain changed an", "plain ended an",
                                        "short began ", "short changed x", "short ended x", "plain began an",
                                        "plain changed ann", "plain ended ann", "plain return ann"}));
}

// The text field's cursor shows and hides by itself while the field has
// the keyboard, frame after frame, and goes once the keyboard does.
TEST_F(ScriptEditBoxTest, ATextFieldsCursorBlinksWhileItHasTheKeyboard) {
    const PixelRegion around{380 - 80, kFrameHeight - 120 - 15, 380 + 80, kFrameHeight - 120 + 15};
    auto cursorShown = [&] { return !windowImage(input, window).regionOf(kYellow, around).empty(); };
    EXPECT_FALSE(cursorShown()) << "a cursor before the field has the keyboard";
    input.click(screenAt(380, 120));
    ASSERT_TRUE(waitUntil(cursorShown, 5s)) << "no cursor";
    ASSERT_TRUE(waitUntil([&] { return !cursorShown(); }, 5s)) << "the cursor never went off";
    ASSERT_TRUE(waitUntil(cursorShown, 5s)) << "the cursor never came back";
    input.click(screenAt(300, 40));  // elsewhere: the field lets the keyboard go
    ASSERT_TRUE(waitUntil([&] { return !cursorShown(); }, 5s));
}

TEST_F(ScriptEditBoxTest, ClicksIntoBoxesAndTextFieldsMoveTheFocus) {
    const PixelRegion plain = boxOf(kPlainBox), password = boxOf(kPasswordBox);
    input.click(ScreenPoint{origin.x + plain.middleX(), origin.y + plain.middleY()});
    waitFor("focus", 1);
    input.click(ScreenPoint{origin.x + password.middleX(), origin.y + password.middleY()});
    waitFor("focus", 2);
    input.click(screenAt(380, 260));  // the text field
    waitFor("focus", 3);
    input.click(screenAt(300, 40));   // nothing there: the focus stays
    input.click(ScreenPoint{origin.x + plain.middleX(), origin.y + plain.middleY()});
    EXPECT_EQ(waitFor("focus", 4), (std::vector<std::string>{"none plain", "plain password", "password field",
                                                              "field plain"}));
}

}  // namespace script_edit_box_test
}  // namespace input_tests

// A layout's texts in the player's language: the real client-host started
// with "-language-data-path" loads a layout whose text, button and text-field
// nodes are marked as localized; what they show comes from the language
// file by key (the key itself without one), and nodes not so marked keep
// their own text. Read from the nodes and from the window's pixels.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"
#include "tests/app-shell/input/ScreenPixels.h"

namespace input_tests {
namespace localized_layout_test {

using namespace std::chrono_literals;
using testing_support::onDisplayWithoutSound;
using testing_support::startClient;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::windowOfProcess;

constexpr uint32_t kWhite = 0xFFFFFF;

// The title stands alone in the window's top half (window rows 0 to 100).
const PixelRegion kTitleArea{0, 0, 319, 100};

const char* const kLayout = R"({"classname": "Node", "name": "panel", "children": [
  {"classname": "Text", "name": "title", "text": "lobby.title", "isLocalized": true, "fontSize": 24,
   "position": {"x": 160, "y": 180}},
  {"classname": "Button", "name": "join", "titleText": "lobby.join", "isLocalized": true,
   "position": {"x": 160, "y": 60}},
  {"classname": "TextField", "name": "nick", "placeHolder": "lobby.nick", "text": "lobby.join", "isLocalized": true,
   "position": {"x": 160, "y": 30}},
  {"classname": "Text", "name": "plain", "text": "lobby.join", "position": {"x": 40, "y": 10}, "visible": false}
]})";

std::string entryScript(const TempDir& dir) {
    return "local dir = '" + dir.path() + "/'\n" + R"(
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local panel = cc.CSLoader:createNode("panel.json")
scene:addChild(panel)
local f = io.open(dir .. 'texts', 'w')
f:write(panel:getChildByName("title"):getString(), "|", panel:getChildByName("join"):getTitleText(), "|",
        panel:getChildByName("nick"):getPlaceHolder(), "|", panel:getChildByName("nick"):getString(), "|",
        panel:getChildByName("plain"):getString(), "\n")
f:close()
)";
}

struct Shown {
    std::string texts;
    int titleWidth = 0;  // of the title's white pixels
};

// Runs the client on the layout with the options and reads what it shows.
Shown run(const std::vector<std::string>& options) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("project/res"));
    dir.write("project/res/panel.json", kLayout);
    dir.write("project/res/fr.json",
              R"({"lobby.title": "Salle des tables de poker", "lobby.join": "Rejoindre", "lobby.nick": "Pseudo"})");
    dir.write("project/res/en.json", R"({"lobby.title": "Lobby", "lobby.join": "Join", "lobby.nick": "Nickname"})");
    testing_support::writeScriptTree(dir, entryScript(dir));
    testing_support::XvfbDisplay x{"640x480x24"};
    std::vector<std::string> arguments{"-resolution", "320x240"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    testing_support::ChildProcess host = startClient(dir.file("project"), arguments, onDisplayWithoutSound(x.name()));
    Shown shown;
    EXPECT_TRUE(waitUntil([&] { return !testing_support::readFile(dir.file("texts")).empty(); }, 20s));
    shown.texts = testing_support::readFile(dir.file("texts"));
    const unsigned long window = windowOfProcess(x.name(), host.pid(), 10s);
    EXPECT_NE(window, 0u);
    testing_support::XTestInput input(x.name());
    PixelRegion title;
    EXPECT_TRUE(waitUntil([&] {
        title = windowImage(input, window).regionOf(kWhite, kTitleArea);
        return !title.empty();
    }, 10s)) << "no title shown";
    shown.titleWidth = title.right - title.left + 1;
    host.stop();
    return shown;
}

TEST(LocalizedLayoutTest, TheLanguageFileGivesTheTextsOfTheLocalizedNodes) {
    const Shown french = run({"-language-data-path", "res/fr.json"});
    EXPECT_EQ(french.texts, "Salle des tables de poker|Rejoindre|Pseudo|Rejoindre|lobby.join\n");
    const Shown english = run({"-language-data-path", "res/en.json"});
    EXPECT_EQ(english.texts, "Lobby|Join|Nickname|Join|lobby.join\n");
    const Shown none = run({});
    EXPECT_EQ(none.texts, "lobby.title|lobby.join|lobby.nick|lobby.join|lobby.join\n") << "the keys themselves";
    // What the window shows follows: the long French title is the widest.
    EXPECT_GT(french.titleWidth, none.titleWidth);
    EXPECT_GT(none.titleWidth, english.titleWidth);
    EXPECT_GT(english.titleWidth, 20);
}

}  // namespace localized_layout_test
}  // namespace input_tests

// The main window's menus and the shell's listeners of the menu and drop
// events, from the window procedure through the engine's event dispatcher.
#include "src/app-shell/SimulatorMenus.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "platform/Dialogs.h"
#include "src/app-shell/AppEvent.h"
#include "src/app-shell/LanguageStrings.h"
#include "src/app-shell/SimulatorWin.h"
#include "src/app-shell/player/PlayerWin.h"
#include "support/ClientRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using player::PlayerMenuItem;
using player::PlayerMenuItemWin;
using testing_support::TempDir;
using Words = std::vector<std::string>;

// Lists only the direct children, in menu order.
std::vector<std::string> childIds(PlayerMenuItemWin* parent) {
    std::vector<std::string> ids;
    for (PlayerMenuItemWin* child : parent->getChildren()) ids.push_back(child->getMenuId());
    return ids;
}

// Depth-first and in pre-order: a checked item comes before the checked items nested under it, so
// the expected lists follow the menu layout.
std::vector<std::string> checkedIds(PlayerMenuItemWin* parent) {
    std::vector<std::string> ids;
    for (PlayerMenuItemWin* child : parent->getChildren()) {
        if (child->isChecked()) ids.push_back(child->getMenuId());
        for (const std::string& id : checkedIds(child)) ids.push_back(id);
    }
    return ids;
}

// The value after `option` in a command line, or "".
std::string optionValue(const Words& words, const std::string& option) {
    // i + 1 < size guards against an option given as the last word with no value, and against an
    // empty list. The first match wins.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == option) return words[i + 1];
    return std::string();
}

TEST(ShellMenuTreeTest, ItemsTitlesAndCheckedStateAtStart) {
    TempDir dir;
    // The fr-FR entry is not an object; load() must tolerate it, since the zh-CN entries are still
    // used below.
    const std::string lang = dir.write(
        "lang", R"({"zh-CN": {"File": "\u6587\u4ef6", "Zoom Out": "\u7f29\u5c0f"}, "fr-FR": "not an object"})");
    LanguageStrings strings(lang);
    strings.load();

    player::PlayerMenuServiceWin menus(0x7101);
    ProjectConfig config;
    config.setFrameSize(engine::Size(960, 640));
    config.setFrameScale(0.5f);
    // The returned zoom items run from 100% down to 25%, four in all.
    std::vector<PlayerMenuItem*> zoom = buildShellMenus(menus, config, "zh-CN", strings);

    PlayerMenuItemWin* root = menus.getRoot();
    EXPECT_EQ(childIds(root), (Words{"FILE_MENU", "VIEW_MENU", "HELP_MENU"}));
    Words view;
    // The View menu starts with the 14 screen-size presets, numbered 0 to 13, before the
    // orientation, zoom and refresh groups, each group led by a separator.
    for (int i = 0; i < 14; ++i) view.push_back("VIEWSIZE_ITEM_MENU_" + std::to_string(i));
    for (const char* id : {"DIRECTION_MENU_SEP", "DIRECTION_PORTRAIT_MENU", "DIRECTION_LANDSCAPE_MENU",
                           "VIEW_SCALE_MENU_SEP", "VIEW_SCALE_MENU_100", "VIEW_SCALE_MENU_75", "VIEW_SCALE_MENU_50",
                           "VIEW_SCALE_MENU_25", "REFRESH_MENU_SEP", "REFRESH_MENU"})
        view.push_back(id);
    EXPECT_EQ(childIds(static_cast<PlayerMenuItemWin*>(menus.getItem("VIEW_MENU"))), view);
    EXPECT_EQ(childIds(static_cast<PlayerMenuItemWin*>(menus.getItem("FILE_MENU"))), (Words{"EXIT_MENU"}));
    EXPECT_EQ(childIds(static_cast<PlayerMenuItemWin*>(menus.getItem("HELP_MENU"))), (Words{"ABOUT_MENUITEM"}));

    // 960 x 640 is the landscape form of the 640 x 960 preset.
    EXPECT_EQ(checkedIds(root), (Words{"VIEWSIZE_ITEM_MENU_1", "DIRECTION_LANDSCAPE_MENU", "VIEW_SCALE_MENU_50"}));
    ASSERT_EQ(zoom.size(), 4u);
    EXPECT_EQ(zoom[0]->getMenuId(), "VIEW_SCALE_MENU_100");
    EXPECT_EQ(zoom[3]->getMenuId(), "VIEW_SCALE_MENU_25");

    // Translated where the table has the text; preset titles never are.
    EXPECT_EQ(menus.getItem("FILE_MENU")->getTitle(), "\xE6\x96\x87\xE4\xBB\xB6");
    // A zoom title is the translated "Zoom Out" text followed by the percentage in parentheses.
    EXPECT_EQ(menus.getItem("VIEW_SCALE_MENU_50")->getTitle(), "\xE7\xBC\xA9\xE5\xB0\x8F (50%)");
    // "View" has no entry in the table, so it keeps its English title.
    EXPECT_EQ(menus.getItem("VIEW_MENU")->getTitle(), "View");
    // Preset titles are device names with their portrait size, never looked up in the table.
    EXPECT_EQ(menus.getItem("VIEWSIZE_ITEM_MENU_1")->getTitle(), "iPhone 4 (640x960)");
    // Separators are items whose title is "-".
    EXPECT_EQ(menus.getItem("DIRECTION_MENU_SEP")->getTitle(), "-");
}

// Scales 0.6 and 2.0 match no zoom item, and in those cases the 100% item is checked.
TEST(ShellMenuTreeTest, TheZoomItemOfTheFrameScaleIsChecked) {
    // A missing language file gives no translations, so every title stays English; load() is not
    // even called.
    LanguageStrings english("no-such-lang-file");
    struct Case {
        float scale;
        const char* checked;
    } cases[] = {{1.0f, "VIEW_SCALE_MENU_100"}, {0.75f, "VIEW_SCALE_MENU_75"}, {0.25f, "VIEW_SCALE_MENU_25"},
                 {0.6f, "VIEW_SCALE_MENU_100"}, {2.0f, "VIEW_SCALE_MENU_100"}};
    for (const Case& c : cases) {
        player::PlayerMenuServiceWin menus(0x7102);
        ProjectConfig config;
        // 640 x 1136 is preset 2 in its portrait form.
        config.setFrameSize(engine::Size(640, 1136));
        config.setFrameScale(c.scale);
        buildShellMenus(menus, config, "en-US", english);
        EXPECT_EQ(checkedIds(menus.getRoot()), (Words{"VIEWSIZE_ITEM_MENU_2", "DIRECTION_PORTRAIT_MENU", c.checked}))
            << c.scale;
        EXPECT_EQ(menus.getItem("EXIT_MENU")->getTitle(), "Exit");
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The bundled sample ships the table the shell looks for: each of its
// languages translates every title the menus ask for.
TEST(ShellMenuTreeTest, TheSamplesLanguageTableTranslatesEveryTitle) {
    // The sample's table must parse as a non-empty JSON object keyed by language.
    const std::string path = std::string(testing_support::sampleTreePath()) + "/lang";
    rapidjson::Document table;
    table.Parse(testing_support::readFile(path).c_str());
    ASSERT_TRUE(table.IsObject()) << path;
    ASSERT_GT(table.MemberCount(), 0u);

    LanguageStrings english("no-such-lang-file");
    player::PlayerMenuServiceWin menus(0x7103);
    buildShellMenus(menus, ProjectConfig(), "en-US", english);
    const char* const translated[] = {"FILE_MENU",      "EXIT_MENU", "VIEW_MENU",      "DIRECTION_PORTRAIT_MENU",
                                      "DIRECTION_LANDSCAPE_MENU", "HELP_MENU", "ABOUT_MENUITEM", "REFRESH_MENU"};
    // The table is keyed by English text, so each menu's English title (the menus are built with
    // no translations) is looked up. The entry must be a non-empty string.
    for (const auto& language : table.GetObject()) {
        SCOPED_TRACE(language.name.GetString());
        ASSERT_TRUE(language.value.IsObject());
        for (const char* id : translated) {
            const std::string title = menus.getItem(id)->getTitle();
            const auto entry = language.value.FindMember(title.c_str());
            EXPECT_TRUE(entry != language.value.MemberEnd() && entry->value.IsString() &&
                        entry->value.GetStringLength() > 0)
                << title;
        }
        // "Zoom Out" must be present separately, because zoom titles are built from it plus a
        // percentage and never equal it.
        EXPECT_TRUE(language.value.HasMember("Zoom Out"));
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(MenuClickedDataTest, IsAJsonObjectWithoutBlanks) {
    // Keys come in the order data then name, and a quote inside the id is escaped with a
    // backslash.
    EXPECT_EQ(menuClickedData("EXIT_MENU"), R"({"data":"EXIT_MENU","name":"menuClicked"})");
    EXPECT_EQ(menuClickedData("A\"B"), R"({"data":"A\"B","name":"menuClicked"})");
}

// The shell with its player, menus and listeners on a registered window.
class ShellMenuEventsTest : public ::testing::Test {
protected:
    static constexpr engine::NativeWindow kWindow = 0x7103;

    // Registered as the window's earlier procedure; it answers 0 to every message.
    static intptr_t previousProc(engine::NativeWindow, unsigned, uintptr_t, intptr_t) { return 0; }

    // The shell is a singleton that outlives each test, so its config and the search paths are
    // saved here and put back in TearDown.
    void SetUp() override {
        shell = SimulatorWin::getInstance();
        savedConfig = shell->getConfig();
        savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::registerWindow(kWindow, previousProc);
        SimulatorWin::hookWindowProc(kWindow);
        playerWin = player::PlayerWin::create(kWindow);
        ASSERT_NE(playerWin, nullptr);
        menus = static_cast<player::PlayerMenuServiceWin*>(playerWin->getMenuService());

        ProjectConfig& config = shell->getConfig();
        config.setFrameSize(engine::Size(960, 640));
        config.setFrameScale(1.0f);
        // Records the argument list of every process the shell would start and returns 4242 as its
        // id, so no program is launched.
        shell->setProcessStarter([this](const std::string&, const Words& argv) {
            started.push_back(argv);
            return 4242;
        });
        // The recorded copy counts as showing its window at once.
        shell->setWindowProbe([](pid_t) { return true; });
        shell->setupUI();

        // What a script listening to the menu events sees.
        // A plain custom event may arrive under the same name: it is no AppEvent.
        auto* listener = engine::EventListenerCustom::create("APP.EVENT", [this](engine::EventCustom* event) {
            auto* appEvent = dynamic_cast<AppEvent*>(event);
            seen.push_back(appEvent ? appEvent->getDataString() : std::string("(not an AppEvent)"));
            seenItems.push_back(static_cast<PlayerMenuItem*>(event->getUserData()));
        });
        // Listener registered with fixed priority 2 on the director's dispatcher.
        dispatcher()->addEventListenerWithFixedPriority(listener, 2);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        playerWin->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::unregisterWindow(kWindow);
        shell->setProcessStarter(nullptr);
        shell->setWindowProbe(nullptr);
        shell->getConfig() = savedConfig;
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
    }

    static engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

    // Sends WM_COMMAND with the item's command id to the hooked window, taking the same path as a
    // real menu choice.
    void click(const std::string& menuId) {
        auto* item = static_cast<PlayerMenuItemWin*>(menus->getItem(menuId));
        ASSERT_NE(item, nullptr) << menuId;
        engine::sendWindowMessage(kWindow, engine::WM_COMMAND, item->getCommandId(), 0);
    }

    // True when the shell asked the engine's loop to end: the next frame
    // ends it instead of running.
    static bool quitRequested() {
        // Runs one frame with no elapsed time; if the frame count does not grow, the loop ended
        // instead of running.
        engine::Director* director = engine::Director::getInstance();
        const unsigned frames = director->getTotalFrames();
        director->mainLoop(0.0f);
        return director->getTotalFrames() == frames;
    }

    std::vector<std::string> checked() { return checkedIds(menus->getRoot()); }

    SimulatorWin* shell = nullptr;
    ProjectConfig savedConfig;
    std::vector<std::string> savedSearchPaths;
    player::PlayerWin* playerWin = nullptr;
    player::PlayerMenuServiceWin* menus = nullptr;
    std::vector<Words> started;
    std::vector<std::string> seen;
    std::vector<PlayerMenuItem*> seenItems;
    TempDir dir;
};

// The zoom items change only the frame scale and the check marks; they never start a process or
// end the loop.
TEST_F(ShellMenuEventsTest, ZoomingChecksTheChosenScaleAndIgnoresTheCheckedOne) {
    click("VIEW_SCALE_MENU_50");
    EXPECT_FLOAT_EQ(shell->getConfig().getFrameScale(), 0.5f);
    EXPECT_EQ(checked(), (Words{"VIEWSIZE_ITEM_MENU_1", "DIRECTION_LANDSCAPE_MENU", "VIEW_SCALE_MENU_50"}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], R"({"data":"VIEW_SCALE_MENU_50","name":"menuClicked"})");
    EXPECT_EQ(seenItems[0], menus->getItem("VIEW_SCALE_MENU_50"));

    // The checked zoom again: nothing changes (the scripts still hear it).
    shell->getConfig().setFrameScale(0.8f);
    click("VIEW_SCALE_MENU_50");
    EXPECT_FLOAT_EQ(shell->getConfig().getFrameScale(), 0.8f);
    EXPECT_EQ(seen.size(), 2u);

    click("VIEW_SCALE_MENU_25");
    EXPECT_FLOAT_EQ(shell->getConfig().getFrameScale(), 0.25f);
    EXPECT_EQ(checked(), (Words{"VIEWSIZE_ITEM_MENU_1", "DIRECTION_LANDSCAPE_MENU", "VIEW_SCALE_MENU_25"}));
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(quitRequested());
}

// Portrait on a 960 x 640 frame swaps the sides to 640x960, starts the new process with that
// -resolution, and ends this one.
TEST_F(ShellMenuEventsTest, OrientationAndSizeStartANewProcessAndQuit) {
    click("DIRECTION_PORTRAIT_MENU");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(optionValue(started[0], "-resolution"), "640x960");
    EXPECT_TRUE(quitRequested());
}

TEST_F(ShellMenuEventsTest, AScreenSizeKeepsTheOrientation) {
    // Preset 0 is 320 x 480. On a landscape frame its sides are swapped, giving 480x320.
    click("VIEWSIZE_ITEM_MENU_0");  // 320 x 480, on a landscape frame
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(optionValue(started[0], "-resolution"), "480x320");
    EXPECT_TRUE(quitRequested());
}

// With the record variable set, the About dialog is written as a JSON line to the file; the
// variable is unset right after so later dialogs are not recorded.
TEST_F(ShellMenuEventsTest, ExitRefreshAndAbout) {
    const std::string record = dir.file("dialogs.jsonl");
    setenv(platform::kDialogRecordVariable, record.c_str(), 1);
    click("ABOUT_MENUITEM");
    unsetenv(platform::kDialogRecordVariable);
    EXPECT_NE(testing_support::readFile(record).find("\"About Simulator\""), std::string::npos);
    EXPECT_FALSE(quitRequested());

    // Refresh starts one new process and quits this one.
    click("REFRESH_MENU");
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(quitRequested());
}

TEST_F(ShellMenuEventsTest, ExitQuitsWithoutANewProcess) {
    click("EXIT_MENU");
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(quitRequested());
}

// Each case reaches the script listener, but the shell acts only on an AppEvent whose data is a
// JSON object named menuClicked with a data field and which carries an item. Since EXIT_MENU is
// never acted on, the loop keeps running.
TEST_F(ShellMenuEventsTest, EventsThatAreNoMenuChoiceAreIgnored) {
    PlayerMenuItem* exit = menus->getItem("EXIT_MENU");
    const std::string exitData = menuClickedData("EXIT_MENU");
    struct Case {
        const char* what;
        std::string data;
        PlayerMenuItem* item;
    } cases[] = {
        {"not JSON", "{data:EXIT_MENU", exit},
        {"not an object", R"(["EXIT_MENU"])", exit},
        {"another name", R"({"data":"EXIT_MENU","name":"other"})", exit},
        {"a name that is no string", R"({"data":"EXIT_MENU","name":1})", exit},
        {"no data", R"({"name":"menuClicked"})", exit},
        {"no item", exitData, nullptr},
    };
    for (Case& c : cases) {
        AppEvent event("APP.EVENT", AppEvent::kTypeMenuClicked);
        event.setDataString(c.data);
        event.setUserData(c.item);
        dispatchAppEvent(event);
    }
    // A plain custom event under the same name is no AppEvent.
    engine::EventCustom plain("APP.EVENT");
    plain.setUserData(exit);
    dispatcher()->dispatchEvent(&plain);

    // Every case, plus the plain event, is seen by the script listener, even though the shell
    // ignored them all.
    EXPECT_EQ(seen.size(), std::size(cases) + 1);
    EXPECT_EQ(seen.back(), "(not an AppEvent)");
    EXPECT_FALSE(quitRequested());
}

TEST_F(ShellMenuEventsTest, ADroppedProjectFolderBecomesTheNextProject) {
    const std::string project = dir.path() + "/game";
    dir.write("game/config.json", R"({"init_cfg": {"entry": "src/start.lua", "showConsole": true}})");
    dir.write("plain/readme.txt", "no project");
    const ProjectConfig before = shell->getConfig();

    // Drops are accepted on the window before the message is sent; the DropFiles pointer travels
    // as the message's first parameter.
    auto drop = [&](const std::string& path) {
        engine::DropFiles files;
        files.paths = {path};
        engine::dragAcceptFiles(kWindow, true);
        engine::sendWindowMessage(kWindow, engine::WM_DROPFILES, reinterpret_cast<uintptr_t>(&files), 0);
    };

    // A folder without config.json, a file, a missing path: nothing.
    for (const std::string& path : {dir.path() + "/plain", dir.path() + "/plain/readme.txt", dir.path() + "/nope"}) {
        drop(path);
        EXPECT_EQ(shell->getConfig().getProjectDir(), before.getProjectDir()) << path;
        EXPECT_EQ(shell->getConfig().getScriptFile(), before.getScriptFile()) << path;
    }

    drop(project);
    const ProjectConfig& config = shell->getConfig();
    // The project dir keeps a trailing slash, and the script's real path is that dir joined with
    // the config's entry.
    EXPECT_EQ(config.getProjectDir(), project + "/");
    EXPECT_EQ(config.getScriptFileRealPath(), project + "/src/start.lua");
    EXPECT_EQ(config.getWritableRealPath(), project + "/");
    EXPECT_TRUE(config.isShowConsole());
    // The project folder leads the search paths after the runtime's store
    // and the first search paths.
    const std::vector<std::string>& paths = engine::FileUtils::getInstance()->getSearchPaths();
    bool found = false;
    // rfind(project, 0) == 0 is a prefix test: some search path must start with the project
    // folder.
    for (const std::string& path : paths) found = found || path.rfind(project, 0) == 0;
    EXPECT_TRUE(found);
    // The window and the scripts go on.
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(quitRequested());
}

}  // namespace

// The player's menu service and the in-process menus behind it.
#include "src/app-shell/player/PlayerMenuServiceWin.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "src/app-shell/player/MenuModel.h"
#include "src/app-shell/player/PlayerWin.h"
#include "support/LogCapture.h"

namespace {

using player::MenuItemInfo;
using player::PlayerMenuItemWin;
using player::PlayerMenuServiceWin;
using testing_support::LogCapture;

// This empties the current autorelease pool so the objects it holds are freed at a chosen point.
void drainPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

class MenuServiceTest : public ::testing::Test {
protected:
    // This is the window handle the service attaches its menu bar to. The platform menu calls
    // below look the bar up by this value.
    static constexpr engine::NativeWindow kWindow = 0x7001;

    void TearDown() override {
        // The pool is drained after the service is deleted, so anything the deletion put in the
        // pool is freed before the next test.
        delete menus;
        drainPool();
    }

    PlayerMenuItemWin* add(const std::string& id, const std::string& title, const std::string& parent = "",
                           int order = 9999) {
        // addItem returns the base type, and the cast relies on this service creating
        // PlayerMenuItemWin items. The default order of 9999 appends after the existing siblings.
        return static_cast<PlayerMenuItemWin*>(menus->addItem(id, title, parent, order));
    }
    // Ids of an item's children in order, with their `order` fields checked.
    std::vector<std::string> childIds(PlayerMenuItemWin* parent) {
        std::vector<std::string> ids;
        for (PlayerMenuItemWin* child : parent->getChildren()) {
            // Orders are renumbered to positions, so each child's order must equal its index
            // whatever order it was added with.
            EXPECT_EQ(child->getOrder(), static_cast<int>(ids.size())) << child->getMenuId();
            ids.push_back(child->getMenuId());
        }
        return ids;
    }
    // Texts of a menu's entries ("-" for a separator).
    static std::vector<std::string> entryTexts(player::MenuHandle menu) {
        std::vector<std::string> texts;
        for (const MenuItemInfo& entry : player::menuItems(menu))
            texts.push_back(entry.type & player::MFT_SEPARATOR ? "-" : entry.text);
        return texts;
    }

    // A fresh service is built for each test and deleted in TearDown.
    PlayerMenuServiceWin* menus = new PlayerMenuServiceWin(kWindow);
};

TEST_F(MenuServiceTest, TheRootIsTheWindowsMenuBar) {
    PlayerMenuItemWin* root = menus->getRoot();
    // The root has the reserved id "__ROOT__" and command 0, and its menu is the one attached to
    // the window.
    EXPECT_EQ(root->getMenuId(), "__ROOT__");
    EXPECT_EQ(root->getCommandId(), 0);
    EXPECT_EQ(player::getWindowMenu(kWindow), root->getMenuHandle());

    PlayerMenuItemWin* file = add("FILE", "File");
    PlayerMenuItemWin* next = add("EDIT", "Edit");
    ASSERT_TRUE(file && next);
    // Command ids are handed out consecutively, above 0x1000.
    EXPECT_EQ(next->getCommandId(), file->getCommandId() + 1);
    EXPECT_GT(file->getCommandId(), 0x1000);
    EXPECT_EQ(entryTexts(root->getMenuHandle()), (std::vector<std::string>{"File", "Edit"}));
}

TEST_F(MenuServiceTest, OrderPlacesItemsAmongTheirSiblings) {
    struct Case {
        const char* id;
        int order;
    } cases[] = {{"a", 9999}, {"b", 9999}, {"first", 0}, {"negative", -5}, {"middle", 2}, {"last", 9999}};
    // Trace of the order: a and b append. first at 0 goes before them. negative at -5 is clamped
    // to the front. middle at 2 lands after negative and first. last appends, which gives the
    // expected list.
    for (const Case& c : cases) ASSERT_NE(add(c.id, c.id, "", c.order), nullptr) << c.id;
    const std::vector<std::string> expected{"negative", "first", "middle", "a", "b", "last"};
    EXPECT_EQ(childIds(menus->getRoot()), expected);
    // The window's menu holds the entries in the same order.
    EXPECT_EQ(entryTexts(menus->getRoot()->getMenuHandle()), expected);
}

TEST_F(MenuServiceTest, ChildrenMakeTheirParentASubMenu) {
    PlayerMenuItemWin* view = add("VIEW", "View");
    EXPECT_FALSE(view->isGroup());
    // A childless item is a plain entry with no menu handle of its own.
    EXPECT_EQ(view->getMenuHandle(), 0u);

    PlayerMenuItemWin* zoom = add("ZOOM", "Zoom", "VIEW");
    PlayerMenuItemWin* separator = add("SEP", "-", "VIEW");
    ASSERT_TRUE(zoom && separator);
    // Adding the first child turns the parent into a group with a new sub-menu.
    EXPECT_TRUE(view->isGroup());
    EXPECT_EQ(zoom->getParent(), view);
    ASSERT_NE(view->getMenuHandle(), 0u);

    // The parent's entry in the bar opens the new sub-menu.
    std::vector<MenuItemInfo> bar = player::menuItems(menus->getRoot()->getMenuHandle());
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].subMenu, view->getMenuHandle());

    // A "-" is a separator entry, with no text.
    std::vector<MenuItemInfo> entries = player::menuItems(view->getMenuHandle());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, player::MFT_STRING);
    EXPECT_EQ(entries[0].text, "Zoom");
    EXPECT_EQ(entries[0].commandId, zoom->getCommandId());
    EXPECT_EQ(entries[1].type, player::MFT_SEPARATOR);
    EXPECT_EQ(entries[1].text, "");

    // A parent id that no item has puts the item at the top level.
    PlayerMenuItemWin* orphan = add("ORPHAN", "Orphan", "NO_SUCH_PARENT");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->getParent(), menus->getRoot());
}

TEST_F(MenuServiceTest, BadIdsAreRefusedWithTheirMessages) {
    ASSERT_NE(add("FILE", "File"), nullptr);
    LogCapture log;
    // An empty id and an empty title are both refused with the same message. A duplicate id is
    // refused too, so the bar still holds only FILE.
    EXPECT_EQ(add("", "Title"), nullptr);
    EXPECT_EQ(add("ID", ""), nullptr);
    EXPECT_TRUE(log.has("MenuServiceWin::addItem() - menuId and title must is non-empty"));
    EXPECT_EQ(add("FILE", "Again"), nullptr);
    EXPECT_TRUE(log.has("MenuServiceWin::addItem() - menu id (FILE) is exists"));
    // Unknown ids are logged. getItem returns null and removeItem returns false.
    EXPECT_EQ(menus->getItem("NOPE"), nullptr);
    EXPECT_TRUE(log.has("MenuServiceWin::getItem() - Invalid menu id (NOPE)"));
    EXPECT_FALSE(menus->removeItem("NOPE"));
    EXPECT_TRUE(log.has("MenuServiceWin::removeItem() - Invalid menu id (NOPE)"));
    EXPECT_EQ(menus->getRoot()->getChildren().size(), 1);
}

TEST_F(MenuServiceTest, CommandIdsMapBackToItems) {
    PlayerMenuItemWin* exit = add("EXIT", "Exit");
    EXPECT_EQ(menus->getItemByCommandId(exit->getCommandId()), exit);
    EXPECT_EQ(menus->getItemByCommandId(0xF060), nullptr);  // a system command
    EXPECT_EQ(menus->getItemByCommandId(0), nullptr);       // the root's
    // Removing an item drops its command id from the lookup, so a stale id later gives null.
    const auto command = exit->getCommandId();
    ASSERT_TRUE(menus->removeItem("EXIT"));
    EXPECT_EQ(menus->getItemByCommandId(command), nullptr);
}

TEST_F(MenuServiceTest, RemovingAGroupRemovesItsChildrenFirst) {
    add("A", "A");
    add("VIEW", "View");
    add("B", "B");
    add("SIZE", "Size", "VIEW");
    add("SMALL", "Small", "SIZE");
    add("ZOOM", "Zoom", "VIEW");
    // Before removal the top level holds A, VIEW and B. VIEW holds SIZE, which holds SMALL, and
    // then ZOOM.
    const unsigned drawsBefore = player::menuBarDrawCount(kWindow);
    drainPool();

    LogCapture log;
    // Removal goes depth-first: each child's subtree goes before its next sibling and the parent
    // goes last, which gives SMALL, SIZE, ZOOM, VIEW.
    ASSERT_TRUE(menus->removeItem("VIEW"));
    std::vector<std::string> removed;
    for (const std::string& line : log.lines())
        if (line.rfind("MenuServiceWin::removeItem() - remove menu item (", 0) == 0) removed.push_back(line);
    EXPECT_EQ(removed, (std::vector<std::string>{"MenuServiceWin::removeItem() - remove menu item (SMALL)",
                                                  "MenuServiceWin::removeItem() - remove menu item (SIZE)",
                                                  "MenuServiceWin::removeItem() - remove menu item (ZOOM)",
                                                  "MenuServiceWin::removeItem() - remove menu item (VIEW)"}));
    // Items that owned a sub-menu say so when they go.
    EXPECT_TRUE(log.has("PlayerMenuItemWin::~PlayerMenuItemWin() - SMALL"));
    // SMALL never had children and so logs no "(HMENU)" suffix, unlike SIZE and VIEW.
    EXPECT_TRUE(log.has("PlayerMenuItemWin::~PlayerMenuItemWin() - SIZE (HMENU)"));
    EXPECT_TRUE(log.has("PlayerMenuItemWin::~PlayerMenuItemWin() - VIEW (HMENU)"));
    EXPECT_EQ(childIds(menus->getRoot()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(entryTexts(menus->getRoot()->getMenuHandle()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(menus->getItem("ZOOM"), nullptr);
    // Removing from the bar redraws it, which raises the window's draw count.
    EXPECT_GT(player::menuBarDrawCount(kWindow), drawsBefore);
}

TEST_F(MenuServiceTest, ItemStateFollowsItsSetters) {
    PlayerMenuItemWin* view = add("VIEW", "View");
    PlayerMenuItemWin* zoom = add("ZOOM", "Zoom", "VIEW");
    // This reads the state bits of ZOOM's entry, the first entry in VIEW's sub-menu.
    auto state = [&] { return player::menuItems(view->getMenuHandle())[0].state; };

    EXPECT_TRUE(zoom->setChecked(true));
    EXPECT_TRUE(zoom->isChecked());
    // Checked and disabled are separate bits, and each setter changes only its own bit, as the
    // combined states that follow show.
    EXPECT_EQ(state(), player::MFS_CHECKED);
    EXPECT_TRUE(zoom->setEnabled(false));
    EXPECT_FALSE(zoom->isEnabled());
    EXPECT_EQ(state(), player::MFS_CHECKED | player::MFS_DISABLED);  // still checked
    EXPECT_TRUE(zoom->setChecked(false));
    EXPECT_EQ(state(), player::MFS_DISABLED);  // still disabled
    EXPECT_TRUE(zoom->setEnabled(true));
    // With both bits cleared, the state equals MFS_ENABLED.
    EXPECT_EQ(state(), player::MFS_ENABLED);

    EXPECT_TRUE(zoom->setTitle("Zoom In"));
    EXPECT_EQ(zoom->getTitle(), "Zoom In");
    EXPECT_EQ(player::menuItems(view->getMenuHandle())[0].text, "Zoom In");
    LogCapture log;
    // An empty title is refused, logged, and leaves the title as it was.
    EXPECT_FALSE(zoom->setTitle(""));
    EXPECT_TRUE(log.has("MenuServiceWin::setTitle() - can not set menu title to empty, menu id (ZOOM)"));
    EXPECT_EQ(zoom->getTitle(), "Zoom In");
    // A "-" title turns the existing entry into a separator.
    EXPECT_TRUE(zoom->setTitle("-"));
    EXPECT_EQ(player::menuItems(view->getMenuHandle())[0].type, player::MFT_SEPARATOR);

    // An entry that vanished from its menu: the failure is logged with its
    // reason and the item keeps its state.
    ASSERT_TRUE(player::deleteMenuItem(view->getMenuHandle(), zoom->getCommandId()));
    // Deleting the entry directly leaves the service's item in place. setChecked then fails with
    // the platform's not-found code and the item stays unchecked.
    EXPECT_FALSE(zoom->setChecked(true));
    EXPECT_FALSE(zoom->isChecked());
    EXPECT_TRUE(log.has("MenuServiceWin::setChecked() - set menu checked failed, menu id (ZOOM). error code = " +
                        std::to_string(player::kErrorMenuItemNotFound)));
    // Removal fails too because the entry is gone. Only the start of the message is matched, since
    // more text follows the id.
    EXPECT_FALSE(menus->removeItem("ZOOM"));
    EXPECT_TRUE(log.contains("MenuServiceWin::removeItem() - remove menu item failed, menu id (ZOOM)."));
}

TEST_F(MenuServiceTest, DisablingTheMenuBarDisablesTheTopLevel) {
    PlayerMenuItemWin* file = add("FILE", "File");
    ASSERT_NE(add("EXIT", "Exit", "FILE"), nullptr);
    // Turning the bar off disables the top-level entry in the bar.
    menus->setMenuBarEnabled(false);
    EXPECT_FALSE(menus->isMenuBarEnabled());
    EXPECT_EQ(player::menuItems(menus->getRoot()->getMenuHandle())[0].state, player::MFS_DISABLED);
    // Enabling a top-level item while the bar is off keeps it disabled.
    EXPECT_TRUE(file->setEnabled(true));
    EXPECT_EQ(player::menuItems(menus->getRoot()->getMenuHandle())[0].state, player::MFS_DISABLED);
    // Entries inside FILE's sub-menu, here EXIT, keep their own state.
    EXPECT_EQ(player::menuItems(file->getMenuHandle())[0].state, player::MFS_ENABLED);
    menus->setMenuBarEnabled(true);
    // Turning the bar back on restores the entry's own enabled state.
    EXPECT_EQ(player::menuItems(menus->getRoot()->getMenuHandle())[0].state, player::MFS_ENABLED);
}

TEST(PlayerWinTest, OnePlayerWithFiveServices) {
    // No player may be left over from an earlier test, because create allows only one at a time.
    ASSERT_EQ(player::PlayerProtocol::getInstance(), nullptr);
    player::PlayerWin* player = player::PlayerWin::create(0x7002);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player::PlayerProtocol::getInstance(), player);
    // Each service getter is checked for its Win subclass through dynamic_cast.
    EXPECT_NE(dynamic_cast<player::PlayerMenuServiceWin*>(player->getMenuService()), nullptr);
    EXPECT_NE(dynamic_cast<player::PlayerMessageBoxServiceWin*>(player->getMessageBoxService()), nullptr);
    EXPECT_NE(dynamic_cast<player::PlayerFileDialogServiceWin*>(player->getFileDialogService()), nullptr);
    EXPECT_NE(dynamic_cast<player::PlayerEditBoxServiceWin*>(player->getEditBoxService()), nullptr);
    EXPECT_NE(dynamic_cast<player::PlayerTaskServiceWin*>(player->getTaskService()), nullptr);

    LogCapture log;
    // A second create fails through the assertion and leaves the first instance registered.
    EXPECT_EQ(player::PlayerWin::create(0x7003), nullptr);
    EXPECT_TRUE(log.has("Assert failed: CAN NOT CREATE MORE PLAYER INSTANCE"));
    EXPECT_EQ(player::PlayerProtocol::getInstance(), player);

    player->release();
    drainPool();
    // After release and a pool drain the instance slot is empty, so a later test can create a
    // player again.
    EXPECT_EQ(player::PlayerProtocol::getInstance(), nullptr);
}

}  // namespace

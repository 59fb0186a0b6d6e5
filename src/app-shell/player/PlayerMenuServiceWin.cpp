/*
 * Builds the menu service on top of the menu model. Each PlayerMenuItemWin is an entry in its
 * parent's menu handle, addressed there by a process-wide command id, and it becomes a sub-menu
 * itself when it gets its first child. The service owns a root item whose handle is the window's
 * menu bar, and keeps two maps, string id to item and command id to string id; addItem fills them
 * and removeItemInternal empties them. Children hold a reference on their parent, so removal works
 * bottom up and keeps the parent retained while editing it. Item setters change the model entry
 * first and update their own fields only when that succeeds.
 */
#include "src/app-shell/player/PlayerMenuServiceWin.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace player {

namespace {

// Command ids of menu items, process-wide; the first item gets 0x1001.
std::uint16_t g_commandIdCounter = 0x1000;

constexpr const char* kRootMenuId = "__ROOT__";

void setEntryTitle(MenuItemInfo& info, const std::string& title) {
    // A "-" title makes a separator and leaves its text unset.
    if (title == "-") {
        info.type = MFT_SEPARATOR;
    } else {
        info.type = MFT_STRING;
        info.text = title;
    }
}

}  // namespace

// --- items -------------------------------------------------------------------

PlayerMenuItemWin* PlayerMenuItemWin::create(const std::string& menuId, const std::string& title) {
    auto* item = new PlayerMenuItemWin();
    item->menuId = menuId;
    item->title = title;
    item->autorelease();
    return item;
}

PlayerMenuItemWin::~PlayerMenuItemWin() {
    // Drops the parent reference that addItem took.
    if (parent) parent->release();
    if (hmenu) {
        // Only items that ever had a child, and the root, own a handle; destroying it also
        // destroys the menus below it in the model.
        destroyMenu(hmenu);
        engine::log("PlayerMenuItemWin::~PlayerMenuItemWin() - %s (HMENU)", menuId.c_str());
    } else {
        engine::log("PlayerMenuItemWin::~PlayerMenuItemWin() - %s", menuId.c_str());
    }
}

// The entry's state carries both flags, so that changing one keeps the other.
static unsigned entryState(bool checked, bool enabled) {
    // Example: checked and disabled gives MFS_CHECKED | MFS_DISABLED, and unchecked and enabled
    // gives 0.
    return (checked ? MFS_CHECKED : 0u) | (enabled ? 0u : MFS_DISABLED);
}

bool PlayerMenuItemWin::setTitle(const std::string& newTitle) {
    if (newTitle.empty()) {
        engine::log("MenuServiceWin::setTitle() - can not set menu title to empty, menu id (%s)", menuId.c_str());
        return false;
    }
    MenuItemInfo info;
    info.mask = MIIM_FTYPE | MIIM_STRING;
    setEntryTitle(info, newTitle);
    // The root has no parent, so its setters always fail.
    if (!parent || !setMenuItemInfo(parent->hmenu, commandId, info)) {
        engine::log("MenuServiceWin::setTitle() - set menu title failed, menu id (%s). error code = %u",
                    menuId.c_str(), menuLastError());
        return false;
    }
    title = newTitle;
    return true;
}

bool PlayerMenuItemWin::setEnabled(bool isEnabled) {
    MenuItemInfo info;
    info.mask = MIIM_STATE;
    // While the bar is disabled the entry shows as disabled, but `enabled` stores the requested
    // value, so setMenuBarEnabled(true) can bring it back.
    info.state = entryState(checked, isEnabled && menubarEnabled);
    if (!parent || !setMenuItemInfo(parent->hmenu, commandId, info)) {
        engine::log("MenuServiceWin::setEnabled() - set menu enabled failed, menu id (%s). error code = %u",
                    menuId.c_str(), menuLastError());
        return false;
    }
    enabled = isEnabled;
    return true;
}

bool PlayerMenuItemWin::setChecked(bool isChecked) {
    MenuItemInfo info;
    info.mask = MIIM_STATE;
    info.state = entryState(isChecked, enabled && menubarEnabled);
    if (!parent || !setMenuItemInfo(parent->hmenu, commandId, info)) {
        engine::log("MenuServiceWin::setChecked() - set menu checked failed, menu id (%s). error code = %u",
                    menuId.c_str(), menuLastError());
        return false;
    }
    checked = isChecked;
    return true;
}

// --- service -----------------------------------------------------------------

PlayerMenuServiceWin::PlayerMenuServiceWin(engine::NativeWindow window) : hwnd(window) {
    root = new PlayerMenuItemWin();
    root->menuId = kRootMenuId;
    root->commandId = 0;
    // getSystemMenu gives 0 here, so a new menu is created and installed as the window's menu bar.
    root->hmenu = getSystemMenu(hwnd);
    if (!root->hmenu) {
        root->hmenu = createMenu();
        setWindowMenu(hwnd, root->hmenu);
    }
}

PlayerMenuServiceWin::~PlayerMenuServiceWin() {
    // Children hold their parent: take the tree apart before the root goes.
    while (!root->children.empty()) {
        // Takes the last child each time, and stops at the first failure so a child that cannot be
        // removed does not keep the loop running.
        if (!removeItemInternal(root->children.back(), false)) break;
    }
    // Clears the bar only if it still shows this service's menu.
    if (getWindowMenu(hwnd) == root->hmenu) setWindowMenu(hwnd, 0);
    root->release();
}

PlayerMenuItem* PlayerMenuServiceWin::addItem(const std::string& menuId, const std::string& title) {
    return addItem(menuId, title, std::string(), kMenuOrderLast);
}

PlayerMenuItem* PlayerMenuServiceWin::addItem(const std::string& menuId, const std::string& title,
                                              const std::string& parentId, int order) {
    if (menuId.empty() || title.empty()) {
        engine::log("MenuServiceWin::addItem() - menuId and title must is non-empty");
        return nullptr;
    }
    // Ids must be unique across the whole tree, not just among siblings.
    if (itemsById.count(menuId)) {
        engine::log("MenuServiceWin::addItem() - menu id (%s) is exists", menuId.c_str());
        return nullptr;
    }

    PlayerMenuItemWin* parent = root;
    if (!parentId.empty()) {
        auto it = itemsById.find(parentId);
        // An unknown parent id falls back to the root without a log.
        if (it != itemsById.end()) parent = it->second;
    }

    // The first child turns its parent into a sub-menu.
    if (!parent->hmenu) {
        MenuHandle sub = createMenu();
        MenuItemInfo info;
        info.mask = MIIM_SUBMENU;
        info.subMenu = sub;
        // The new handle goes into the parent's entry in the grandparent's menu, and on failure it
        // is destroyed. The root always has a handle, so this branch only runs for ordinary items.
        if (!parent->parent || !setMenuItemInfo(parent->parent->hmenu, parent->commandId, info)) {
            engine::log("MenuServiceWin::addItem() - set menu handle failed, menu id (%s). error code = %u",
                        parent->menuId.c_str(), menuLastError());
            destroyMenu(sub);
            return nullptr;
        }
        parent->hmenu = sub;
        parent->group = true;
    }

    // The counter is incremented before use, so no item gets 0x1000 itself.
    ++g_commandIdCounter;
    PlayerMenuItemWin* item = PlayerMenuItemWin::create(menuId, title);
    item->commandId = g_commandIdCounter;
    item->parent = parent;
    parent->retain();

    const int count = static_cast<int>(parent->children.size());
    // Example: with 3 children, kMenuOrderLast (9999) gives 3, the end of the list, and -5 gives
    // 0.
    const int position = std::max(0, std::min(order, count));

    MenuItemInfo info;
    info.mask = MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_FTYPE;
    setEntryTitle(info, title);
    info.state = entryState(item->checked, item->enabled);
    info.commandId = item->commandId;
    if (!insertMenuItem(parent->hmenu, static_cast<unsigned>(position), info)) {
        engine::log("MenuServiceWin::addItem() - insert new menu item failed, menu id (%s). error code = %u",
                    menuId.c_str(), menuLastError());
        return nullptr;
    }

    // The model entry was inserted at the same position, so the children list keeps the order of
    // the menu's entries.
    parent->children.insert(position, item);
    itemsById[menuId] = item;
    idsByCommand[item->commandId] = menuId;
    // Orders are renumbered 0..n-1, so a requested order survives only as a position among
    // siblings.
    updateChildrenOrder(parent);
    return item;
}

PlayerMenuItem* PlayerMenuServiceWin::getItem(const std::string& menuId) {
    auto it = itemsById.find(menuId);
    if (it == itemsById.end()) {
        engine::log("MenuServiceWin::getItem() - Invalid menu id (%s)", menuId.c_str());
        return nullptr;
    }
    return it->second;
}

PlayerMenuItemWin* PlayerMenuServiceWin::getItemByCommandId(std::uint16_t commandId) {
    auto id = idsByCommand.find(commandId);
    if (id == idsByCommand.end()) return nullptr;
    // A command id whose string id has no item left gives null.
    auto item = itemsById.find(id->second);
    return item == itemsById.end() ? nullptr : item->second;
}

bool PlayerMenuServiceWin::removeItem(const std::string& menuId) {
    auto it = itemsById.find(menuId);
    if (it == itemsById.end()) {
        engine::log("MenuServiceWin::removeItem() - Invalid menu id (%s)", menuId.c_str());
        return false;
    }
    // Passing true renumbers the remaining siblings afterwards.
    return removeItemInternal(it->second, true);
}

bool PlayerMenuServiceWin::removeItemInternal(PlayerMenuItemWin* item, bool renumber) {
    if (!item->children.empty()) {
        while (!item->children.empty()) {
            // Children are removed front first without renumbering, because the parent's own
            // removal follows.
            if (!removeItemInternal(item->children.at(0), false)) break;
        }
        // A child that could not go keeps its parent.
        if (!item->children.empty()) return false;
        // The now childless item takes the path below, which renumbers its siblings whatever
        // `renumber` was.
        return removeItemInternal(item, true);
    }

    PlayerMenuItemWin* parent = item->parent;
    // The entry is found by command id in the parent's menu or in the sub-menus below it.
    if (!deleteMenuItem(parent->hmenu, item->commandId)) {
        engine::log("MenuServiceWin::removeItem() - remove menu item failed, menu id (%s). error code = %u",
                    item->menuId.c_str(), menuLastError());
        return false;
    }

    // The item may go with the parent's reference; keep what is still needed.
    const std::string menuId = item->menuId;
    const std::uint16_t commandId = item->commandId;
    // Keeps the parent alive until this call ends, even if the item's destructor, which releases
    // its parent, runs during the erase below.
    parent->retain();
    auto found = std::find_if(parent->children.begin(), parent->children.end(),
                              [commandId](PlayerMenuItemWin* child) { return child->commandId == commandId; });
    if (found != parent->children.end()) {
        engine::log("MenuServiceWin::removeItem() - remove menu item (%s)", menuId.c_str());
        parent->children.erase(found);
    } else {
        engine::log("MenuServiceWin::removeItem() - remove menu item (%s) failed, not found command id from "
                    "parent->children",
                    menuId.c_str());
    }

    itemsById.erase(menuId);
    idsByCommand.erase(commandId);
    if (renumber) updateChildrenOrder(parent);
    parent->release();
    // Counts a menu-bar redraw request for the window.
    drawMenuBar(hwnd);
    return true;
}

void PlayerMenuServiceWin::setMenuBarEnabled(bool enabled) {
    menubarEnabled = enabled;
    // Only top-level entries change; entries deeper down keep their state in the model.
    for (PlayerMenuItemWin* child : root->children) {
        MenuItemInfo info;
        info.mask = MIIM_STATE;
        info.state = entryState(child->checked, enabled && child->enabled);
        setMenuItemInfo(root->hmenu, child->commandId, info);
        // Stored on each child so that its later setEnabled and setChecked calls keep the bar's
        // state.
        child->menubarEnabled = enabled;
    }
}

void PlayerMenuServiceWin::updateChildrenOrder(PlayerMenuItemWin* parent) {
    // Each child's order becomes its index in the list.
    int order = 0;
    for (PlayerMenuItemWin* child : parent->children) child->order = order++;
}

}  // namespace player

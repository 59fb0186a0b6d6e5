/*
 * Keeps every menu in one function-local registry. The registry maps integer handles to ordered
 * entry lists, and maps each window to its menu-bar handle and to a count of menu-bar redraw
 * requests. A failing call records its reason through fail, which also supplies the false it
 * returns; a successful call leaves the previous reason in place. Entries are looked up by command
 * id in a menu and then, depth first, in the menus their subMenu handles open, so edits through a
 * top-level handle reach nested entries. trackPopupMenu turns a menu tree into the platform's
 * popup entries and returns the command id the platform layer reports.
 */
#include "src/app-shell/player/MenuModel.h"

#include <unordered_map>

#include "platform/x11/PopupMenu.h"

namespace player {

namespace {

struct Menu {
    std::vector<MenuItemInfo> items;
};

struct MenuRegistry {
    // Handles start above zero and only count up, so 0 never names a menu and a destroyed handle
    // is not handed out again.
    MenuHandle nextHandle = 0x10000;
    std::unordered_map<MenuHandle, Menu> menus;
    std::unordered_map<engine::NativeWindow, MenuHandle> windowMenus;
    std::unordered_map<engine::NativeWindow, unsigned> drawCounts;
    // Only fail writes this and no call clears it, so it can still hold the reason of an older
    // failure.
    unsigned lastError = 0;
};

MenuRegistry& registry() {
    static MenuRegistry r;
    return r;
}

bool fail(unsigned error) {
    registry().lastError = error;
    return false;
}

Menu* findMenu(MenuHandle handle) {
    auto it = registry().menus.find(handle);
    return it == registry().menus.end() ? nullptr : &it->second;
}

// The entry with `commandId` in `menu` or, depth first, in its sub-menus.
// `depth` guards against a menu that is (wrongly) its own descendant.
MenuItemInfo* findEntry(Menu& menu, std::uint16_t commandId, Menu** owner, int depth = 0) {
    for (MenuItemInfo& item : menu.items) {
        if (item.commandId == commandId) {
            if (owner) *owner = &menu;
            return &item;
        }
    }
    // The current menu's own entries are checked before this limit, so menus down to depth 33 are
    // searched and none deeper.
    if (depth > 32) return nullptr;
    for (MenuItemInfo& item : menu.items) {
        // A subMenu handle that no longer names a menu is skipped rather than treated as an error.
        if (Menu* sub = item.subMenu ? findMenu(item.subMenu) : nullptr) {
            if (MenuItemInfo* found = findEntry(*sub, commandId, owner, depth + 1)) return found;
        }
    }
    return nullptr;
}

void applyInfo(MenuItemInfo& item, const MenuItemInfo& info) {
    // Only masked fields are copied; the mask itself is not, so a stored entry keeps mask 0.
    if (info.mask & MIIM_STATE) item.state = info.state;
    if (info.mask & MIIM_ID) item.commandId = info.commandId;
    if (info.mask & MIIM_SUBMENU) item.subMenu = info.subMenu;
    if (info.mask & MIIM_FTYPE) item.type = info.type;
    if (info.mask & MIIM_STRING) item.text = info.text;
}

}  // namespace

MenuHandle createMenu() {
    MenuRegistry& r = registry();
    MenuHandle handle = r.nextHandle++;
    r.menus.emplace(handle, Menu());
    return handle;
}

bool destroyMenu(MenuHandle handle) {
    Menu* menu = findMenu(handle);
    if (!menu) return fail(kErrorInvalidMenuHandle);
    // The entries are moved out first because the erase frees the Menu that `menu` points to, and
    // the recursive calls below change the map too.
    std::vector<MenuItemInfo> items;
    items.swap(menu->items);
    registry().menus.erase(handle);
    for (const MenuItemInfo& item : items)
        if (item.subMenu) destroyMenu(item.subMenu);
    for (auto& windowMenu : registry().windowMenus)
        if (windowMenu.second == handle) windowMenu.second = 0;
    return true;
}

bool isMenu(MenuHandle handle) { return findMenu(handle) != nullptr; }

bool insertMenuItem(MenuHandle handle, unsigned position, const MenuItemInfo& info) {
    Menu* menu = findMenu(handle);
    if (!menu) return fail(kErrorInvalidMenuHandle);
    MenuItemInfo item;
    applyInfo(item, info);
    // Example: with 2 entries, position 5 becomes 2 and the entry is appended.
    if (position > menu->items.size()) position = static_cast<unsigned>(menu->items.size());
    menu->items.insert(menu->items.begin() + position, item);
    return true;
}

bool setMenuItemInfo(MenuHandle handle, std::uint16_t commandId, const MenuItemInfo& info) {
    Menu* menu = findMenu(handle);
    if (!menu) return fail(kErrorInvalidMenuHandle);
    MenuItemInfo* item = findEntry(*menu, commandId, nullptr);
    if (!item) return fail(kErrorMenuItemNotFound);
    applyInfo(*item, info);
    return true;
}

bool deleteMenuItem(MenuHandle handle, std::uint16_t commandId) {
    Menu* menu = findMenu(handle);
    if (!menu) return fail(kErrorInvalidMenuHandle);
    Menu* owner = nullptr;
    MenuItemInfo* item = findEntry(*menu, commandId, &owner);
    if (!item) return fail(kErrorMenuItemNotFound);
    // The index is the entry's offset in its owner's vector, and the owner may be a sub-menu
    // rather than `menu`.
    owner->items.erase(owner->items.begin() + (item - owner->items.data()));
    return true;
}

std::vector<MenuItemInfo> menuItems(MenuHandle handle) {
    Menu* menu = findMenu(handle);
    // A copy is returned, so callers cannot change the stored entries through it.
    return menu ? menu->items : std::vector<MenuItemInfo>();
}

MenuHandle getSystemMenu(engine::NativeWindow) { return 0; }

bool setWindowMenu(engine::NativeWindow window, MenuHandle menu) {
    // A menu of 0 is accepted and clears the window's bar.
    if (menu != 0 && !isMenu(menu)) return fail(kErrorInvalidMenuHandle);
    registry().windowMenus[window] = menu;
    return true;
}

MenuHandle getWindowMenu(engine::NativeWindow window) {
    auto it = registry().windowMenus.find(window);
    return it == registry().windowMenus.end() ? 0 : it->second;
}

// Only counts the request; nothing is drawn here.
void drawMenuBar(engine::NativeWindow window) { ++registry().drawCounts[window]; }

unsigned menuBarDrawCount(engine::NativeWindow window) {
    auto it = registry().drawCounts.find(window);
    return it == registry().drawCounts.end() ? 0 : it->second;
}

namespace {

// The popup's entries of a menu and, below them, of its sub-menus.
std::vector<platform::x11::PopupEntry> popupEntries(MenuHandle handle, int depth = 0) {
    std::vector<platform::x11::PopupEntry> entries;
    Menu* menu = findMenu(handle);
    // The same depth limit as findEntry; a sub-menu below it shows up with no children.
    if (!menu || depth > 32) return entries;
    for (const MenuItemInfo& item : menu->items) {
        platform::x11::PopupEntry entry;
        entry.separator = item.type == MFT_SEPARATOR;
        entry.text = item.text;
        entry.id = item.commandId;
        entry.checked = (item.state & MFS_CHECKED) != 0;
        // MFS_DISABLED has two bits, and the entry shows as disabled only when both are set.
        entry.disabled = (item.state & MFS_DISABLED) == MFS_DISABLED;
        if (item.subMenu) entry.children = popupEntries(item.subMenu, depth + 1);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

std::uint16_t trackPopupMenu(MenuHandle menu, int x, int y, engine::NativeWindow owner) {
    if (!isMenu(menu)) {
        fail(kErrorInvalidMenuHandle);
        return 0;
    }
    const std::vector<platform::x11::PopupEntry> entries = popupEntries(menu);
    // The platform's result is narrowed to 16 bits, the width of command ids.
    return static_cast<std::uint16_t>(platform::x11::runPopupMenu(owner, x, y, entries));
}

unsigned menuLastError() { return registry().lastError; }

}  // namespace player

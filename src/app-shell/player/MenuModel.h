#pragma once
// Menus of the main window, kept in this process. The desktop has no native
// menu bar for the engine's window, so the menu service keeps its menus here:
// each menu is a handle with an ordered list of entries (a command id, a text
// or a separator, a checked or disabled state, an optional sub-menu), and a
// window can have one of them as its menu bar. A menu is shown as a popup
// (trackPopupMenu) drawn by the platform layer; the window's procedure turns
// the chosen command id into WM_COMMAND.
//
// The calls mirror the desktop's menu calls: they return false (and leave a
// reason for menuLastError) when a handle or a command id is unknown.
// Engine thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/view/WindowProcedure.h"

namespace player {

using MenuHandle = std::uintptr_t;  // 0: no menu

// Reasons left for menuLastError.
constexpr unsigned kErrorInvalidMenuHandle = 1401;
constexpr unsigned kErrorMenuItemNotFound = 1456;

// Which fields of MenuItemInfo a call uses.
constexpr unsigned MIIM_STATE = 0x0001;
constexpr unsigned MIIM_ID = 0x0002;
constexpr unsigned MIIM_SUBMENU = 0x0004;
constexpr unsigned MIIM_STRING = 0x0040;
constexpr unsigned MIIM_FTYPE = 0x0100;

// Entry types and states.
constexpr unsigned MFT_STRING = 0x0000;
constexpr unsigned MFT_SEPARATOR = 0x0800;
constexpr unsigned MFS_ENABLED = 0x0000;
constexpr unsigned MFS_DISABLED = 0x0003;
constexpr unsigned MFS_CHECKED = 0x0008;

struct MenuItemInfo {
    unsigned mask = 0;
    unsigned type = MFT_STRING;
    unsigned state = MFS_ENABLED;
    std::uint16_t commandId = 0;
    MenuHandle subMenu = 0;
    std::string text;
};

MenuHandle createMenu();
/// Destroys the menu and the sub-menus its entries open.
bool destroyMenu(MenuHandle menu);
bool isMenu(MenuHandle menu);

/// Inserts an entry before `position` (past the end: appended).
bool insertMenuItem(MenuHandle menu, unsigned position, const MenuItemInfo& info);
/// Changes the masked fields of the entry with `commandId`, looked up in
/// `menu` and its sub-menus.
bool setMenuItemInfo(MenuHandle menu, std::uint16_t commandId, const MenuItemInfo& info);
/// Removes the entry with `commandId` (looked up like setMenuItemInfo); the
/// sub-menu it opens stays with its owner.
bool deleteMenuItem(MenuHandle menu, std::uint16_t commandId);
/// The entries of a menu in order (empty for an unknown handle).
std::vector<MenuItemInfo> menuItems(MenuHandle menu);

/// The window's system menu: windows here have none (0).
MenuHandle getSystemMenu(engine::NativeWindow window);
/// Makes `menu` the window's menu bar (0 removes it).
bool setWindowMenu(engine::NativeWindow window, MenuHandle menu);
MenuHandle getWindowMenu(engine::NativeWindow window);
/// Marks the window's menu bar as changed; the number of such marks.
void drawMenuBar(engine::NativeWindow window);
unsigned menuBarDrawCount(engine::NativeWindow window);

/// Shows the menu as a popup at the screen point until the user chooses an
/// entry (its command id) or dismisses it (0). Runs its own event loop.
std::uint16_t trackPopupMenu(MenuHandle menu, int x, int y, engine::NativeWindow owner);

/// Why the last failed call failed.
unsigned menuLastError();

}  // namespace player

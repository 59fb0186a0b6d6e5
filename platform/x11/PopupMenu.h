#pragma once
// A popup menu drawn on X11: a column of entries (text, check mark,
// separator, disabled look, an arrow for a sub-menu) that opens at a screen
// point and runs modally on a connection of its own until an entry is chosen
// or the menu is dismissed.
//
// The mouse: moving over an entry highlights it (and opens its sub-menu);
// releasing a button on an enabled entry chooses it; pressing outside every
// open menu dismisses them. The keyboard: Up and Down move the highlight,
// Right or Enter opens a sub-menu, Enter chooses, Left closes a sub-menu,
// Escape closes a sub-menu or dismisses the menu.
//
// Each open menu window carries the INTEGER property "_CLIENT_HOST_POPUP_LEVEL"
// (0 for the first, 1 for its sub-menu, ...), so that tools can find it.
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {
namespace x11 {

struct PopupEntry {
    std::string text;
    unsigned id = 0;  ///< returned when the entry is chosen
    bool separator = false;
    bool checked = false;
    bool disabled = false;
    std::vector<PopupEntry> children;  ///< a sub-menu when not empty
};

constexpr const char* kPopupLevelProperty = "_CLIENT_HOST_POPUP_LEVEL";
// The layout of a menu window: a border, then the entries from the top.
constexpr int kPopupBorder = 3;
constexpr int kPopupEntryHeight = 22;
constexpr int kPopupSeparatorHeight = 9;

/// The top of entry `index` in its menu window.
int popupEntryTop(const std::vector<PopupEntry>& entries, std::size_t index);
/// The height of the entry's row.
int popupEntryHeight(const PopupEntry& entry);

/// Shows `entries` with its top-left corner at the screen point (moved to
/// stay on the screen); the id of the chosen entry, 0 when dismissed or when
/// no display can be reached.
unsigned runPopupMenu(WindowId owner, int x, int y, const std::vector<PopupEntry>& entries);

}  // namespace x11
}  // namespace platform

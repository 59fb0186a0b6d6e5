#pragma once
// The menu service of the main window: items addressed by string ids, each
// with a 16-bit command id under which the window's procedure receives its
// choice. The items live in the window's menus (MenuModel.h): the top-level
// items in the window's menu bar, the children of an item in a sub-menu of
// its own that it gets with its first child.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Vector.h"
#include "engine/view/WindowProcedure.h"
#include "src/app-shell/player/MenuModel.h"
#include "src/app-shell/player/PlayerMenuServiceProtocol.h"

namespace player {

class PlayerMenuServiceWin;

class PlayerMenuItemWin : public PlayerMenuItem {
public:
    ~PlayerMenuItemWin() override;

    bool setTitle(const std::string& title) override;
    bool setEnabled(bool enabled) override;
    bool setChecked(bool checked) override;
    void setShortcut(const std::string& shortcut) override {}

    PlayerMenuItemWin* getParent() const { return parent; }
    std::uint16_t getCommandId() const { return commandId; }
    /// The sub-menu holding the children (0 until the first child).
    MenuHandle getMenuHandle() const { return hmenu; }
    const engine::Vector<PlayerMenuItemWin*>& getChildren() const { return children; }

protected:
    friend class PlayerMenuServiceWin;
    /// Autoreleased.
    static PlayerMenuItemWin* create(const std::string& menuId, const std::string& title);
    PlayerMenuItemWin() = default;

    PlayerMenuItemWin* parent = nullptr;  // retained
    std::uint16_t commandId = 0;
    MenuHandle hmenu = 0;
    bool menubarEnabled = true;
    engine::Vector<PlayerMenuItemWin*> children;
};

class PlayerMenuServiceWin : public PlayerMenuServiceProtocol {
public:
    explicit PlayerMenuServiceWin(engine::NativeWindow hwnd);
    ~PlayerMenuServiceWin() override;

    PlayerMenuItem* addItem(const std::string& menuId, const std::string& title) override;
    PlayerMenuItem* addItem(const std::string& menuId, const std::string& title, const std::string& parentId,
                            int order) override;
    PlayerMenuItem* getItem(const std::string& menuId) override;
    bool removeItem(const std::string& menuId) override;
    void setMenuBarEnabled(bool enabled) override;

    /// The item chosen with `commandId`, or null (a command of no item).
    PlayerMenuItemWin* getItemByCommandId(std::uint16_t commandId);

    PlayerMenuItemWin* getRoot() const { return root; }
    bool isMenuBarEnabled() const { return menubarEnabled; }

private:
    bool removeItemInternal(PlayerMenuItemWin* item, bool renumber);
    void updateChildrenOrder(PlayerMenuItemWin* parent);

    engine::NativeWindow hwnd;
    bool menubarEnabled = true;
    PlayerMenuItemWin* root = nullptr;  // owned
    std::unordered_map<std::string, PlayerMenuItemWin*> itemsById;
    std::unordered_map<std::uint16_t, std::string> idsByCommand;
};

}  // namespace player

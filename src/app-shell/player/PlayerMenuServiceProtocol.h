#pragma once
// The menu service: a tree of menu items addressed by string ids.
#include <string>

#include "engine/base/Ref.h"
#include "src/app-shell/player/PlayerServiceProtocol.h"

namespace player {

class PlayerMenuItem : public engine::Ref {
public:
    ~PlayerMenuItem() override = default;

    /// False when the title cannot be shown (an empty one is refused).
    virtual bool setTitle(const std::string& title) = 0;
    virtual bool setEnabled(bool enabled) = 0;
    virtual bool setChecked(bool checked) = 0;
    virtual void setShortcut(const std::string& shortcut) = 0;

    const std::string& getMenuId() const { return menuId; }
    const std::string& getTitle() const { return title; }
    int getOrder() const { return order; }
    bool isGroup() const { return group; }
    bool isEnabled() const { return enabled; }
    bool isChecked() const { return checked; }
    const std::string& getShortcut() const { return shortcut; }

protected:
    PlayerMenuItem() = default;

    std::string menuId;
    std::string title;
    int order = 0;
    bool group = false;
    bool enabled = true;
    bool checked = false;
    std::string shortcut;
};

class PlayerMenuServiceProtocol : public PlayerServiceProtocol {
public:
    /// An order of kMenuOrderLast puts the item after its siblings.
    static constexpr int kMenuOrderLast = 9999;

    /// A top-level item, last in the bar.
    virtual PlayerMenuItem* addItem(const std::string& menuId, const std::string& title) = 0;
    /// An item under `parentId` (the top level when empty or unknown) at
    /// position `order`; null when it cannot be added.
    virtual PlayerMenuItem* addItem(const std::string& menuId, const std::string& title, const std::string& parentId,
                                    int order) = 0;
    virtual PlayerMenuItem* getItem(const std::string& menuId) = 0;
    /// Removes the item and, first, its children.
    virtual bool removeItem(const std::string& menuId) = 0;
    virtual void setMenuBarEnabled(bool enabled) = 0;
};

}  // namespace player

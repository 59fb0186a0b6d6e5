// Script classes of menus: "cc.Menu", "cc.MenuItem" and its kinds, and
// "cc.LayerMultiplex".
#include "engine/lua/BindingSupport.h"
#include "engine/lua/EngineBindings.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

using engine::MenuItem;
using engine::MenuItemToggle;
using namespace engine::lua;

namespace {

int lua_engine_MenuItem_activate(lua_State* L) {
    auto* self = checkSelf<MenuItem>(L, "cc.MenuItem", "lua_engine_MenuItem_activate");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.MenuItem:activate", argc, 0);
    // Trims the stack to the item before activating and, unlike the other commands, returns 0
    // results, so item:activate() gives nothing back in Lua and cannot be chained.
    lua_settop(L, 1);
    self->activate();
    return 0;
}

int lua_engine_MenuItemToggle_getSelectedIndex(lua_State* L) {
    auto* self = checkSelf<MenuItemToggle>(L, "cc.MenuItemToggle", "lua_engine_MenuItemToggle_getSelectedIndex");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.MenuItemToggle:getSelectedIndex", argc, 0);
    // The index is pushed as an integer just as MenuItemToggle reports it; no offset is applied
    // for Lua's 1-based conventions.
    lua_pushinteger(L, self->getSelectedIndex());
    return 1;
}

const luaL_Reg kMenuItemFunctions[] = {
    {"activate", lua_engine_MenuItem_activate},
    {nullptr, nullptr},
};

const luaL_Reg kMenuItemToggleFunctions[] = {
    {"getSelectedIndex", lua_engine_MenuItemToggle_getSelectedIndex},
    {nullptr, nullptr},
};

}  // namespace

// A null state registers nothing and returns 0; otherwise all eight classes go into module cc and
// 1 is returned.
int register_engine_menu_classes(lua_State* L) {
    if (!L) return 0;
    // Third-column names used within the list appear above the entries naming them, e.g.
    // cc.MenuItemLabel above cc.MenuItemFont and cc.MenuItemSprite above cc.MenuItemImage.
    // cc.Menu, cc.LayerMultiplex and cc.MenuItem name classes not in this list; only cc.MenuItem
    // and cc.MenuItemToggle bring methods of their own.
    const ClassBinding classes[] = {
        {"Menu", "cc.Menu", "cc.Layer", &typeid(engine::Menu), engineNoFunctions()},
        {"LayerMultiplex", "cc.LayerMultiplex", "cc.Layer", &typeid(engine::LayerMultiplex), engineNoFunctions()},
        {"MenuItem", "cc.MenuItem", "cc.Node", &typeid(engine::MenuItem), kMenuItemFunctions},
        {"MenuItemLabel", "cc.MenuItemLabel", "cc.MenuItem", &typeid(engine::MenuItemLabel), engineNoFunctions()},
        {"MenuItemFont", "cc.MenuItemFont", "cc.MenuItemLabel", &typeid(engine::MenuItemFont), engineNoFunctions()},
        {"MenuItemSprite", "cc.MenuItemSprite", "cc.MenuItem", &typeid(engine::MenuItemSprite), engineNoFunctions()},
        {"MenuItemImage", "cc.MenuItemImage", "cc.MenuItemSprite", &typeid(engine::MenuItemImage),
         engineNoFunctions()},
        {"MenuItemToggle", "cc.MenuItemToggle", "cc.MenuItem", &typeid(engine::MenuItemToggle),
         kMenuItemToggleFunctions},
    };
    // The count comes from the array, 8 entries here, so adding an entry needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

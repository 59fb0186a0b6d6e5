#pragma once
// The menu family: menus, menu items and the layer multiplexer.
#include <tolua++.h>

/// The menu classes and the layer multiplexer, into "cc".
int register_engine_menu_classes(lua_State* L);

namespace corebind {
const luaL_Reg* menuItemManualMethods();        // cc.MenuItem
const luaL_Reg* menuItemImageManualMethods();   // cc.MenuItemImage
const luaL_Reg* menuItemLabelManualMethods();   // cc.MenuItemLabel
const luaL_Reg* menuItemFontManualMethods();    // cc.MenuItemFont
const luaL_Reg* menuItemSpriteManualMethods();  // cc.MenuItemSprite
const luaL_Reg* menuItemToggleManualMethods();  // cc.MenuItemToggle
const luaL_Reg* menuManualMethods();            // cc.Menu
const luaL_Reg* layerMultiplexManualMethods();  // cc.LayerMultiplex
}  // namespace corebind

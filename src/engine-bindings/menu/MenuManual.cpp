// Script constructors of menus and menu items, the tap handler of menu
// items, the menu's align functions and the layer multiplexer's constructor.
#include <string>

#include "engine/base/ScriptSupport.h"
#include "engine/base/Vector.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/menu/MenuBindings.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

using engine::Menu;
using engine::MenuItem;
using engine::Node;
using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

/// Argument 1 as an object of `type`: a failed test raises the type error
/// named `typeErrorName` (ending with a line end when `lineEnd`), a gone
/// object the gone error `gone` named `goneName`.
template <class T>
T* selfWith(lua_State* L, const char* type, const char* typeErrorName, bool lineEnd, const char* goneName,
            Gone gone) {
    // Slot 1 must be the object the method was called on; tolua_Error records why the test failed
    // so the message can say so.
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err)) raiseTypeError(L, typeErrorName, &err, lineEnd);
    auto* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    // A userdata of the right type whose engine object is gone converts to nullptr and raises the
    // chosen gone error.
    if (!self) raiseGone(L, goneName, gone);
    return self;
}

/// The item constructors' object arguments; their type errors name "create".
template <class T>
T* objectArgument(lua_State* L, int index, const char* type) {
    // Unlike selfWith, there is no gone check here: the pointer that is read is returned to the
    // constructor as it is.
    tolua_Error err;
    if (!tolua_isusertype(L, index, type, 0, &err)) raiseTypeError(L, "create", &err);
    return static_cast<T*>(tolua_tousertype(L, index, nullptr));
}

// Menu items ------------------------------------------------------------

int tolua_engine_MenuItem_registerScriptTapHandler(lua_State* L) {
    if (!L) return 0;
    // One name serves as both the type-error name and the gone-error name.
    const char* binding = "tolua_engine_MenuItem_registerScriptTapHandler";
    auto* self = selfWith<MenuItem>(L, "cc.MenuItem", binding, false, binding, Gone::CobjLine);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.MenuItem:registerScriptTapHandler", argc, 1, Count::Manual);
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err)) return raiseTypeError(L, binding, &err);
    // toluafix_keep_function keeps the function and returns an int that refers to it. The handler
    // manager stores that int against this item under MenuClicked.
    int handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, ScriptHandlerKind::MenuClicked);
    return 0;
}

// This takes no arguments after self and drops whatever MenuClicked handler the manager holds for
// this item.
int tolua_engine_MenuItem_unregisterScriptTapHandler(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_MenuItem_unregisterScriptTapHandler";
    auto* self = selfWith<MenuItem>(L, "cc.MenuItem", binding, false, binding, Gone::CobjLine);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.MenuItem:unregisterScriptTapHandler", argc, 0, Count::Manual);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, ScriptHandlerKind::MenuClicked);
    return 0;
}

// Accepts zero, two or three string arguments after the class table; any other count raises a
// count error.
int tolua_engine_MenuItemImage_create(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_MenuItemImage_create";
    checkClassTable(L, "cc.MenuItemImage", binding);
    int argc = argumentCount(L);
    tolua_Error err;
    engine::MenuItemImage* item = nullptr;
    if (argc == 0) {
        item = engine::MenuItemImage::create();
    } else if (argc == 2) {
        // A two-argument call containing a non-string is reported as a count error, with the same
        // message as an unsupported count, not as a type error.
        if (!isStringArgument(L, 2, &err) || !isStringArgument(L, 3, &err)) {
            return raiseCount(L, "cc.MenuItemImage:create", argc, 0, Count::Manual);
        }
        item = engine::MenuItemImage::create(textArgument(L, 2), textArgument(L, 3));
    } else if (argc == 3) {
        // All three must be strings; a non-string here raises the type error with a line end.
        if (!isStringArgument(L, 2, &err) || !isStringArgument(L, 3, &err) || !isStringArgument(L, 4, &err)) {
            return raiseTypeError(L, binding, &err, true);
        }
        item = engine::MenuItemImage::create(textArgument(L, 2), textArgument(L, 3), textArgument(L, 4));
    } else {
        return raiseCount(L, "cc.MenuItemImage:create", argc, 0, Count::Manual);
    }
    pushObject(L, item, "cc.MenuItemImage");
    return 1;
}

// Exactly one string must follow the class table, and it is passed straight to
// MenuItemFont::create.
int tolua_engine_MenuItemFont_create(lua_State* L) {
    if (!L) return 0;
    checkClassTable(L, "cc.MenuItemFont", "create");
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.MenuItemFont:create", argc, 1, Count::Manual);
    tolua_Error err;
    if (!isStringArgument(L, 2, &err)) return raiseTypeError(L, "create", &err);
    pushObject(L, engine::MenuItemFont::create(textArgument(L, 2)), "cc.MenuItemFont");
    return 1;
}

// Exactly one cc.Node is required, so any node type is accepted, not only labels.
int tolua_engine_MenuItemLabel_create(lua_State* L) {
    if (!L) return 0;
    checkClassTable(L, "cc.MenuItemLabel", "create");
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.MenuItemLabel:create", argc, 1, Count::Manual);
    auto* label = objectArgument<Node>(L, 2, "cc.Node");
    pushObject(L, engine::MenuItemLabel::create(label), "cc.MenuItemLabel");
    return 1;
}

int tolua_engine_MenuItemSprite_create(lua_State* L) {
    if (!L) return 0;
    checkClassTable(L, "cc.MenuItemSprite", "create");
    int argc = argumentCount(L);
    // Two or three nodes are allowed, and the count error message names 3.
    if (argc != 2 && argc != 3) return raiseCount(L, "cc.MenuItemSprite:create", argc, 3, Count::Manual);
    auto* normal = objectArgument<Node>(L, 2, "cc.Node");
    auto* selected = objectArgument<Node>(L, 3, "cc.Node");
    // With two arguments, the third node passed to the engine is nullptr.
    Node* disabled = argc == 3 ? objectArgument<Node>(L, 4, "cc.Node") : nullptr;
    pushObject(L, engine::MenuItemSprite::create(normal, selected, disabled), "cc.MenuItemSprite");
    return 1;
}

int tolua_engine_MenuItemToggle_create(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_MenuItemToggle_create";
    checkClassTable(L, "cc.MenuItemToggle", binding);
    int argc = argumentCount(L);
    if (argc < 1) return raiseCount(L, "cc.MenuItemToggle:create", argc, 1, Count::Manual);
    // The toggle is created empty and filled one argument at a time, so argument order becomes sub
    // item order.
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::create();
    // A failed creation returns no value to Lua.
    if (!toggle) return 0;
    tolua_Error err;
    // Slot 1 is the class table, so arguments run from slot 2 to argc + 1; for example, create(a,
    // b, c) gives argc 3 and reads slots 2, 3 and 4.
    for (int index = 2; index <= argc + 1; ++index) {
        // A non-item raises partway through; the sub items already added stay in a toggle that is
        // never pushed.
        if (!tolua_isusertype(L, index, "cc.MenuItem", 0, &err)) return raiseTypeError(L, binding, &err);
        toggle->addSubItem(static_cast<MenuItem*>(tolua_tousertype(L, index, nullptr)));
    }
    // Selects the item from the first argument.
    toggle->setSelectedIndex(0);
    pushObject(L, toggle, "cc.MenuItemToggle");
    return 1;
}

// Menus -----------------------------------------------------------------

int tolua_engine_Menu_create(lua_State* L) {
    if (!L) return 0;
    checkClassTable(L, "cc.Menu", "tolua_engine_Menu_create");
    int argc = argumentCount(L);
    engine::Vector<MenuItem*> items;  // holds each item while collected
    tolua_Error err;
    // Every argument must be a cc.MenuItem, and a wrong type raises the type error with a line
    // end.
    for (int index = 2; index <= argc + 1; ++index) {
        if (!tolua_isusertype(L, index, "cc.MenuItem", 0, &err)) {
            return raiseTypeError(L, "tolua_engine_Menu_create", &err, true);
        }
        // An item whose engine object is gone is left out.
        if (auto* item = static_cast<MenuItem*>(tolua_tousertype(L, index, nullptr))) items.pushBack(item);
    }
    // Zero arguments build an empty menu with Menu::create. Any other count goes through
    // createWithArray, even when every item was gone and the vector is empty.
    Menu* menu = argc == 0 ? Menu::create() : Menu::createWithArray(items);
    pushObject(L, menu, "cc.Menu");
    return 1;
}

// Shared by both align bindings, this needs at least one argument. It converts all argc arguments
// into a ValueVector and hands it to the column or row layout, as chosen by columns.
int alignItems(lua_State* L, const char* function, const char* binding, Menu* self, bool columns) {
    int argc = argumentCount(L);
    if (argc < 1) {
        return raiseCountIn(L, function, binding, argc, 1);
    }
    engine::ValueVector values;
    // A failed conversion returns with no layout done and no value.
    if (!luaArgumentsToValueVector(L, argc, &values)) return 0;
    if (columns) {
        self->alignItemsInColumnsWithArray(values);
    } else {
        self->alignItemsInRowsWithArray(values);
    }
    // Neither layout returns a value to Lua.
    return 0;
}

int tolua_engine_Menu_alignItemsInColumns(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_Menu_alignItemsInColumns";
    auto* self = selfWith<Menu>(L, "cc.Menu", binding, true, binding, Gone::Self);
    return alignItems(L, "alignItemsInColumns", "tolua_engine_Menu_alignItemsInColumns", self, true);
}

int tolua_engine_Menu_alignItemsInRows(lua_State* L) {
    if (!L) return 0;
    // Here the type error is named "alignItemsInRows" and the gone error
    // "lua_engine_Menu_alignItemsInRows", whereas the columns binding uses one name for both.
    auto* self = selfWith<Menu>(L, "cc.Menu", "alignItemsInRows", true, "lua_engine_Menu_alignItemsInRows", Gone::Self);
    return alignItems(L, "alignItemsInRows", "tolua_engine_Menu_alignItemsInRows", self, false);
}

// The layer multiplexer ---------------------------------------------------

int tolua_engine_LayerMultiplex_create(lua_State* L) {
    if (!L) return 0;
    checkClassTable(L, "cc.LayerMultiplex", "tolua_engine_LayerMultiplex_create");
    int argc = argumentCount(L);
    // At least one argument must follow the class table.
    if (argc < 1) return raiseCount(L, "cc.LayerMultiplex:create", argc, 1, Count::Manual);
    engine::Vector<engine::Layer*> layers;  // holds each layer while collected
    int goneLayers = 0;
    tolua_Error err;
    for (int index = 2; index <= argc + 1; ++index) {
        // Arguments that are not userdata, such as nil or numbers, are skipped without error.
        if (!lua_isuserdata(L, index)) continue;
        // Only layers: any other object would be shown as one.
        if (!tolua_isusertype(L, index, "cc.Layer", 0, &err)) {
            // A userdata that is not a cc.Layer raises a plain error with no tolua_Error detail.
            return luaL_error(L, "error in tolua_engine_LayerMultiplex_create \n");
        }
        auto* layer = static_cast<engine::Layer*>(tolua_tousertype(L, index, nullptr));
        if (layer) {
            layers.pushBack(layer);
        } else {
            // A gone layer is only counted here; it is reported after the loop.
            ++goneLayers;
        }
    }
    // Reported once every argument is read: the report may empty the Lua stack.
    for (int i = 0; i < goneLayers; ++i) engine::assertScriptCompatible("The object should not be nullptr");
    // The multiplexer gets only the live layers, in argument order. The list can be empty when
    // every argument was skipped or gone.
    pushObject(L, engine::LayerMultiplex::createWithArray(layers), "cc.LayerMultiplex");
    return 1;
}

// These are the manual method tables, each ending with a {nullptr, nullptr} entry; the corebind
// accessors below hand them out.
const luaL_Reg kMenuItemMethods[] = {
    {"registerScriptTapHandler", tolua_engine_MenuItem_registerScriptTapHandler},
    {"unregisterScriptTapHandler", tolua_engine_MenuItem_unregisterScriptTapHandler},
    {nullptr, nullptr},
};
const luaL_Reg kMenuItemImageMethods[] = {{"create", tolua_engine_MenuItemImage_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemLabelMethods[] = {{"create", tolua_engine_MenuItemLabel_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemFontMethods[] = {{"create", tolua_engine_MenuItemFont_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemSpriteMethods[] = {{"create", tolua_engine_MenuItemSprite_create}, {nullptr, nullptr}};
const luaL_Reg kMenuItemToggleMethods[] = {{"create", tolua_engine_MenuItemToggle_create}, {nullptr, nullptr}};
const luaL_Reg kMenuMethods[] = {
    {"create", tolua_engine_Menu_create},
    {"alignItemsInRows", tolua_engine_Menu_alignItemsInRows},
    {"alignItemsInColumns", tolua_engine_Menu_alignItemsInColumns},
    {nullptr, nullptr},
};
const luaL_Reg kLayerMultiplexMethods[] = {{"create", tolua_engine_LayerMultiplex_create}, {nullptr, nullptr}};

}  // namespace

// The arrays have static storage, so the returned pointers stay valid for the whole program.
const luaL_Reg* corebind::menuItemManualMethods() { return kMenuItemMethods; }
const luaL_Reg* corebind::menuItemImageManualMethods() { return kMenuItemImageMethods; }
const luaL_Reg* corebind::menuItemLabelManualMethods() { return kMenuItemLabelMethods; }
const luaL_Reg* corebind::menuItemFontManualMethods() { return kMenuItemFontMethods; }
const luaL_Reg* corebind::menuItemSpriteManualMethods() { return kMenuItemSpriteMethods; }
const luaL_Reg* corebind::menuItemToggleManualMethods() { return kMenuItemToggleMethods; }
const luaL_Reg* corebind::menuManualMethods() { return kMenuMethods; }
const luaL_Reg* corebind::layerMultiplexManualMethods() { return kLayerMultiplexMethods; }

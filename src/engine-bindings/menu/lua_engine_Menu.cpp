// Script classes of menus: "cc.Menu", "cc.MenuItem" and its kinds, and
// "cc.LayerMultiplex". Their constructors, the tap handlers and the
// alignments come from the hand-written bindings.
#include "src/engine-bindings/menu/MenuBindings.h"

#include "src/script-runtime/binding/Bind.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Script numbers arrive as a double, and toIntegral<unsigned int> converts the index to the
// unsigned type the engine's setter takes. bindSelf in the toggle table passes the toggle item as
// self.
void setSelectedIndex(MenuItemToggle* self, double index) { self->setSelectedIndex(toIntegral<unsigned int>(index)); }
// Puts the single item into a one-element Vector so that Menu::createWithArray does the work. For
// example, createWithItem(button) builds the same menu as createWithArray with a one-item list
// holding button.
Menu* createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    items.pushBack(item);
    return Menu::createWithArray(items);
}

// The bind<> rows wrap member methods and take the menu as self. The bindClass<> rows wrap the
// static creator and the local free function, so they need no menu. The nullptr pair ends the
// list, as luaL_Reg arrays require.
const luaL_Reg kMenuFunctions[] = {
    {"setEnabled", bind<&Menu::setEnabled>},
    {"isEnabled", bind<&Menu::isEnabled>},
    {"alignItemsVertically", bind<&Menu::alignItemsVertically>},
    {"alignItemsVerticallyWithPadding", bind<&Menu::alignItemsVerticallyWithPadding>},
    {"alignItemsHorizontally", bind<&Menu::alignItemsHorizontally>},
    {"alignItemsHorizontallyWithPadding", bind<&Menu::alignItemsHorizontallyWithPadding>},
    // The counts as one table: {items in row 1, items in row 2, ...}.
    {"alignItemsInColumnsWithArray", bind<&Menu::alignItemsInColumnsWithArray>},
    {"alignItemsInRowsWithArray", bind<&Menu::alignItemsInRowsWithArray>},
    {"createWithArray", bindClass<&Menu::createWithArray>},
    {"createWithItem", bindClass<&createWithItem>},
    {nullptr, nullptr},
};

// These methods apply to every item kind. In the registration below, each item class has
// cc.MenuItem as its parent, directly or through cc.MenuItemLabel or cc.MenuItemSprite, so the
// later tables do not repeat these rows.
const luaL_Reg kMenuItemFunctions[] = {
    {"activate", bind<&MenuItem::activate>},
    {"selected", bind<&MenuItem::selected>},
    {"unselected", bind<&MenuItem::unselected>},
    {"isSelected", bind<&MenuItem::isSelected>},
    {"setEnabled", bind<&MenuItem::setEnabled>},
    {"isEnabled", bind<&MenuItem::isEnabled>},
    {"rect", bind<&MenuItem::rect>},
    {nullptr, nullptr},
};

// These are the methods of items that show a label. cc.MenuItemFont is registered with this class
// as its parent.
const luaL_Reg kMenuItemLabelFunctions[] = {
    {"getLabel", bind<&MenuItemLabel::getLabel>},
    {"setLabel", bind<&MenuItemLabel::setLabel>},
    {"setString", bind<&MenuItemLabel::setString>},
    {"setDisabledColor", bind<&MenuItemLabel::setDisabledColor>},
    {"getDisabledColor", bind<&MenuItemLabel::getDisabledColor>},
    {nullptr, nullptr},
};

const luaL_Reg kMenuItemFontFunctions[] = {
    {"getString", bind<&MenuItemFont::getString>},
    // The font and size of the items made from now on.
    {"setFontSize", bindClass<&MenuItemFont::setFontSize>},
    {"getFontSize", bindClass<&MenuItemFont::getFontSize>},
    {"setFontName", bindClass<&MenuItemFont::setFontName>},
    {"getFontName", bindClass<&MenuItemFont::getFontName>},
    // This item's.
    {"setFontSizeObj", bind<&MenuItemFont::setFontSizeObj>},
    {"getFontSizeObj", bind<&MenuItemFont::getFontSizeObj>},
    {"setFontNameObj", bind<&MenuItemFont::setFontNameObj>},
    {"getFontNameObj", bind<&MenuItemFont::getFontNameObj>},
    {nullptr, nullptr},
};

// These get and set the three images an item shows when normal, selected and disabled.
// cc.MenuItemImage is registered with this class as its parent.
const luaL_Reg kMenuItemSpriteFunctions[] = {
    {"getNormalImage", bind<&MenuItemSprite::getNormalImage>},
    {"getSelectedImage", bind<&MenuItemSprite::getSelectedImage>},
    {"getDisabledImage", bind<&MenuItemSprite::getDisabledImage>},
    {"setNormalImage", bind<&MenuItemSprite::setNormalImage>},
    {"setSelectedImage", bind<&MenuItemSprite::setSelectedImage>},
    {"setDisabledImage", bind<&MenuItemSprite::setDisabledImage>},
    {nullptr, nullptr},
};

// cc.MenuItemImage adds the image names and the sprite-frame setters; the image nodes themselves
// are reached through the cc.MenuItemSprite rows.
const luaL_Reg kMenuItemImageFunctions[] = {
    {"getNormalImageName", bind<&MenuItemImage::getNormalImageName>},
    {"getSelectedImageName", bind<&MenuItemImage::getSelectedImageName>},
    {"getDisabledImageName", bind<&MenuItemImage::getDisabledImageName>},
    {"setNormalSpriteFrame", bind<&MenuItemImage::setNormalSpriteFrame>},
    {"setSelectedSpriteFrame", bind<&MenuItemImage::setSelectedSpriteFrame>},
    {"setDisabledSpriteFrame", bind<&MenuItemImage::setDisabledSpriteFrame>},
    {nullptr, nullptr},
};

// setSelectedIndex goes through the local wrapper above, which converts the script's number, while
// every other row binds the member directly.
const luaL_Reg kMenuItemToggleFunctions[] = {
    {"addSubItem", bind<&MenuItemToggle::addSubItem>},
    {"setSelectedIndex", bindSelf<&setSelectedIndex>},
    {"getSelectedIndex", bind<&MenuItemToggle::getSelectedIndex>},
    {"getSubItems", bind<&MenuItemToggle::getSubItems>},
    {"setSubItems", bind<&MenuItemToggle::setSubItems>},
    {"getSelectedItem", bind<&MenuItemToggle::getSelectedItem>},
    {nullptr, nullptr},
};

// This is the method list of cc.LayerMultiplex: only the terminating pair, so this file adds no
// methods of its own to that class.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

// Returns 0 without registering anything when the state is null. Otherwise it registers the eight
// classes under the cc table and returns 1.
int register_engine_menu_classes(lua_State* L) {
    if (!L) return 0;
    // Each row gives the short name, the full script name, the parent's script name, the C++ type
    // and the method table. The menu item rows list each parent before its children: MenuItem
    // before MenuItemLabel before MenuItemFont.
    const ClassBinding classes[] = {
        {"Menu", "cc.Menu", "cc.Layer", &typeid(Menu), kMenuFunctions},
        {"LayerMultiplex", "cc.LayerMultiplex", "cc.Layer", &typeid(LayerMultiplex), kNoFunctions},
        {"MenuItem", "cc.MenuItem", "cc.Node", &typeid(MenuItem), kMenuItemFunctions},
        {"MenuItemLabel", "cc.MenuItemLabel", "cc.MenuItem", &typeid(MenuItemLabel), kMenuItemLabelFunctions},
        {"MenuItemFont", "cc.MenuItemFont", "cc.MenuItemLabel", &typeid(MenuItemFont), kMenuItemFontFunctions},
        {"MenuItemSprite", "cc.MenuItemSprite", "cc.MenuItem", &typeid(MenuItemSprite), kMenuItemSpriteFunctions},
        {"MenuItemImage", "cc.MenuItemImage", "cc.MenuItemSprite", &typeid(MenuItemImage), kMenuItemImageFunctions},
        {"MenuItemToggle", "cc.MenuItemToggle", "cc.MenuItem", &typeid(MenuItemToggle), kMenuItemToggleFunctions},
    };
    // The count is taken from the array's size, so adding a row needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

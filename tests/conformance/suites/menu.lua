-- Menus and their items: labels whose text and label change, sprite and
-- image items whose pictures change, toggles, fonts of font items, and the
-- menus' array forms.
local T = ...
local p = T.p

local function frame(x) return cc.SpriteFrame:create("maps/tiles.png", T.rect(x, 0, 16, 16)) end

T.test("a label item takes a new text, a new label and a disabled colour", function()
    local label = cc.Label:createWithSystemFont("Fold", "", 20)
    local item = cc.MenuItemLabel:create(label)
    T.eq(item:getLabel(), label)
    local narrow = item:getContentSize().width
    T.eq(item:setString("Fold and leave the table"), item, "a setter returns its item")
    T.eq(label:getString(), "Fold and leave the table")
    T.truthy(item:getContentSize().width > narrow, "the item takes the label's new size")
    T.fields(item:getDisabledColor(), {r = 126, g = 126, b = 126})
    label:setColor(T.c3b(255, 200, 0))
    item:setEnabled(false)
    T.fields(label:getColor(), {r = 126, g = 126, b = 126}, "a disabled item greys its label")
    item:setDisabledColor(T.c3b(90, 0, 0))
    T.fields(label:getColor(), {r = 90, g = 0, b = 0})
    item:setEnabled(true)
    T.fields(label:getColor(), {r = 255, g = 200, b = 0}, "enabled again, the label's own colour")
    local other = cc.Label:createWithSystemFont("Call", "", 20)
    item:setLabel(other)
    T.eq(item:getLabel(), other)
    T.eq(other:getParent(), item)
    T.eq(label:getParent(), nil, "the old label leaves the item")
    item:setLabel(nil)
    T.eq(item:getLabel(), other, "no label is refused")
    local unlabelled = cc.MenuItemLabel:create(cc.Node:create())
    unlabelled:setString("text")  -- a node that shows no text: logged, nothing changes
    T.raises("error in function 'lua_engine_MenuItemLabel_setString'", item.setString, item, {})
    T.raises("error in function 'lua_engine_MenuItemLabel_setDisabledColor'", item.setDisabledColor, item, 4)
end)

T.test("font items take the font of their time, and one of their own", function()
    T.eq(cc.MenuItemFont:getFontSize(), 32)
    T.eq(cc.MenuItemFont:getFontName(), "")
    cc.MenuItemFont:setFontSize(18)
    local small = cc.MenuItemFont:create("Deal")
    cc.MenuItemFont:setFontSize(32)
    T.eq(small:getFontSizeObj(), 18)
    local big = cc.MenuItemFont:create("Deal")
    T.eq(big:getFontSizeObj(), 32)
    T.truthy(big:getContentSize().height > small:getContentSize().height)
    small:setFontSizeObj(32)
    T.eq(small:getFontSizeObj(), 32)
    T.near(small:getContentSize().height, big:getContentSize().height, 0.5)
    small:setFontNameObj("DejaVu Serif")
    T.eq(small:getFontNameObj(), "DejaVu Serif")
    T.eq(small:getString(), "Deal")
    T.raises("error in function 'lua_engine_MenuItemFont_setFontSize'", cc.MenuItemFont.setFontSize,
             cc.MenuItemFont, "big")
    T.raises("error in function 'lua_engine_MenuItemFont_setFontSizeObj'", small.setFontSizeObj, small, {})
end)

T.test("sprite and image items change their pictures", function()
    local item = cc.MenuItemSprite:create(cc.Sprite:create("maps/tiles.png"), cc.Sprite:create("maps/green.png"))
    local normal = cc.Sprite:create("maps/green.png")
    item:setNormalImage(normal)
    T.eq(item:getNormalImage(), normal)
    T.fields(item:getContentSize(), {width = 16, height = 16}, "the normal image gives the size")
    T.truthy(normal:isVisible())
    local pressed = cc.Sprite:create("maps/tiles.png")
    item:setSelectedImage(pressed)
    T.eq(item:getSelectedImage(), pressed)
    item:selected()
    T.truthy(pressed:isVisible()) T.falsy(normal:isVisible())
    item:unselected()
    local off = cc.Sprite:create("maps/tiles.png")
    item:setDisabledImage(off)
    item:setEnabled(false)
    T.truthy(off:isVisible()) T.falsy(normal:isVisible())
    item:setDisabledImage(nil)
    T.eq(item:getDisabledImage(), nil)
    T.truthy(normal:isVisible(), "without a disabled image the normal one shows")
    T.eq(off:getParent(), nil)
    T.eq(#item:getChildren(), 2)

    local image = cc.MenuItemImage:create("maps/tiles.png", "maps/tiles.png")
    image:setNormalSpriteFrame(frame(16))
    T.fields(image:getNormalImage():getTextureRect(), {x = 16, y = 0, width = 16, height = 16})
    image:setSelectedSpriteFrame(frame(0))
    image:setDisabledSpriteFrame(frame(0))
    T.fields(image:getDisabledImage():getTextureRect(), {x = 0, width = 16})
    T.raises("error in function 'lua_engine_MenuItemSprite_setNormalImage'", item.setNormalImage, item, 3)
    T.raises("error in function 'lua_engine_MenuItemImage_setNormalSpriteFrame'", image.setNormalSpriteFrame, image,
             cc.Node:create())
end)

T.test("toggles show their selected item, and menus come from arrays", function()
    local on, off = cc.MenuItemFont:create("on"), cc.MenuItemFont:create("off")
    local toggle = cc.MenuItemToggle:create(on, off)
    T.eq(toggle:getSelectedItem(), on)
    toggle:setSelectedIndex(1)
    T.eq(toggle:getSelectedItem(), off)
    local a, b, c = cc.MenuItemFont:create("a"), cc.MenuItemFont:create("b"), cc.MenuItemFont:create("c")
    toggle:setSubItems({a, b, c})
    T.eq(#toggle:getSubItems(), 3)
    T.eq(toggle:getSelectedItem(), a, "the first of the new items shows")
    T.eq(a:getParent(), toggle)
    T.eq(off:getParent(), nil)
    toggle:activate()
    T.eq(toggle:getSelectedItem(), b)

    local item = cc.MenuItemFont:create("x")
    item:setPosition(50, 60)
    local size = item:getContentSize()
    T.fields(item:rect(), {x = 50 - size.width / 2, y = 60 - size.height / 2, width = size.width})
    local menu = cc.Menu:createWithArray({cc.MenuItemFont:create("1"), cc.MenuItemFont:create("2"),
                                          cc.MenuItemFont:create("3")})
    T.eq(tolua.type(menu), "cc.Menu")
    T.eq(menu:getChildrenCount(), 3)
    menu:alignItemsInColumnsWithArray({2, 1})
    local first, third = menu:getChildren()[1], menu:getChildren()[3]
    T.truthy(first:getPositionY() > third:getPositionY(), "two rows from the top")
    menu:alignItemsInRowsWithArray({1, 2})
    T.truthy(first:getPositionX() < third:getPositionX(), "two columns from the left")
    T.eq(cc.Menu:createWithItem(cc.MenuItemFont:create("only")):getChildrenCount(), 1)
    T.raises("error in function 'lua_engine_Menu_createWithArray'", cc.Menu.createWithArray, cc.Menu, {1, 2})
    T.raises("error in function 'lua_engine_MenuItemToggle_setSubItems'", toggle.setSubItems, toggle, "items")
end)

local family = {
    {"cc.MenuItemLabel", function() return cc.MenuItemLabel:create(cc.Label:createWithSystemFont("x", "", 12)) end},
    {"cc.MenuItemFont", function() return cc.MenuItemFont:create("x") end},
    {"cc.MenuItemSprite", function() return cc.MenuItemSprite:create(cc.Sprite:create("maps/tiles.png"), nil) end},
    {"cc.MenuItemImage", function() return cc.MenuItemImage:create("maps/tiles.png", "maps/tiles.png") end},
    {"cc.MenuItemToggle", function() return cc.MenuItemToggle:create(cc.MenuItemFont:create("x")) end},
    {"cc.MenuItem", function() return cc.MenuItemFont:create("x") end},
    {"cc.Menu", function() return cc.Menu:create() end},
}

T.test("destroyed menus and items refuse every function", function()
    for _, case in ipairs(family) do T.everyFunctionRefusesGoneObject(case[1], T.goneObject(case[2])) end
end)

T.test("wrong arguments never end the program", function()
    for _, case in ipairs(family) do
        T.everyFunctionSurvivesWrongArguments(case[1], case[2](), {setFontSize = true, setFontName = true})
    end
    T.eq(cc.MenuItemFont:getFontSize(), 32)
end)

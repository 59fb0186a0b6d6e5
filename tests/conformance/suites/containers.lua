-- The containers a lobby is built from: layouts and the scroll views built
-- on them, clipping nodes, and table views with a data source written the
-- usual way; their main forms, defaults and errors.
local T = ...
local p = T.p

local function c3b(r, g, b) return {r = r, g = g, b = b} end

-- The running scene (made on first use; inside a test only).
local function runningScene()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then
        director:runWithScene(cc.Scene:create())
        T.frames(2)
    end
    return director:getRunningScene()
end

T.test("layouts: backgrounds, clipping and their defaults", function()
    local scene = runningScene()
    local layout = ccui.Layout:create()
    T.eq(tolua.type(layout), "ccui.Layout")
    T.truthy(tolua.iskindof(layout, "ccui.Widget"), "a layout is a widget")
    T.fields(layout:getAnchorPoint(), {x = 0, y = 0}, "placed by its corner")
    T.falsy(layout:isClippingEnabled())
    T.eq(layout:getClippingType(), 0, "stencil")
    T.eq(layout:getLayoutType(), 0, "absolute")
    T.eq(layout:getBackGroundColorType(), 0, "none")
    layout:setContentSize(T.size(100, 50))
    layout:setClippingEnabled(true)
    T.truthy(layout:isClippingEnabled())
    layout:setClippingType(1)
    T.eq(layout:getClippingType(), 1, "scissor")
    layout:setBackGroundColorType(1)
    layout:setBackGroundColor(c3b(10, 20, 30))
    T.fields(layout:getBackGroundColor(), {r = 10, g = 20, b = 30})
    layout:setBackGroundColor(c3b(1, 2, 3), c3b(4, 5, 6))
    T.fields(layout:getBackGroundStartColor(), {r = 1, g = 2, b = 3})
    T.fields(layout:getBackGroundEndColor(), {r = 4, g = 5, b = 6})
    layout:setBackGroundColorOpacity(100)
    T.eq(layout:getBackGroundColorOpacity(), 100)
    layout:setBackGroundColorVector(p(1, 0))
    T.fields(layout:getBackGroundColorVector(), {x = 1, y = 0})
    T.fields(layout:getBackGroundImageTextureSize(), {width = 0, height = 0})
    layout:setBackGroundImage("maps/tiles.png")
    T.truthy(layout:getBackGroundImageTextureSize().width > 0, "the image's size")
    layout:setBackGroundImage("maps/tiles.png", 0)
    layout:removeBackGroundImage()
    T.fields(layout:getBackGroundImageTextureSize(), {width = 0, height = 0})
    T.raises("error in function 'lua_engine_Layout_setClippingType'", layout.setClippingType, layout, "scissor")
    T.raises("ccui.Layout:setBackGroundColor has wrong number of arguments", layout.setBackGroundColor, layout)
    scene:addChild(layout)
    T.frames(2)  -- it draws (clipped) without complaint
    layout:removeFromParent()
end)

T.test("layouts stack their widgets with the margins of their layout parameters", function()
    local layout = ccui.Layout:create()
    layout:setContentSize(T.size(200, 100))
    layout:setLayoutType(1)  -- vertical
    T.eq(layout:getLayoutType(), 1)
    local a, b = ccui.Widget:create(), ccui.Widget:create()
    a:setContentSize(T.size(40, 20))
    b:setContentSize(T.size(30, 10))
    local margin = ccui.LayoutParameter:create()
    margin:setMargin({left = 5, top = 4})
    b:setLayoutParameter(margin)
    T.eq(b:getLayoutParameter(), margin)
    T.eq(a:getLayoutParameter(), nil)
    layout:addChild(a)
    layout:addChild(b)
    layout:forceDoLayout()
    -- Widgets keep their middle anchor: a's middle 10 below the top, b below it.
    T.fields({x = a:getPositionX(), y = a:getPositionY()}, {x = 20, y = 90})
    T.fields({x = b:getPositionX(), y = b:getPositionY()}, {x = 5 + 15, y = 100 - 20 - 4 - 5})
    layout:setLayoutType(2)  -- horizontal
    layout:requestDoLayout()
    T.fields({x = a:getPositionX(), y = a:getPositionY()}, {x = 20, y = 90})
    T.fields({x = b:getPositionX(), y = b:getPositionY()}, {x = 40 + 5 + 15, y = 100 - 4 - 5})
end)

T.test("the scroll views are layouts that clip, placed by their corner", function()
    for _, name in ipairs({"ScrollView", "ListView", "PageView"}) do
        local view = ccui[name]:create()
        T.truthy(tolua.iskindof(view, "ccui.Layout"), name .. " is a layout")
        T.truthy(tolua.iskindof(view, "ccui.ScrollView"), name .. " is a scroll view")
        T.fields(view:getAnchorPoint(), {x = 0, y = 0}, name .. " anchor")
        T.truthy(view:isClippingEnabled(), name .. " clips")
        view:setClippingEnabled(false)
        T.falsy(view:isClippingEnabled(), name .. " clipping off")
        view:setClippingType(1)
        T.eq(view:getClippingType(), 1)
        view:setBackGroundColorType(1)
    end
    local pages = ccui.PageView:create()
    pages:setInnerContainerSize(T.size(10, 10))  -- a scroll view's function, reached from a page view
end)

T.test("clipping nodes", function()
    local scene = runningScene()
    local stencil = cc.DrawNode:create()
    stencil:drawSolidRect(p(0, 0), p(10, 10), {r = 1, g = 1, b = 1, a = 1})
    local clip = cc.ClippingNode:create(stencil)
    T.eq(tolua.type(clip), "cc.ClippingNode")
    T.eq(clip:getStencil(), stencil)
    T.near(clip:getAlphaThreshold(), 1)
    T.falsy(clip:isInverted())
    T.falsy(clip:hasContent())
    clip:addChild(cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 20, 20))
    T.truthy(clip:hasContent())
    clip:setAlphaThreshold(0.25)
    T.near(clip:getAlphaThreshold(), 0.25)
    clip:setInverted(true)
    T.truthy(clip:isInverted())
    local empty = cc.ClippingNode:create()
    T.eq(empty:getStencil(), nil)
    empty:setStencil(cc.Sprite:create("maps/tiles.png"))
    T.eq(tolua.type(empty:getStencil()), "cc.Sprite")
    empty:setStencil(nil)
    T.eq(empty:getStencil(), nil)
    T.raises("error in function 'lua_engine_ClippingNode_setStencil'", clip.setStencil, clip, 5)
    T.raises("cc.ClippingNode:setInverted has wrong number of arguments", clip.setInverted, clip)
    scene:addChild(clip)
    T.frames(2)
    clip:removeFromParent()
end)

T.test("the extension's scroll view clips to its bounds", function()
    local view = cc.ScrollView:create(T.size(100, 50))
    T.truthy(view:isClippingToBounds())
    view:setClippingToBounds(false)
    T.falsy(view:isClippingToBounds())
end)

-- A data source as lobbies write one, registered after the table is made.
local function usualTable(rows, size)
    local state = {made = 0, recycled = 0}
    local view = cc.TableView:create(size or T.size(200, 120))
    view:setDirection(1)
    view:setVerticalFillOrder(0)
    view:setDelegate()
    view:registerScriptHandler(function() return rows end, 8)
    view:registerScriptHandler(function() return 200, 40 end, 6)
    view:registerScriptHandler(function(v, idx)
        local cell = v:dequeueCell()
        if not cell then
            cell = cc.TableViewCell:new()
            state.made = state.made + 1
        end
        cell:setName("row " .. idx)
        return cell
    end, 7)
    view:registerScriptHandler(function(v, cell) state.recycled = state.recycled + 1 end, 5)
    view:reloadData()
    return view, state
end

T.test("table views make cells for the rows in sight and use them again", function()
    local scene = runningScene()
    local view, state = usualTable(10000)
    T.eq(view:numberOfCells(), 10000)
    T.eq(state.made, 3, "120 points of 40-point rows")
    T.eq(view:cellAtIndex(0):getName(), "row 0")
    T.eq(view:cellAtIndex(0):getIdx(), 0)
    T.eq(view:cellAtIndex(5000), nil, "a row out of sight has no cell")
    T.eq(view:dequeueCell(), nil, "no cell waits yet")
    scene:addChild(view)
    for i = 1, 30 do
        local offset = view:getContentOffset()
        view:setContentOffset(p(offset.x, offset.y + 120))
        T.frames(1)
    end
    T.eq(state.made, 3, "no new cells while scrolling")
    T.truthy(state.recycled >= 80, "cells recycled: " .. state.recycled)
    T.eq(view:getContainer():getChildrenCount(), 3)
    T.eq(view:cellAtIndex(90):getName(), "row 90")
    view:removeFromParent()

    local cell = cc.TableViewCell:new()
    T.eq(tolua.type(cell), "cc.TableViewCell")
    cell:setIdx(4)
    cell:reset()
    T.eq(cell:getIdx(), -1)
    T.raises("error in function 'lua_engine_TableView_dequeueCell'", cc.TableView.dequeueCell, cc.Node:create())
end)

T.test("destroyed containers refuse every function", function()
    T.everyFunctionRefusesGoneObject("ccui.Layout", T.goneObject(function() return ccui.Layout:create() end))
    T.everyFunctionRefusesGoneObject("cc.ClippingNode", T.goneObject(function() return cc.ClippingNode:create() end))
    T.everyFunctionRefusesGoneObject("cc.TableViewCell",
                                     T.goneObject(function() return cc.TableViewCell:new() end))
end)

T.test("wrong arguments never end the program", function()
    T.everyFunctionSurvivesWrongArguments("ccui.Layout", ccui.Layout:create())
    T.everyFunctionSurvivesWrongArguments("cc.ClippingNode", cc.ClippingNode:create())
    T.everyFunctionSurvivesWrongArguments("cc.TableView", usualTable(50))
    T.everyFunctionSurvivesWrongArguments("cc.TableViewCell", cc.TableViewCell:new())
end)

-- The grid effects and the actions added around them: node grids and their
-- grids, every grid action's forms and what it does to a node grid's grid
-- by the engine's clock, the amplitude actions; Follow, the resizes,
-- ActionFloat, ActionTween, EaseRateAction, CardinalSplineTo; and the
-- action manager's pause of everything, its removal by tag and flags; with
-- their argument errors and destroyed objects.
local T = ...
local p, size, rect = T.p, T.size, T.rect

local function runningGrid()
    local scene = T.runningScene()
    local grid = cc.NodeGrid:create()
    grid:addChild(cc.LayerColor:create(T.c4b(200, 40, 40, 255), 100, 100))
    scene:addChild(grid)
    return grid
end

T.test("a node grid holds a grid, a target and the rectangle its actions cover", function()
    local grid = cc.NodeGrid:create()
    T.eq(tolua.type(grid), "cc.NodeGrid")
    T.eq(grid:getGrid(), nil)
    T.fields(grid:getGridRect(), {x = 0, y = 0, width = 0, height = 0})
    local over = cc.NodeGrid:create(rect(10, 20, 30, 40))
    T.fields(over:getGridRect(), {x = 10, y = 20, width = 30, height = 40})
    T.eq(grid:setGridRect(rect(1, 2, 3, 4)), grid)
    T.fields(grid:getGridRect(), {x = 1, y = 2, width = 3, height = 4})
    local target = cc.Node:create()
    T.eq(grid:setTarget(target), grid)
    T.eq(grid:getTarget(), target)
    local sheet = cc.Grid3D:create(size(4, 3))
    T.eq(grid:setGrid(sheet), grid)
    T.eq(grid:getGrid(), sheet)
    T.raisesTypeError("lua_engine_NodeGrid_create", 2, "string", "table", cc.NodeGrid.create, cc.NodeGrid, "all")
    T.raisesTypeError("lua_engine_NodeGrid_setGrid", 2, "cc.Node", "cc.GridBase", grid.setGrid, grid, target)
    T.raises("cc.NodeGrid:setTarget has wrong number of arguments: 0, was expecting 1", grid.setTarget, grid)
end)

T.test("grids are made of whole columns and rows and keep their vertices and tiles", function()
    local winSize = cc.Director:getInstance():getWinSize()
    local sheet = cc.Grid3D:create(size(4, 2))
    T.eq(tolua.type(sheet), "cc.Grid3D")
    T.fields(sheet:getGridSize(), {width = 4, height = 2})
    T.fields(sheet:getGridRect(), {x = 0, y = 0, width = winSize.width, height = winSize.height})
    T.fields(sheet:getStep(), {x = winSize.width / 4, y = winSize.height / 2})
    T.falsy(sheet:isActive())
    T.eq(sheet:setActive(true), sheet)
    T.truthy(sheet:isActive())
    T.fields(sheet:getVertex(p(4, 2)), {x = winSize.width, y = winSize.height, z = 0})
    sheet:setVertex(p(1, 1), {x = 5, y = 6, z = 7})
    T.fields(sheet:getVertex(p(1, 1)), {x = 5, y = 6, z = 7})
    T.fields(sheet:getOriginalVertex(p(1, 1)), {x = winSize.width / 4, y = winSize.height / 2, z = 0})
    T.fields(sheet:getVertex(p(9, 9)), {x = 0, y = 0, z = 0}, "outside the grid")
    sheet:setReuseGrid(2)
    T.eq(sheet:getReuseGrid(), 2)
    sheet:reuse()
    T.fields(sheet:getOriginalVertex(p(1, 1)), {x = 5, y = 6, z = 7}, "the distortion kept")
    sheet:calculateVertexPoints()
    T.fields(sheet:getVertex(p(1, 1)), {x = winSize.width / 4, y = winSize.height / 2, z = 0}, "undistorted again")
    sheet:setGridSize(size(8, 8))
    T.fields(sheet:getGridSize(), {width = 8, height = 8})
    T.falsy(sheet:isTextureFlipped())
    sheet:setTextureFlipped(true)
    T.truthy(sheet:isTextureFlipped())
    local part = cc.Grid3D:create(size(2, 2), rect(10, 10, 40, 20))
    T.fields(part:getStep(), {x = 20, y = 10})
    T.eq(tolua.type(cc.TiledGrid3D:create(size(3, 3))), "cc.TiledGrid3D")
    T.eq(tolua.type(cc.TiledGrid3D:create(size(3, 3), rect(0, 0, 30, 30))), "cc.TiledGrid3D")
    -- Nothing to make of no cells, part cells or a mesh too large to draw.
    T.eq(cc.Grid3D:create(size(0, 4)), nil)
    T.eq(cc.Grid3D:create(size(2.5, 4)), nil)
    T.eq(cc.Grid3D:create(size(300, 300)), nil)
    T.eq(cc.TiledGrid3D:create(size(200, 200)), nil)
    T.raisesTypeError("lua_engine_Grid3D_setVertex", 3, "number", "table", sheet.setVertex, sheet, p(1, 1), 3)
    T.raises("cc.GridBase:setActive has wrong number of arguments: 0, was expecting 1", sheet.setActive, sheet)
end)

-- Every grid action: its class, how it is made, and whether it moves a sheet.
local gridActions = {
    {"Waves3D", {1, size(8, 8), 2, 10}, true},
    {"FlipX3D", {1}, true},
    {"FlipY3D", {1}, true},
    {"Lens3D", {1, size(8, 8), p(50, 50), 40}, true},
    {"Ripple3D", {1, size(8, 8), p(50, 50), 100, 2, 10}, true},
    {"Shaky3D", {1, size(8, 8), 5, true}, true},
    {"Liquid", {1, size(8, 8), 2, 10}, true},
    {"Waves", {1, size(8, 8), 2, 10, true, true}, true},
    {"Twirl", {1, size(8, 8), p(50, 50), 1, 2}, true},
    {"PageTurn3D", {1, size(8, 8)}, true},
    {"ShakyTiles3D", {1, size(8, 8), 5, false}, false},
    {"ShatteredTiles3D", {1, size(8, 8), 5, false}, false},
    {"ShuffleTiles", {1, size(8, 8), 3}, false},
    {"FadeOutTRTiles", {1, size(8, 8)}, false},
    {"FadeOutBLTiles", {1, size(8, 8)}, false},
    {"FadeOutUpTiles", {1, size(8, 8)}, false},
    {"FadeOutDownTiles", {1, size(8, 8)}, false},
    {"TurnOffTiles", {1, size(8, 8)}, false},
    {"WavesTiles3D", {1, size(8, 8), 2, 10}, false},
    {"JumpTiles3D", {1, size(8, 8), 2, 10}, false},
    {"SplitRows", {1, 3}, false},
    {"SplitCols", {1, 3}, false},
}

T.test("every grid action is made, copied and reversed, and names itself in its errors", function()
    for _, g in ipairs(gridActions) do
        local name, args, sheet = g[1], g[2], g[3]
        local class = cc[name]
        local action = class:create(unpack(args))
        T.eq(tolua.type(action), "cc." .. name)
        T.truthy(tolua.iskindof(action, sheet and "cc.Grid3DAction" or "cc.TiledGrid3DAction"), name .. " kind")
        T.near(action:getDuration(), 1, 1e-6, name)
        T.eq(tolua.type(action:clone()), "cc." .. name)
        T.eq(tolua.type(action:reverse()), "cc.ReverseTime")
        T.raises("cc." .. name .. ":create has wrong number of arguments: 0, was expecting " .. #args, class.create,
                 class)
        local wrong = {unpack(args)}
        wrong[1] = "long"
        T.raisesTypeError("lua_engine_" .. name .. "_create", 2, "string", "number", class.create, class, unpack(wrong))
    end
    T.eq(cc.TurnOffTiles:create(1, size(4, 4), 9):getDuration(), 1, "with a seed")
    T.eq(cc.Waves3D:create(1, size(0, 0), 1, 1), nil, "no grid of no cells")
    T.eq(cc.ShakyTiles3D:create(1, size(1000, 1000), 1, false), nil, "no grid too large")
end)

T.test("a grid action gives its node grid an active grid of its size and moves its vertices", function()
    local grid = runningGrid()
    -- Long enough to be still running after a slow first frame.
    local waves = cc.Waves3D:create(3, size(6, 4), 2, 20)
    waves:retain()  -- asked after it ended
    grid:runAction(waves)
    T.frames(1)
    local sheet = grid:getGrid()
    sheet:retain()  -- asked after the node grid let it go
    T.eq(tolua.type(sheet), "cc.Grid3D")
    T.truthy(sheet:isActive())
    T.fields(sheet:getGridSize(), {width = 6, height = 4})
    local v, o = sheet:getVertex(p(3, 2)), sheet:getOriginalVertex(p(3, 2))
    T.truthy(v.z ~= o.z, "a vertex moved")
    T.fields(waves:getVertex(p(3, 2)), v, "the action reads its grid's vertices")
    T.eq(waves:getAmplitude(), 20)
    T.eq(waves:getAmplitudeRate(), 1)
    T.waitUntil(function() return grid:getNumberOfRunningActions() == 0 end, 20, "the waves to end")
    waves:release()
    T.truthy(sheet:isActive(), "the grid stays after its action")
    -- A tile action replaces the sheet; StopGrid ends the grid.
    grid:runAction(cc.Sequence:create(cc.TurnOffTiles:create(0.1, size(4, 4)), cc.StopGrid:create()))
    T.frames(1)
    T.eq(tolua.type(grid:getGrid()), "cc.TiledGrid3D")
    T.falsy(sheet:isActive())
    sheet:release()
    T.waitUntil(function() return not grid:getGrid():isActive() end, 5, "StopGrid")
    -- ReuseGrid: the next action goes on from the grid as it stands.
    local kept = cc.Grid3D:create(size(4, 4))
    kept:setActive(true)
    kept:setVertex(p(2, 2), {x = 1, y = 1, z = 50})
    grid:setGrid(kept)
    local after = cc.Lens3D:create(0.1, size(4, 4), p(-500, -500), 10)
    grid:runAction(cc.Sequence:create(cc.ReuseGrid:create(1), after))
    T.waitUntil(function() return grid:getNumberOfRunningActions() == 0 end, 5, "the reused run")
    T.eq(grid:getGrid(), kept, "the same grid")
    T.eq(kept:getReuseGrid(), 0)
    T.fields(kept:getVertex(p(2, 2)), {x = 1, y = 1, z = 50}, "from the kept distortion")
    grid:removeFromParent()
end)

T.test("on a node that is no node grid a grid action only takes its time", function()
    local node = cc.Node:create()
    T.runningScene():addChild(node)
    local ripple = cc.Ripple3D:create(0.1, size(4, 4), p(0, 0), 10, 1, 1)
    ripple:retain()
    node:runAction(ripple)
    T.waitUntil(function() return node:getNumberOfRunningActions() == 0 end, 5, "the ripple to end")
    T.fields(ripple:getVertex(p(1, 1)), {x = 0, y = 0, z = 0})
    ripple:release()
    node:removeFromParent()
    local plain = cc.GridAction:create(0.5)
    T.eq(plain:getGrid(), nil, "a plain grid action has no grid")
    T.fields(plain:getGridSize(), {width = 0, height = 0})
end)

T.test("the amplitude actions scale a waving action's amplitude over time", function()
    local grid = runningGrid()
    local inner = cc.Waves:create(1, size(4, 4), 1, 10, true, false)
    local rising = cc.AccelAmplitude:create(inner, 1)
    T.eq(tolua.type(rising), "cc.AccelAmplitude")
    T.eq(rising:getRate(), 1)
    T.eq(rising:setRate(2), rising)
    rising:startWithTarget(grid)
    rising:update(0.5)
    T.near(inner:getAmplitudeRate(), 0.25, 1e-6, "a half to the power of two")
    local falling = cc.DeccelAmplitude:create(inner, 1)
    falling:startWithTarget(grid)
    falling:update(0.25)
    T.near(inner:getAmplitudeRate(), 0.75, 1e-6)
    local both = cc.AccelDeccelAmplitude:create(inner, 1)
    both:startWithTarget(grid)
    both:update(0.75)
    T.near(inner:getAmplitudeRate(), 0.5, 1e-6, "on the way down")
    T.eq(tolua.type(both:clone()), "cc.AccelDeccelAmplitude")
    -- An ease hands the rate to its action; actions without an amplitude keep none.
    local eased = cc.EaseIn:create(inner, 2)
    eased:setAmplitudeRate(0.3)
    T.near(inner:getAmplitudeRate(), 0.3, 1e-6)
    T.near(eased:getAmplitudeRate(), 0.3, 1e-6)
    local move = cc.MoveBy:create(1, p(1, 1))
    T.eq(move:setAmplitudeRate(0.5), move)
    T.eq(move:getAmplitudeRate(), 0)
    T.raisesTypeError("lua_engine_AccelAmplitude_create", 2, "string", "cc.ActionInterval", cc.AccelAmplitude.create,
                      cc.AccelAmplitude, "waves", 1)
    T.raises("cc.ActionInterval:setAmplitudeRate has wrong number of arguments: 0, was expecting 1",
             move.setAmplitudeRate, move)
    grid:removeFromParent()
end)

T.test("the lens, ripple and twirl keep their places; the fading tiles answer for each tile", function()
    local lens = cc.Lens3D:create(1, size(4, 4), p(10, 20), 30)
    T.fields(lens:getPosition(), {x = 10, y = 20})
    lens:setPosition(p(1, 2))
    T.fields(lens:getPosition(), {x = 1, y = 2})
    T.near(lens:getLensEffect(), 0.7, 1e-6)
    lens:setLensEffect(1)
    T.eq(lens:getLensEffect(), 1)
    T.eq(lens:setConcave(true), lens)
    local twirl = cc.Twirl:create(1, size(4, 4), p(3, 4), 1, 2)
    T.fields(twirl:getPosition(), {x = 3, y = 4})
    T.eq(twirl:getAmplitude(), 2)
    local ripple = cc.Ripple3D:create(1, size(4, 4), p(5, 6), 10, 1, 3)
    ripple:setAmplitude(4)
    T.eq(ripple:getAmplitude(), 4)
    local fade = cc.FadeOutTRTiles:create(1, size(4, 4))
    T.near(fade:testFunc(size(0, 0), 0.5), 0, 1e-6, "the corner goes first")
    T.truthy(fade:testFunc(size(3, 3), 0.5) > 1, "the far corner last")
    T.truthy(cc.FadeOutBLTiles:create(1, size(4, 4)):testFunc(size(0, 0), 0.5) >= 1)
    local grid = runningGrid()
    local off = cc.TurnOffTiles:create(10, size(2, 2))
    grid:runAction(off)
    T.frames(1)
    T.eq(off:turnOffTile(p(0, 0)), off)
    T.eq(off:turnOnTile(p(0, 0)), off)
    grid:removeFromParent()
end)

T.test("Follow keeps the followed node in the middle, inside its world", function()
    local winSize = cc.Director:getInstance():getWinSize()
    local scene = T.runningScene()
    local layer = cc.Layer:create()
    scene:addChild(layer)
    local player = cc.Node:create()
    player:setPosition(300, 200)
    layer:addChild(player)
    local follow = cc.Follow:create(player)
    T.eq(tolua.type(follow), "cc.Follow")
    T.falsy(follow:isBoundarySet())
    layer:runAction(follow)
    T.frames(2)
    T.fields({x = layer:getPositionX(), y = layer:getPositionY()},
             {x = winSize.width / 2 - 300, y = winSize.height / 2 - 200})
    player:setPosition(310, 200)
    T.frames(2)
    T.near(layer:getPositionX(), winSize.width / 2 - 310, 1e-3)
    layer:stopAllActions()
    -- A world as wide as the window and twice as high: no sideways move.
    local bounded = cc.Follow:create(player, rect(0, 0, winSize.width, winSize.height * 2))
    T.truthy(bounded:isBoundarySet())
    layer:runAction(bounded)
    player:setPosition(5000, 5000)
    T.frames(2)
    T.near(layer:getPositionX(), 0, 1e-3)
    T.near(layer:getPositionY(), -winSize.height, 1e-3)
    layer:stopAllActions()
    local offset = cc.Follow:createWithOffset(player, 10, 20)
    layer:runAction(offset)
    player:setPosition(0, 0)
    T.frames(2)
    T.fields({x = layer:getPositionX(), y = layer:getPositionY()}, {x = winSize.width / 2 + 10, y = winSize.height / 2 + 20})
    T.eq(tolua.type(cc.Follow:createWithOffset(player, 1, 2, rect(0, 0, 10, 10))), "cc.Follow")
    T.eq(tolua.type(offset:clone()), "cc.Follow")
    layer:stopAllActions()
    -- It ends when the followed node leaves the scene.
    layer:runAction(cc.Follow:create(player))
    player:removeFromParent()
    T.frames(2)
    T.eq(layer:getNumberOfRunningActions(), 0)
    T.raisesTypeError("lua_engine_Follow_create", 2, "number", "cc.Node", cc.Follow.create, cc.Follow, 3)
    T.raises("cc.Follow:create has wrong number of arguments: 0, was expecting 1", cc.Follow.create, cc.Follow)
    layer:removeFromParent()
end)

T.test("ResizeTo and ResizeBy change the content size over their time", function()
    local node = cc.Node:create()
    node:setContentSize(size(10, 20))
    local to = cc.ResizeTo:create(1, size(30, 40))
    to:startWithTarget(node)
    to:update(0.5)
    T.fields(node:getContentSize(), {width = 20, height = 30})
    to:update(1)
    T.fields(node:getContentSize(), {width = 30, height = 40})
    T.eq(to:reverse(), nil, "a resize to a size has no way back")
    local by = cc.ResizeBy:create(1, size(-10, 10))
    by:startWithTarget(node)
    by:update(1)
    T.fields(node:getContentSize(), {width = 20, height = 50})
    T.eq(tolua.type(by:reverse()), "cc.ResizeBy")
    local scene = T.runningScene()
    scene:addChild(node)
    node:runAction(cc.ResizeBy:create(0.1, size(5, 5)))
    T.waitUntil(function() return node:getNumberOfRunningActions() == 0 end, 5, "the resize to end")
    T.fields(node:getContentSize(), {width = 25, height = 55})
    node:removeFromParent()
    T.raisesTypeError("lua_engine_ResizeTo_create", 3, "number", "table", cc.ResizeTo.create, cc.ResizeTo, 1, 5)
    T.raises("cc.ResizeBy:create has wrong number of arguments: 1, was expecting 2", cc.ResizeBy.create, cc.ResizeBy, 1)
end)

T.test("ActionFloat hands each value to its function, the last one exactly", function()
    local seen = {}
    local action = cc.ActionFloat:create(0.1, 10, 20, function(value) seen[#seen + 1] = value end)
    T.eq(tolua.type(action), "cc.ActionFloat")
    local node = cc.Node:create()
    T.runningScene():addChild(node)
    node:runAction(action)
    T.waitUntil(function() return node:getNumberOfRunningActions() == 0 end, 5, "the numbers to run")
    T.truthy(#seen >= 2, "a value a frame")
    T.eq(seen[#seen], 20)
    for i = 2, #seen do T.truthy(seen[i] >= seen[i - 1], "rising") end
    local back = {}
    local reversed = cc.ActionFloat:create(1, 0, 4, function(value) back[#back + 1] = value end):reverse()
    reversed:startWithTarget(node)
    reversed:update(0.25)
    T.eq(back[1], 3)
    node:removeFromParent()
    T.raisesTypeError("lua_engine_ActionFloat_create", 5, "number", "[not function]", cc.ActionFloat.create,
                      cc.ActionFloat, 1, 0, 1, 2)
    T.raises("cc.ActionFloat:create has wrong number of arguments: 3, was expecting 4", cc.ActionFloat.create,
             cc.ActionFloat, 1, 0, 1)
end)

T.test("ActionTween hands its values under its key to the target's updateTweenAction", function()
    local node = cc.Node:create()
    local got = {}
    function node:updateTweenAction(value, key)
        got[#got + 1] = key .. "=" .. value
        self:setScaleX(value)
    end
    local tween = cc.ActionTween:create(0.1, "width", 1, 3)
    T.eq(tolua.type(tween), "cc.ActionTween")
    T.runningScene():addChild(node)
    node:runAction(tween)
    T.waitUntil(function() return node:getNumberOfRunningActions() == 0 end, 5, "the tween to end")
    T.eq(got[#got], "width=3")
    T.eq(node:getScaleX(), 3)
    -- A plain node takes nothing.
    local plain = cc.Node:create()
    local back = cc.ActionTween:create(1, "width", 1, 3):reverse()
    back:startWithTarget(plain)
    back:update(0.5)
    T.eq(plain:getScaleX(), 1, "nothing applied")
    node:removeFromParent()
    T.raisesTypeError("lua_engine_ActionTween_create", 3, "table", "string", cc.ActionTween.create, cc.ActionTween, 1,
                      {}, 0, 1)
    T.raises("cc.ActionTween:create has wrong number of arguments: 2, was expecting 4", cc.ActionTween.create,
             cc.ActionTween, 1, "x")
end)

T.test("EaseRateAction and CardinalSplineTo are made by scripts", function()
    local node = cc.Node:create()
    local ease = cc.EaseRateAction:create(cc.MoveBy:create(1, p(100, 0)), 3)
    T.eq(tolua.type(ease), "cc.EaseRateAction")
    T.eq(ease:getRate(), 3)
    ease:startWithTarget(node)
    ease:update(0.5)
    T.near(node:getPositionX(), 50, 1e-3, "unbent")
    T.eq(tolua.type(ease:reverse()), "cc.EaseRateAction")
    T.raisesTypeError("lua_engine_EaseRateAction_create", 2, "number", "cc.ActionInterval", cc.EaseRateAction.create,
                      cc.EaseRateAction, 1, 2)
    local spline = cc.CardinalSplineTo:create(1, {p(0, 0), p(50, 50), p(100, 0)}, 0.5)
    T.eq(tolua.type(spline), "cc.CardinalSplineTo")
    spline:startWithTarget(node)
    spline:update(1)
    T.fields({x = node:getPositionX(), y = node:getPositionY()}, {x = 100, y = 0}, "at the last point", 1e-3)
    T.raises("cc.CardinalSplineTo:create has wrong number of arguments: 2, was expecting 3",
             cc.CardinalSplineTo.create, cc.CardinalSplineTo, 1, {p(0, 0)})
    T.raises("cc.CardinalSplineTo:create has wrong number of arguments: 3, was expecting 3",
             cc.CardinalSplineTo.create, cc.CardinalSplineTo, 1, {}, 0.5)
end)

T.test("the action manager pauses everything and resumes what it paused", function()
    local manager = cc.Director:getInstance():getActionManager()
    local scene = T.runningScene()
    local a, b, c = cc.Node:create(), cc.Node:create(), cc.Node:create()
    for _, node in ipairs({a, b, c}) do scene:addChild(node) end
    a:runAction(cc.MoveBy:create(100, p(1000, 0)))
    b:runAction(cc.MoveBy:create(100, p(1000, 0)))
    c:runAction(cc.MoveBy:create(100, p(1000, 0)))
    manager:pauseTarget(c)
    T.truthy(manager:isTargetPaused(c))
    T.falsy(manager:isTargetPaused(a))
    T.truthy(manager:getNumberOfRunningActions() >= 3)
    local paused = manager:pauseAllRunningActions()
    T.eq(type(paused), "table")
    local found = {}
    for _, node in ipairs(paused) do found[node] = true end
    T.truthy(found[a] and found[b], "the running targets")
    T.falsy(found[c], "not the one paused before")
    local x = a:getPositionX()
    T.frames(3)
    T.eq(a:getPositionX(), x, "everything waits")
    T.eq(manager:resumeTargets(paused), manager)
    T.waitUntil(function() return a:getPositionX() > x end, 5, "a to move on")
    T.truthy(manager:isTargetPaused(c), "c still waits")
    manager:resumeTarget(c)
    T.raisesTypeError("lua_engine_ActionManager_resumeTargets", 2, "number", "table", manager.resumeTargets, manager, 3)
    for _, node in ipairs({a, b, c}) do node:removeFromParent() end
end)

T.test("the action manager counts and removes actions by tag and by flags", function()
    local manager = cc.Director:getInstance():getActionManager()
    local node = cc.Node:create()
    T.runningScene():addChild(node)
    local function tagged(tag, flags)
        local action = cc.MoveBy:create(100, p(1, 0))
        action:setTag(tag)
        if flags then T.eq(action:setFlags(flags), action) end
        node:runAction(action)
        return action
    end
    tagged(5) tagged(5) tagged(6)
    local flagged = tagged(7, 4)
    T.eq(flagged:getFlags(), 4)
    T.eq(manager:getNumberOfRunningActionsInTargetByTag(node, 5), 2)
    T.eq(manager:getNumberOfRunningActionsInTarget(node), 4)
    manager:removeAllActionsByTag(5, node)
    T.eq(manager:getNumberOfRunningActionsInTargetByTag(node, 5), 0)
    T.eq(manager:getNumberOfRunningActionsInTarget(node), 2, "the others stay")
    manager:removeActionsByFlags(1, node)
    T.eq(manager:getNumberOfRunningActionsInTarget(node), 2, "no action has that flag")
    manager:removeActionsByFlags(4 + 8, node)
    T.eq(manager:getNumberOfRunningActionsInTarget(node), 1)
    T.eq(node:getActionByTag(6):getTag(), 6)
    T.raisesTypeError("lua_engine_ActionManager_removeAllActionsByTag", 3, "number", "cc.Node",
                      manager.removeAllActionsByTag, manager, 5, 5)
    T.raises("cc.ActionManager:removeActionsByFlags has wrong number of arguments: 1, was expecting 2",
             manager.removeActionsByFlags, manager, 1)
    node:removeFromParent()
end)

T.test("destroyed grids, grid actions and the new actions refuse every function", function()
    T.everyFunctionRefusesGoneObject("cc.NodeGrid", T.goneObject(function() return cc.NodeGrid:create() end))
    T.everyFunctionRefusesGoneObject("cc.GridBase", T.goneObject(function() return cc.Grid3D:create(size(2, 2)) end))
    T.everyFunctionRefusesGoneObject("cc.Grid3D", T.goneObject(function() return cc.Grid3D:create(size(2, 2)) end))
    T.everyFunctionRefusesGoneObject("cc.Grid3DAction",
        T.goneObject(function() return cc.Waves3D:create(1, size(2, 2), 1, 1) end))
    for _, g in ipairs(gridActions) do
        T.everyFunctionRefusesGoneObject("cc." .. g[1], T.goneObject(function() return cc[g[1]]:create(unpack(g[2])) end))
    end
    T.everyFunctionRefusesGoneObject("cc.AccelDeccelAmplitude",
        T.goneObject(function() return cc.AccelDeccelAmplitude:create(cc.DelayTime:create(1), 1) end))
    T.everyFunctionRefusesGoneObject("cc.Follow", T.goneObject(function() return cc.Follow:create(cc.Node:create()) end))
    T.everyFunctionRefusesGoneObject("cc.ResizeTo", T.goneObject(function() return cc.ResizeTo:create(1, size(1, 1)) end))
    T.everyFunctionRefusesGoneObject("cc.ActionInterval", T.goneObject(function() return cc.DelayTime:create(1) end))
    T.everyFunctionRefusesGoneObject("cc.Action", T.goneObject(function() return cc.DelayTime:create(1) end))
end)

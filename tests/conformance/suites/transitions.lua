-- The transition scenes beyond the moves, slides and fades: zooms, flips,
-- tiles, splits, the page turn and the progress wipes. Each is made in its
-- forms, runs by the engine's clock from the running scene to the new one
-- and leaves both scenes plain; the errors name the functions; destroyed
-- transitions refuse every function.
local T = ...
local size = T.size

local director = cc.Director:getInstance()

-- The classes made with (duration, scene).
local plainKinds = {
    "TransitionRotoZoom", "TransitionJumpZoom", "TransitionShrinkGrow", "TransitionFlipX", "TransitionFlipY",
    "TransitionFlipAngular", "TransitionZoomFlipX", "TransitionZoomFlipY", "TransitionZoomFlipAngular",
    "TransitionTurnOffTiles", "TransitionFadeTR", "TransitionFadeBL", "TransitionFadeUp", "TransitionFadeDown",
    "TransitionSplitCols", "TransitionSplitRows", "TransitionProgress", "TransitionProgressRadialCCW",
    "TransitionProgressRadialCW", "TransitionProgressHorizontal", "TransitionProgressVertical",
    "TransitionProgressInOut", "TransitionProgressOutIn",
}

local function waitForRunning(scene, what)
    T.waitUntil(function() return director:getRunningScene() == scene end, 10, what or "the scene to run")
end

T.test("every transition is made in its forms and names itself in its errors", function()
    T.runningScene()
    for _, name in ipairs(plainKinds) do
        local class = cc[name]
        local scene = cc.Scene:create()
        local transition = class:create(0.5, scene)
        T.eq(tolua.type(transition), "cc." .. name)
        T.truthy(tolua.iskindof(transition, "cc.TransitionScene"), name .. " is a transition")
        T.eq(transition:getInScene(), scene)
        T.near(transition:getDuration(), 0.5, 1e-6)
        T.eq(class:create(0.5, director:getRunningScene()), nil, name .. " to the running scene")
        T.raises("cc." .. name .. ":create has wrong number of arguments: 1, was expecting 2", class.create, class, 1)
        T.raisesTypeError("lua_engine_" .. name .. "_create", 3, "number", "cc.Scene", class.create, class, 1, 2)
    end
    local scene = cc.Scene:create()
    for _, name in ipairs({"TransitionFlipX", "TransitionFlipY", "TransitionFlipAngular", "TransitionZoomFlipX",
                           "TransitionZoomFlipY", "TransitionZoomFlipAngular"}) do
        local turned = cc[name]:create(1, scene, 0)
        T.eq(tolua.type(turned), "cc." .. name)
        T.eq(turned:getOrientation(), 0)
        T.eq(cc[name]:create(1, scene, 1):getOrientation(), 1)
    end
    local oriented = cc.TransitionSceneOriented:create(1, scene, 1)
    T.eq(tolua.type(oriented), "cc.TransitionSceneOriented")
    T.eq(oriented:getOrientation(), 1)
    local page = cc.TransitionPageTurn:create(1, scene, false)
    T.eq(tolua.type(page), "cc.TransitionPageTurn")
    T.eq(tolua.type(page:actionWithSize(size(4, 4))), "cc.PageTurn3D")
    T.eq(tolua.type(cc.TransitionPageTurn:create(1, scene, true):actionWithSize(size(4, 4))), "cc.ReverseTime")
    T.raisesTypeError("lua_engine_TransitionPageTurn_create", 4, "number", "boolean", cc.TransitionPageTurn.create,
                      cc.TransitionPageTurn, 1, scene, 0)
    T.raises("cc.TransitionPageTurn:create has wrong number of arguments: 2, was expecting 3",
             cc.TransitionPageTurn.create, cc.TransitionPageTurn, 1, scene)
    -- The grid transitions' actions, as scripts may ask for them.
    local fade = cc.TransitionFadeTR:create(1, scene)
    T.eq(tolua.type(fade:actionWithSize(size(3, 3))), "cc.FadeOutTRTiles")
    T.eq(tolua.type(cc.TransitionFadeBL:create(1, scene):actionWithSize(size(3, 3))), "cc.FadeOutBLTiles")
    T.eq(tolua.type(cc.TransitionFadeUp:create(1, scene):actionWithSize(size(3, 3))), "cc.FadeOutUpTiles")
    T.eq(tolua.type(cc.TransitionFadeDown:create(1, scene):actionWithSize(size(3, 3))), "cc.FadeOutDownTiles")
    local delay = cc.DelayTime:create(1)
    T.eq(fade:easeActionWithAction(delay), delay, "the fades ease nothing")
    local split = cc.TransitionSplitCols:create(1, scene)
    T.eq(tolua.type(split:action()), "cc.SplitCols")
    T.eq(tolua.type(cc.TransitionSplitRows:create(1, scene):action()), "cc.SplitRows")
    T.eq(tolua.type(split:easeActionWithAction(delay)), "cc.EaseInOut")
    T.raisesTypeError("lua_engine_TransitionGridScene_easeActionWithAction", 2, "number", "cc.ActionInterval",
                      fade.easeActionWithAction, fade, 3)
end)

T.test("each transition runs by the engine's clock and leaves both scenes plain", function()
    local kinds = {}
    for _, name in ipairs(plainKinds) do kinds[#kinds + 1] = function(s) return cc[name]:create(0.2, s) end end
    kinds[#kinds + 1] = function(s) return cc.TransitionPageTurn:create(0.2, s, false) end
    kinds[#kinds + 1] = function(s) return cc.TransitionPageTurn:create(0.2, s, true) end
    kinds[#kinds + 1] = function(s) return cc.TransitionFlipX:create(0.2, s, 0) end
    for i, make in ipairs(kinds) do
        local old = director:getRunningScene()
        old:retain()
        local new = cc.Scene:create()
        local card = cc.Sprite:create("maps/tiles.png")
        new:addChild(card)
        local transition = make(new)
        director:replaceScene(transition)
        waitForRunning(transition, "transition " .. i)
        T.truthy(new:isRunning(), "the new scene runs during transition " .. i)
        waitForRunning(new, "the new scene after transition " .. i)
        T.truthy(new:isVisible())
        T.fields({x = new:getPositionX(), y = new:getPositionY(), scale = new:getScale(), rotation = new:getRotation()},
                 {x = 0, y = 0, scale = 1, rotation = 0}, "transition " .. i .. " left the new scene")
        T.fields(new:getAnchorPoint(), {x = 0.5, y = 0.5})
        T.fields({scale = old:getScale(), rotation = old:getRotation()}, {scale = 1, rotation = 0})
        T.falsy(old:isRunning())
        T.truthy(director:getEventDispatcher():isEnabled(), "input is back after transition " .. i)
        old:release()
    end
end)

T.test("a transition pushed over a scene keeps it for the pop", function()
    local below = director:getRunningScene()
    local mover = cc.Node:create()
    below:addChild(mover)
    mover:runAction(cc.MoveBy:create(100, T.p(1000, 0)))
    local top = cc.Scene:create()
    director:pushScene(cc.TransitionProgressRadialCW:create(0.1, top))
    waitForRunning(top, "the pushed scene")
    T.eq(mover:getNumberOfRunningActions(), 1, "the scene below keeps its actions")
    director:popScene()
    waitForRunning(below, "the scene below again")
    mover:removeFromParent()
end)

T.test("destroyed transitions refuse every function", function()
    local scene = cc.Scene:create()
    scene:retain()
    for _, name in ipairs(plainKinds) do
        T.everyFunctionRefusesGoneObject("cc." .. name, T.goneObject(function() return cc[name]:create(1, scene) end))
    end
    T.everyFunctionRefusesGoneObject("cc.TransitionSceneOriented",
        T.goneObject(function() return cc.TransitionSceneOriented:create(1, scene, 0) end))
    T.everyFunctionRefusesGoneObject("cc.TransitionPageTurn",
        T.goneObject(function() return cc.TransitionPageTurn:create(1, scene, false) end))
    T.everyFunctionRefusesGoneObject("cc.TransitionGridScene",
        T.goneObject(function() return cc.TransitionFadeTR:create(1, scene) end))
    scene:release()
end)

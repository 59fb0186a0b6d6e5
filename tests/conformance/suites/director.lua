-- cc.Director: sizes and services, the frame clock, pausing, and scene
-- management with the scene stack and transitions.
local T = ...
local p = T.p

local director = cc.Director:getInstance()

-- A scene that records its life's phases in `log` under `name`.
local function scene(name, log)
    local s = cc.Scene:create()
    s:registerScriptHandler(function(phase) log[#log + 1] = name .. ":" .. phase end)
    return s
end

local function waitForRunning(s, what)
    T.waitUntil(function() return director:getRunningScene() == s end, 5, what or "the scene to run")
end

T.test("sizes, services and the frame clock", function()
    T.eq(director, cc.Director:getInstance())
    local win = director:getWinSize()
    T.truthy(win.width > 0 and win.height > 0, "a window size")
    T.fields(director:getWinSizeInPixels(), {width = win.width, height = win.height})
    T.fields(director:getVisibleSize(), {width = win.width, height = win.height})
    T.fields(director:getVisibleOrigin(), {x = 0, y = 0})
    T.eq(tolua.type(director:getScheduler()), "cc.Scheduler")
    T.eq(tolua.type(director:getActionManager()), "cc.ActionManager")
    T.eq(tolua.type(director:getEventDispatcher()), "cc.EventDispatcher")
    T.eq(tolua.type(director:getTextureCache()), "cc.TextureCache")
    T.eq(tolua.type(director:getOpenGLView()), "cc.GLView")
    T.near(director:getAnimationInterval(), 1 / 60, 1e-6)
    director:setAnimationInterval(1 / 30)
    T.near(director:getAnimationInterval(), 1 / 30, 1e-6)
    director:setAnimationInterval(1 / 60)
    local frames = director:getTotalFrames()
    T.frames(3)
    T.eq(director:getTotalFrames(), frames + 3)
    T.truthy(director:getDeltaTime() > 0, "a frame takes time")
    T.fields(director:convertToGL(p(0, 0)), {x = 0, y = win.height})
    T.raises("error in function 'lua_engine_Director_setAnimationInterval'", director.setAnimationInterval, director, "x")
end)

T.test("display statistics are switched on and off", function()
    T.eq(director:isDisplayStats(), false)
    T.eq(director:setDisplayStats(true), director)
    T.eq(director:isDisplayStats(), true)
    T.frames(2)  -- drawn over the running scene
    director:setDisplayStats(false)
    T.eq(director:isDisplayStats(), false)
    T.raises("error in function 'lua_engine_Director_setDisplayStats'", director.setDisplayStats, director, {})
    T.raises("cc.Director:isDisplayStats has wrong number of arguments: 1, was expecting 0",
             director.isDisplayStats, director, true)
end)

T.test("run, push, pop and replace scenes", function()
    local log = {}
    local a, b, c = scene("a", log), scene("b", log), scene("c", log)
    -- The script keeps them across frames.
    a:retain() b:retain() c:retain()
    if director:getRunningScene() then director:replaceScene(a) else director:runWithScene(a) end
    waitForRunning(a)
    local mover = cc.Node:create()
    a:addChild(mover)
    mover:runAction(cc.MoveBy:create(100, p(100000, 0)))
    log = {} a:registerScriptHandler(function(phase) log[#log + 1] = "a:" .. phase end)
    b:registerScriptHandler(function(phase) log[#log + 1] = "b:" .. phase end)

    director:pushScene(b)
    waitForRunning(b, "the pushed scene")
    T.eq(table.concat(log, " "), "a:exitTransitionStart a:exit b:enter b:enterTransitionFinish")
    T.eq(mover:getNumberOfRunningActions(), 1, "the scene below keeps its actions")
    local x = mover:getPositionX()
    T.frames(2)
    T.eq(mover:getPositionX(), x, "but they wait")

    log = {}
    director:popScene()
    waitForRunning(a, "the scene below")
    T.eq(table.concat(log, " "), "b:exitTransitionStart b:exit b:cleanup a:enter a:enterTransitionFinish")
    T.frames(2)
    T.truthy(mover:getPositionX() > x, "its actions go on")

    log = {}
    c:registerScriptHandler(function(phase) log[#log + 1] = "c:" .. phase end)
    director:pushScene(b)
    waitForRunning(b)
    director:pushScene(c)
    waitForRunning(c)
    log = {}
    director:popToRootScene()
    waitForRunning(a, "the root scene")
    T.truthy(string.find(table.concat(log, " "), "b:cleanup", 1, true), "the scenes between go: " .. table.concat(log, " "))
    T.truthy(string.find(table.concat(log, " "), "c:cleanup", 1, true))

    local d = cc.Scene:create()
    director:replaceScene(d)
    waitForRunning(d, "the replacing scene")
    T.falsy(a:isRunning())
    T.eq(mover:getNumberOfRunningActions(), 0, "a replaced scene is cleaned up")
    a:release() b:release() c:release()
    T.raises("error in function 'lua_engine_Director_pushScene'", director.pushScene, director, cc.Node:create())
end)

T.test("a transition brings the new scene in and cleans the old one up", function()
    local old = director:getRunningScene()
    old:retain()
    local mover = cc.Node:create()
    mover:retain()
    old:addChild(mover)
    mover:runAction(cc.RepeatForever:create(cc.MoveBy:create(1, p(1, 0))))
    local new = cc.Scene:create()
    local transition = cc.TransitionMoveInL:create(0.2, new)
    T.eq(tolua.type(transition), "cc.TransitionMoveInL")
    T.eq(transition:getInScene(), new)
    T.eq(transition:getOutScene(), old)
    T.near(transition:getDuration(), 0.2, 1e-6)
    director:replaceScene(transition)
    waitForRunning(transition, "the transition")
    T.truthy(new:isRunning(), "the new scene runs during the transition")
    T.falsy(director:getEventDispatcher():isEnabled(), "input waits")
    waitForRunning(new, "the new scene after the transition")
    T.fields({x = new:getPositionX(), y = new:getPositionY()}, {x = 0, y = 0})
    T.truthy(director:getEventDispatcher():isEnabled())
    T.falsy(old:isRunning())
    T.eq(mover:getNumberOfRunningActions(), 0, "the old scene was cleaned up")
    old:release() mover:release()
    T.eq(cc.TransitionSlideInR:create(1, new), nil, "no transition to the running scene")
end)

T.test("a pushed transition keeps the scene below for the pop", function()
    local below = director:getRunningScene()
    local mover = cc.Node:create()
    below:addChild(mover)
    mover:runAction(cc.MoveBy:create(100, p(1000, 0)))
    local top = cc.Scene:create()
    director:pushScene(cc.TransitionSlideInB:create(0.1, top))
    waitForRunning(top, "the pushed scene")
    T.eq(mover:getNumberOfRunningActions(), 1, "the scene below keeps its actions")
    director:popScene()
    waitForRunning(below, "the scene below again")
    T.eq(mover:getNumberOfRunningActions(), 1)
end)

T.test("a paused director draws but runs no actions", function()
    -- A paused director runs no scheduled script either: a drawing node,
    -- which still draws, watches the frames and resumes it.
    local scene = director:getRunningScene()
    local node = cc.Node:create()
    scene:addChild(node)
    node:runAction(cc.MoveBy:create(10, p(1000, 0)))
    T.frames(1)
    local seen, drawn = {}, 0
    local watcher = cc.GLNode:create()
    watcher:registerScriptDrawHandler(function()
        if not director:isPaused() then return end
        drawn = drawn + 1
        seen[#seen + 1] = node:getPositionX()
        if drawn == 3 then director:resume() end
    end)
    scene:addChild(watcher)
    director:pause()
    T.truthy(director:isPaused())
    T.frames(1)
    T.eq(drawn, 3, "three frames drawn while paused")
    T.eq(seen[1], seen[3], "no action while paused")
    T.frames(2)
    T.truthy(node:getPositionX() > seen[3], "actions go on after resume")
    node:removeFromParent()
    watcher:removeFromParent()
end)

T.test("wrong arguments never end the program", function()
    T.everyFunctionSurvivesWrongArguments("cc.Director", director,
        {["end"] = true, endToLua = true, popScene = true, popToRootScene = true, popToSceneStackLevel = true,
         pause = true, stopAnimation = true, replaceScene = true, pushScene = true, runWithScene = true,
         setAnimationInterval = true})
    T.everyFunctionSurvivesWrongArguments("cc.TransitionScene", cc.TransitionScene)
end)

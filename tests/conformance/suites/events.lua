-- Events built and dispatched by scripts: custom events with user data,
-- touch, mouse and keyboard events, every listener kind, removal by
-- listener, type and target, and the binding errors.
local T = ...
local p = T.p

-- Handler kinds scripts pass to registerScriptHandler.
local TOUCH_BEGAN, TOUCH_ENDED = 40, 42
local TOUCHES_BEGAN, TOUCHES_ENDED = 44, 46
local KEY_PRESSED, KEY_RELEASED = 38, 39
local MOUSE_DOWN, MOUSE_MOVE = 48, 50
local TYPE_KEYBOARD, TYPE_CUSTOM = 3, 8

local function dispatcher() return cc.Director:getInstance():getEventDispatcher() end

T.test("a custom event carries its user data to the listener", function()
    local got, gotName, gotData
    local listener = cc.EventListenerCustom:create("table.join", function(event)
        got = event
        gotName = event:getEventName()
        gotData = event:getUserData()
    end)
    dispatcher():addEventListenerWithFixedPriority(listener, 1)
    local event = cc.EventCustom:new("table.join")
    T.eq(event:setUserData({seat = 3, nick = "ann"}), event)
    dispatcher():dispatchEvent(event)
    T.eq(got, event)
    T.eq(gotName, "table.join")
    T.eq(gotData.seat, 3) T.eq(gotData.nick, "ann")
    T.eq(cc.EventCustom:new("x"):getUserData(), nil, "no data yet")
    T.eq(event:getType(), 6, "a custom event")
    got = nil
    dispatcher():dispatchCustomEvent("table.join")
    T.truthy(got, "dispatch by name")
    dispatcher():removeEventListener(listener)
    got = nil
    dispatcher():dispatchEvent(cc.EventCustom:new("table.join"))
    T.eq(got, nil, "removed")
    T.raises("error in function 'lua_engine_EventCustom_new'", cc.EventCustom.new, cc.EventCustom, {})
    T.raises("error in function 'lua_engine_EventDispatcher_dispatchEvent'", dispatcher().dispatchEvent, dispatcher(), 5)
end)

T.test("custom listeners made by the dispatcher", function()
    local heard = {}
    local listener = dispatcher():addCustomEventListener("table.sit", function(event)
        heard[#heard + 1] = event:getEventName() .. ":" .. tostring(event:getUserData())
    end)
    T.eq(tolua.type(listener), "cc.EventListenerCustom")
    dispatcher():dispatchCustomEvent("table.sit", 4)
    dispatcher():dispatchCustomEvent("table.sit")
    dispatcher():dispatchCustomEvent("table.stand", 1)
    T.eq(table.concat(heard, " "), "table.sit:4 table.sit:nil")
    dispatcher():removeEventListener(listener)
    dispatcher():dispatchCustomEvent("table.sit", 5)
    T.eq(#heard, 2, "removed")
    T.raises("error in function 'lua_engine_EventDispatcher_addCustomEventListener'",
             dispatcher().addCustomEventListener, dispatcher(), "x", 5)
    T.raises("cc.EventDispatcher:addCustomEventListener has wrong number of arguments: 1, was expecting 2",
             dispatcher().addCustomEventListener, dispatcher(), "x")
    T.raises("error in function 'lua_engine_EventDispatcher_dispatchCustomEvent'",
             dispatcher().dispatchCustomEvent, dispatcher(), {})
end)

T.test("disabled listeners and removal by event name and by type", function()
    local calls = 0
    local a = cc.EventListenerCustom:create("ping", function() calls = calls + 1 end)
    local b = cc.EventListenerCustom:create("ping", function() calls = calls + 10 end)
    dispatcher():addEventListenerWithFixedPriority(a, 1)
    dispatcher():addEventListenerWithFixedPriority(b, 2)
    T.truthy(dispatcher():hasEventListener("ping"))
    a:setEnabled(false)
    T.falsy(a:isEnabled())
    dispatcher():dispatchCustomEvent("ping")
    T.eq(calls, 10, "only the enabled one")
    dispatcher():removeCustomEventListeners("ping")
    dispatcher():dispatchCustomEvent("ping")
    T.eq(calls, 10, "removed by name")
    local c = cc.EventListenerCustom:create("pong", function() calls = calls + 100 end)
    dispatcher():addEventListenerWithFixedPriority(c, 1)
    dispatcher():removeEventListenersForType(TYPE_CUSTOM)
    dispatcher():dispatchCustomEvent("pong")
    T.eq(calls, 10, "removed by type")
end)

T.test("a touch built by the script reaches a one-by-one listener of a node", function()
    local scene = T.runningScene()
    local node = cc.Node:create()
    node:setContentSize(T.size(100, 100))
    scene:addChild(node)
    T.frames(1)
    local began, ended = {}, 0
    local listener = cc.EventListenerTouchOneByOne:create()
    listener:setSwallowTouches(true)
    T.truthy(listener:isSwallowTouches())
    listener:registerScriptHandler(function(touch, event)
        began[#began + 1] = touch:getId()
        T.eq(event:getCurrentTarget(), node)
        return true
    end, TOUCH_BEGAN)
    listener:registerScriptHandler(function(touch) ended = ended + 1 end, TOUCH_ENDED)
    dispatcher():addEventListenerWithSceneGraphPriority(listener, node)
    local touch = cc.Touch:new()
    touch:setTouchInfo(7, 10, 20)
    T.eq(touch:getId(), 7)
    T.fields(touch:getLocationInView(), {x = 10, y = 20})
    local event = cc.EventTouch:new()
    event:setEventCode(0)
    event:setTouches({touch})
    T.eq(#event:getTouches(), 1)
    dispatcher():dispatchEvent(event)
    T.eq(#began, 1) T.eq(began[1], 7)
    event:setEventCode(2)
    dispatcher():dispatchEvent(event)
    T.eq(ended, 1)
    -- Removal by target: the node's listeners go.
    dispatcher():removeEventListenersForTarget(node)
    event:setEventCode(0)
    dispatcher():dispatchEvent(event)
    T.eq(#began, 1, "no listener left for the node")
    node:removeFromParent()
    T.raises("error in function 'lua_engine_EventTouch_setTouches'", event.setTouches, event, {1})
    local holed = {1, 2, 3}
    holed[1] = nil
    T.raises("is array of 'table'; array of 'cc.Touch' expected", event.setTouches, event, holed)
end)

T.test("a listener of all touches gets every touch of an event, and its clone too", function()
    local seen, ended = {}, 0
    local listener = cc.EventListenerTouchAllAtOnce:create()
    T.eq(tolua.type(listener), "cc.EventListenerTouchAllAtOnce")
    listener:registerScriptHandler(function(touches, event)
        for _, touch in ipairs(touches) do seen[#seen + 1] = touch:getId() end
        T.eq(tolua.type(event), "cc.EventTouch")
    end, TOUCHES_BEGAN)
    listener:registerScriptHandler(function(touches) ended = ended + #touches end, TOUCHES_ENDED)
    dispatcher():addEventListenerWithFixedPriority(listener, 1)
    local a, b = cc.Touch:new(), cc.Touch:new()
    a:setTouchInfo(1, 5, 5)
    b:setTouchInfo(2, 50, 60)
    local event = cc.EventTouch:new()
    event:setTouches({a, b})
    event:setEventCode(0)
    dispatcher():dispatchEvent(event)
    table.sort(seen)
    T.eq(table.concat(seen, ","), "1,2")
    event:setEventCode(2)
    dispatcher():dispatchEvent(event)
    T.eq(ended, 2)
    local copy = listener:clone()
    T.eq(tolua.type(copy), "cc.EventListenerTouchAllAtOnce")
    dispatcher():removeEventListener(listener)
    dispatcher():addEventListenerWithFixedPriority(copy, 1)
    seen = {}
    event:setEventCode(0)
    dispatcher():dispatchEvent(event)
    T.eq(#seen, 2, "the clone has the handlers")
    dispatcher():removeEventListener(copy)
    T.raises("error in function 'tolua_engine_LuaEventListenerCustom_create'", cc.EventListenerCustom.create,
             cc.EventListenerCustom, "name", "not a function")
end)

T.test("mouse and keyboard events built by the script", function()
    local mouse = cc.EventListenerMouse:create()
    local downAt, moves = nil, 0
    mouse:registerScriptHandler(function(event) downAt = {event:getCursorX(), event:getCursorY(), event:getMouseButton()} end,
                                MOUSE_DOWN)
    mouse:registerScriptHandler(function() moves = moves + 1 end, MOUSE_MOVE)
    dispatcher():addEventListenerWithFixedPriority(mouse, 1)
    local down = cc.EventMouse:new(1)
    down:setCursorPosition(30, 40)
    down:setMouseButton(0)
    dispatcher():dispatchEvent(down)
    T.eq(downAt[1], 30) T.eq(downAt[2], 40) T.eq(downAt[3], 0)
    dispatcher():dispatchEvent(cc.EventMouse:new(3))
    T.eq(moves, 1)
    local scroll = cc.EventMouse:new(4)
    scroll:setScrollData(0, -2)
    T.eq(scroll:getScrollY(), -2)
    dispatcher():removeEventListener(mouse)

    local keys = {}
    local keyboard = cc.EventListenerKeyboard:create()
    keyboard:registerScriptHandler(function(code, event) keys[#keys + 1] = "down " .. code end, KEY_PRESSED)
    keyboard:registerScriptHandler(function(code, event) keys[#keys + 1] = "up " .. code end, KEY_RELEASED)
    dispatcher():addEventListenerWithFixedPriority(keyboard, 1)
    dispatcher():dispatchEvent(cc.EventKeyboard:new(59, true))
    dispatcher():dispatchEvent(cc.EventKeyboard:new(59, false))
    T.eq(table.concat(keys, ","), "down 59,up 59")
    T.eq(cc.EventKeyboard:new(6, true):getKeyCode(), 6)
    dispatcher():removeEventListenersForType(TYPE_KEYBOARD)
    dispatcher():dispatchEvent(cc.EventKeyboard:new(59, true))
    T.eq(#keys, 2, "removed by type")
end)

T.test("a mouse event tells where the cursor is, was and started", function()
    local event = cc.EventMouse:new(3)
    event:setCursorPosition(30, 40)
    T.fields(event:getLocation(), {x = 30, y = 40})
    -- An event the script made alone has no way behind it.
    T.fields(event:getPreviousLocation(), {x = 30, y = 40})
    T.fields(event:getStartLocation(), {x = 30, y = 40})
    T.fields(event:getDelta(), {x = 0, y = 0})
    T.fields(event:getLocationInView(), {x = 0, y = 0})
    T.fields(event:getPreviousLocationInView(), {x = 0, y = 0})
    T.fields(event:getStartLocationInView(), {x = 0, y = 0})
    T.raises("cc.EventMouse:getLocation has wrong number of arguments: 1, was expecting 0", event.getLocation,
             event, 1)
    T.raises("cc.EventMouse:getDelta has wrong number of arguments: 2, was expecting 0", event.getDelta, event, 1, 2)
end)

T.test("listeners of a paused node wait", function()
    local scene = T.runningScene()
    local node = cc.Node:create()
    scene:addChild(node)
    T.frames(1)
    local calls = 0
    local listener = cc.EventListenerCustom:create("tick", function() calls = calls + 1 end)
    dispatcher():addEventListenerWithSceneGraphPriority(listener, node)
    dispatcher():pauseEventListenersForTarget(node)
    dispatcher():dispatchCustomEvent("tick")
    T.eq(calls, 0, "paused")
    dispatcher():resumeEventListenersForTarget(node)
    dispatcher():dispatchCustomEvent("tick")
    T.eq(calls, 1, "resumed")
    dispatcher():setEnabled(false)
    T.falsy(dispatcher():isEnabled())
    dispatcher():dispatchCustomEvent("tick")
    T.eq(calls, 1, "a disabled dispatcher delivers nothing")
    dispatcher():setEnabled(true)
    node:removeFromParent()
end)

T.test("destroyed events and listeners refuse every function", function()
    local goneEvent = T.goneObject(function() return cc.EventCustom:new("gone") end)
    T.everyFunctionRefusesGoneObject("cc.EventCustom", goneEvent)
    T.everyFunctionRefusesGoneObject("cc.Event", goneEvent)
    local goneListener = T.goneObject(function() return cc.EventListenerTouchOneByOne:create() end)
    T.everyFunctionRefusesGoneObject("cc.EventListener", goneListener)
    T.everyFunctionRefusesGoneObject("cc.EventListenerTouchOneByOne", goneListener)
    local goneTouch = T.goneObject(function() return cc.Touch:new() end)
    T.everyFunctionRefusesGoneObject("cc.Touch", goneTouch)
    T.everyFunctionRefusesGoneObject("cc.EventMouse", T.goneObject(function() return cc.EventMouse:new(3) end))
end)

T.test("wrong arguments never end the program", function()
    T.everyFunctionSurvivesWrongArguments("cc.EventDispatcher", dispatcher(),
                                          {removeAllEventListeners = true, setEnabled = true})
    T.everyFunctionSurvivesWrongArguments("cc.EventMouse", cc.EventMouse:new(1))
    T.everyFunctionSurvivesWrongArguments("cc.EventTouch", cc.EventTouch:new())
    T.everyFunctionSurvivesWrongArguments("cc.Touch", cc.Touch:new())
    dispatcher():setEnabled(true)
end)

-- The actions: end states after stepping frames, composites, instants, eases
-- against their formulas, reverse and clone, and the binding errors.
local T = ...
local p = T.p
local DT = 1 / 60

-- Starts `action` on `node` and steps it `frames` times by `dt`.
local function stepped(action, node, frames, dt)
    action:startWithTarget(node)
    for _ = 1, frames do action:step(dt or DT) end
    return action
end

local function at(node, x, y, what)
    local px, py = node:getPosition()
    T.near(px, x, 1e-3, (what or "position") .. " x")
    T.near(py, y, 1e-3, (what or "position") .. " y")
end

T.test("MoveTo ends at its point after 60 frames of 1/60", function()
    local node = cc.Node:create()
    local move = cc.MoveTo:create(1, p(100, 50))
    stepped(move, node, 59)
    T.falsy(move:isDone(), "done after 59 frames")
    move:step(DT)
    T.truthy(move:isDone(), "done after 60 frames")
    at(node, 100, 50)
    T.raises("error in function 'lua_engine_MoveTo_create'", cc.MoveTo.create, cc.MoveTo, "one", p(1, 1))
    T.raises("cc.MoveTo:create has wrong number of arguments: 1, was expecting 2", cc.MoveTo.create, cc.MoveTo, 1)
end)

T.test("MoveTo run by the engine's own clock ends at its point", function()
    local director = cc.Director:getInstance()
    local scene = cc.Scene:create()
    director:runWithScene(scene)
    T.frames(2)
    local node = cc.Node:create()
    scene:addChild(node)
    node:runAction(cc.MoveTo:create(0.2, p(100, 50)))
    T.waitUntil(function() return node:getNumberOfRunningActions() == 0 end, 5, "the move to end")
    at(node, 100, 50)
    node:removeFromParent()
end)

T.test("an action forgets the targets that are destroyed", function()
    local finished = cc.RemoveSelf:create()
    local kept = cc.DelayTime:create(10)
    finished:retain()
    kept:retain()
    local node, other = cc.Node:create(), cc.Node:create()
    finished:startWithTarget(node)
    kept:setTarget(node)
    kept:setOriginalTarget(other)
    T.eq(finished:getOriginalTarget(), node)
    T.frames(1)  -- both nodes are released and destroyed
    T.eq(finished:getOriginalTarget(), nil)
    T.eq(finished:getTarget(), nil)
    T.eq(kept:getTarget(), nil)
    T.eq(kept:getOriginalTarget(), nil)
    finished:release()
    kept:release()
end)

T.test("a sequence calls back exactly once, on the frame its time is up", function()
    local node = cc.Node:create()
    local calls, frame = 0, 0
    local callFrame
    local sequence = cc.Sequence:create(cc.MoveBy:create(0.5, p(10, 0)), cc.DelayTime:create(0.25),
        cc.CallFunc:create(function(target)
            calls = calls + 1
            callFrame = frame
            T.eq(target, node, "the call gets the target")
        end))
    sequence:startWithTarget(node)
    for i = 1, 44 do frame = i sequence:step(DT) end
    T.eq(calls, 0, "calls before 0.75 s")
    at(node, 10, 0, "after the move")
    frame = 45
    sequence:step(DT)
    T.eq(calls, 1)
    T.eq(callFrame, 45)
    T.truthy(sequence:isDone())
    for i = 46, 60 do frame = i sequence:step(DT) end
    T.eq(calls, 1, "no second call")
end)

T.test("RepeatForever keeps going and Repeat stops", function()
    local node = cc.Node:create()
    local forever = cc.RepeatForever:create(cc.MoveBy:create(0.1, p(1, 0)))
    stepped(forever, node, 600)
    T.falsy(forever:isDone())
    T.near(node:getPositionX(), 100, 1e-2, "ten seconds of 10 per second")
    local other = cc.Node:create()
    local three = cc.Repeat:create(cc.MoveBy:create(0.5, p(10, 0)), 3)
    T.near(three:getDuration(), 1.5, 1e-6)
    stepped(three, other, 90)
    T.truthy(three:isDone())
    at(other, 30, 0)
    local counted = 0
    stepped(cc.Repeat:create(cc.CallFunc:create(function() counted = counted + 1 end), 4), other, 1)
    T.eq(counted, 4, "an instant action repeats once per repetition")
    T.raises("error in function 'lua_engine_Repeat_create'", cc.Repeat.create, cc.Repeat, cc.DelayTime:create(1), "x")
end)

T.test("RepeatForever keeps going in the running scene", function()
    local scene = cc.Director:getInstance():getRunningScene()
    local node = cc.Node:create()
    scene:addChild(node)
    node:runAction(cc.RepeatForever:create(cc.Sequence:create(cc.MoveBy:create(0.05, p(1, 0)),
                                                              cc.MoveBy:create(0.05, p(-1, 0)))))
    T.frames(30)
    T.eq(node:getNumberOfRunningActions(), 1, "still running")
    node:stopAllActions()
    node:removeFromParent()
end)

-- Compositions whose node leaves in the middle of a step, run by the
-- engine's own clock on nodes of the running scene: the node goes, the
-- composition stops, and nothing else runs on the node.
T.test("compositions whose node removes itself stop with it", function()
    local scene = cc.Director:getInstance():getRunningScene()
    local function removing() return cc.CallFunc:create(function(target) target:removeFromParent() end) end
    local function move() return cc.MoveBy:create(0.2, p(10, 0)) end
    local compositions = {
        {"the call-back idiom", function() return cc.Sequence:create(removing(), move()) end},
        {"RemoveSelf then a fade", function() return cc.Sequence:create(cc.RemoveSelf:create(), cc.FadeOut:create(0.2)) end},
        {"in a spawn", function() return cc.Spawn:create(cc.Sequence:create(cc.DelayTime:create(0.05), removing(), move()), move()) end},
        {"repeated", function() return cc.Repeat:create(cc.Sequence:create(move(), cc.RemoveSelf:create()), 3) end},
        {"forever", function() return cc.RepeatForever:create(cc.Sequence:create(move(), removing())) end},
        {"faster", function() return cc.Speed:create(cc.Sequence:create(removing(), move()), 2) end},
        {"eased", function() return cc.EaseSineInOut:create(cc.Sequence:create(cc.RemoveSelf:create(), move())) end},
        {"backwards", function() return cc.ReverseTime:create(cc.Sequence:create(removing(), move())) end},
        {"nested", function()
            return cc.Sequence:create(cc.Spawn:create(cc.Repeat:create(cc.Sequence:create(removing(), move()), 2), move()),
                                      cc.TintTo:create(0.1, 1, 2, 3))
        end},
    }
    local kept = {}
    for _, case in ipairs(compositions) do
        local node, dropped = cc.Node:create(), cc.Node:create()
        node:retain()
        kept[#kept + 1] = {case[1], node}
        scene:addChild(node)
        scene:addChild(dropped)  -- held by the scene alone: destroyed by its removal
        node:runAction(case[2]())
        dropped:runAction(case[2]())
    end
    T.frames(30)
    for _, entry in ipairs(kept) do
        local name, node = entry[1], entry[2]
        T.eq(node:getParent(), nil, name .. ": removed")
        T.eq(node:getNumberOfRunningActions(), 0, name .. ": its actions stopped")
        local x = node:getPositionX()
        T.frames(2)
        T.eq(node:getPositionX(), x, name .. ": not moved afterwards")
        node:release()
    end
    -- A leaf started on no node does nothing.
    local lone = cc.MoveBy:create(1, p(5, 5))
    lone:startWithTarget(nil)
    lone:step(0.5)
end)

T.test("spawn, speed, reversed time and targeted actions", function()
    local node = cc.Node:create()
    local spawn = cc.Spawn:create(cc.MoveBy:create(1, p(20, 0)), cc.ScaleTo:create(0.5, 2))
    stepped(spawn, node, 60)
    at(node, 20, 0)
    T.near(node:getScale(), 2, 1e-5)
    local fast = cc.Speed:create(cc.MoveBy:create(1, p(10, 0)), 2)
    T.eq(fast:getSpeed(), 2)
    local n2 = cc.Node:create()
    stepped(fast, n2, 30)
    T.truthy(fast:isDone(), "twice as fast")
    at(n2, 10, 0)
    local n3 = cc.Node:create()
    local back = cc.ReverseTime:create(cc.MoveBy:create(1, p(10, 0)))
    back:startWithTarget(n3)
    back:step(0)
    at(n3, 10, 0, "reversed time starts at the end")
    for _ = 1, 60 do back:step(DT) end
    at(n3, 0, 0, "and ends at the start")
    local holder, other = cc.Node:create(), cc.Node:create()
    local targeted = cc.TargetedAction:create(other, cc.MoveTo:create(1, p(5, 6)))
    T.eq(targeted:getForcedTarget(), other)
    stepped(targeted, holder, 60)
    at(other, 5, 6, "the forced target moved")
    at(holder, 0, 0, "the running node did not")
end)

T.test("moves, jumps and curves end where they should", function()
    local node = cc.Node:create()
    node:setPosition(10, 10)
    stepped(cc.MoveBy:create(0.5, p(5, -5)), node, 30)
    at(node, 15, 5)
    stepped(cc.JumpBy:create(1, p(20, 0), 30, 3), node, 60)
    at(node, 35, 5)
    local mid = cc.Node:create()
    local jump = cc.JumpTo:create(1, p(100, 0), 40, 1)
    jump:startWithTarget(mid)
    jump:update(0.5)
    at(mid, 50, 40, "the top of the jump")
    jump:update(1)
    at(mid, 100, 0)
    local curve = cc.Node:create()
    stepped(cc.BezierTo:create(1, {p(0, 100), p(100, 100), p(100, 0)}), curve, 60)
    at(curve, 100, 0)
    local place = cc.Node:create()
    stepped(cc.Place:create(p(7, 8)), place, 1)
    at(place, 7, 8)
end)

T.test("scale, rotation and skew actions", function()
    local node = cc.Node:create()
    stepped(cc.ScaleTo:create(0.5, 2, 3), node, 30)
    T.near(node:getScaleX(), 2) T.near(node:getScaleY(), 3)
    stepped(cc.ScaleBy:create(0.5, 2), node, 30)
    T.near(node:getScaleX(), 4) T.near(node:getScaleY(), 6)
    node:setRotation(350)
    local turn = cc.RotateTo:create(1, 10)
    turn:startWithTarget(node)
    turn:update(0.5)
    T.near(node:getRotation(), 360, 1e-3, "the short way round, through 360")
    turn:update(1)
    T.near(node:getRotation(), 370, 1e-3)
    node:setRotation(0)
    stepped(cc.RotateBy:create(1, 90), node, 60)
    T.near(node:getRotation(), 90)
    stepped(cc.RotateBy:create(1, 10, 20), node, 60)
    T.near(node:getRotationSkewX(), 100) T.near(node:getRotationSkewY(), 110)
    stepped(cc.SkewTo:create(1, 30, 15), node, 60)
    T.near(node:getSkewX(), 30) T.near(node:getSkewY(), 15)
    stepped(cc.SkewBy:create(1, 5, 5), node, 60)
    T.near(node:getSkewX(), 35) T.near(node:getSkewY(), 20)
end)

T.test("fades, tints and blinks", function()
    local node = cc.Node:create()
    stepped(cc.FadeOut:create(0.5), node, 30)
    T.eq(node:getOpacity(), 0)
    local fadeIn = cc.FadeIn:create(1)
    fadeIn:startWithTarget(node)
    fadeIn:update(0.5)
    T.eq(node:getOpacity(), 127, "half way (truncated)")
    fadeIn:update(1)
    T.eq(node:getOpacity(), 255)
    stepped(cc.FadeTo:create(1, 100), node, 60)
    T.eq(node:getOpacity(), 100)
    stepped(cc.TintTo:create(1, 10, 20, 30), node, 60)
    T.fields(node:getColor(), {r = 10, g = 20, b = 30})
    stepped(cc.TintBy:create(1, -10, 100, 300), node, 60)
    T.fields(node:getColor(), {r = 0, g = 120, b = 255}, "clamped to the colour range")
    local blink = cc.Blink:create(1, 4)
    blink:startWithTarget(node)
    blink:update(0.1)
    T.falsy(node:isVisible(), "hidden in the first half of a blink")
    blink:update(0.2)
    T.truthy(node:isVisible())
    blink:stop()
    T.truthy(node:isVisible(), "visible again when the blinking stops")
end)

T.test("instant actions", function()
    local node = cc.Node:create()
    stepped(cc.Hide:create(), node, 1)
    T.falsy(node:isVisible())
    stepped(cc.Show:create(), node, 1)
    T.truthy(node:isVisible())
    stepped(cc.ToggleVisibility:create(), node, 1)
    T.falsy(node:isVisible())
    local parent = cc.Node:create()
    local child = cc.Node:create()
    parent:addChild(child)
    stepped(cc.RemoveSelf:create(), child, 1)
    T.eq(parent:getChildrenCount(), 0)
    T.truthy(cc.RemoveSelf:create(false), "the keep-actions form")
    T.eq(tolua.type(cc.Hide:create():reverse()), "cc.Show")
    T.eq(tolua.type(cc.Show:create():reverse()), "cc.Hide")
end)

T.test("reverse and clone", function()
    local node = cc.Node:create()
    local move = cc.MoveBy:create(1, p(10, 20))
    stepped(move, node, 60)
    stepped(move:reverse(), node, 60)
    at(node, 0, 0, "a move and its reverse")
    T.eq(cc.MoveTo:create(1, p(1, 1)):reverse(), nil, "no reverse of a move to a point")
    local sequence = cc.Sequence:create(cc.MoveBy:create(0.5, p(10, 0)), cc.MoveBy:create(0.5, p(0, 10)))
    stepped(sequence, node, 60)
    at(node, 10, 10)
    stepped(sequence:reverse(), node, 60)
    at(node, 0, 0, "a sequence and its reverse")
    T.eq(tolua.type(sequence:reverse()), "cc.Sequence")
    local copy = sequence:clone()
    T.truthy(copy ~= sequence, "a clone is a new action")
    T.eq(tolua.type(copy), "cc.Sequence")
    T.near(copy:getDuration(), 1, 1e-6)
    stepped(copy, node, 60)
    at(node, 10, 10, "the clone does the same")
    T.eq(tolua.type(cc.EaseIn:create(cc.MoveBy:create(1, p(1, 1)), 3):reverse()), "cc.EaseIn")
    T.near(cc.EaseIn:create(cc.MoveBy:create(1, p(1, 1)), 4):reverse():getRate(), 0.25)
    T.eq(tolua.type(cc.EaseSineIn:create(cc.MoveBy:create(1, p(1, 1))):reverse()), "cc.EaseSineOut")
    T.eq(tolua.type(cc.EaseBounceOut:create(cc.MoveBy:create(1, p(1, 1))):clone()), "cc.EaseBounceOut")
    T.eq(tolua.type(cc.RepeatForever:create(cc.MoveBy:create(1, p(1, 1))):reverse()), "cc.RepeatForever")
end)

-- The curves as their formulas give them at t = 0.5.
local pi = math.pi
local function bounceOut(t)
    if t < 1 / 2.75 then return 7.5625 * t * t end
    if t < 2 / 2.75 then t = t - 1.5 / 2.75 return 7.5625 * t * t + 0.75 end
    if t < 2.5 / 2.75 then t = t - 2.25 / 2.75 return 7.5625 * t * t + 0.9375 end
    t = t - 2.625 / 2.75
    return 7.5625 * t * t + 0.984375
end
local s = 1.70158
local formulas = {
    {"EaseIn", function(t) return t ^ 2.5 end, 2.5},
    {"EaseOut", function(t) return t ^ (1 / 2.5) end, 2.5},
    {"EaseInOut", function(t) t = t * 2 return t < 1 and 0.5 * t ^ 2.5 or 1 - 0.5 * (2 - t) ^ 2.5 end, 2.5},
    {"EaseExponentialIn", function(t) return 2 ^ (10 * (t - 1)) end},
    {"EaseExponentialOut", function(t) return 1 - 2 ^ (-10 * t) end},
    {"EaseExponentialInOut", function(t) return 0.5 * 2 ^ (10 * (2 * t - 1)) end},
    {"EaseSineIn", function(t) return 1 - math.cos(t * pi / 2) end},
    {"EaseSineOut", function(t) return math.sin(t * pi / 2) end},
    {"EaseSineInOut", function(t) return -0.5 * (math.cos(pi * t) - 1) end},
    {"EaseElasticIn", function(t) t = t - 1 return -(2 ^ (10 * t)) * math.sin((t - 0.3 / 4) * 2 * pi / 0.3) end},
    {"EaseElasticOut", function(t) return 2 ^ (-10 * t) * math.sin((t - 0.3 / 4) * 2 * pi / 0.3) + 1 end},
    {"EaseElasticInOut", function(t)
        local period = 0.3
        t = 2 * t - 1
        return 0.5 * 2 ^ (-10 * t) * math.sin((t - period / 4) * 2 * pi / period) + 1
    end},
    {"EaseBounceIn", function(t) return 1 - bounceOut(1 - t) end},
    {"EaseBounceOut", bounceOut},
    {"EaseBounceInOut", function(t) return 0.5 * bounceOut(2 * t - 1) + 0.5 end},
    {"EaseBackIn", function(t) return t * t * ((s + 1) * t - s) end},
    {"EaseBackOut", function(t) t = t - 1 return t * t * ((s + 1) * t + s) + 1 end},
    {"EaseBackInOut", function(t)
        local k = s * 1.525
        t = t * 2
        t = t - 2
        return 0.5 * (t * t * ((k + 1) * t + k) + 2)
    end},
    {"EaseQuadraticActionIn", function(t) return t * t end},
    {"EaseQuadraticActionOut", function(t) return -t * (t - 2) end},
    {"EaseQuadraticActionInOut", function(t) t = t * 2 t = t - 1 return -0.5 * (t * (t - 2) - 1) end},
    {"EaseCubicActionIn", function(t) return t ^ 3 end},
    {"EaseCubicActionOut", function(t) return (t - 1) ^ 3 + 1 end},
    {"EaseCubicActionInOut", function(t) t = t * 2 - 2 return 0.5 * (t ^ 3 + 2) end},
    {"EaseQuarticActionIn", function(t) return t ^ 4 end},
    {"EaseQuarticActionOut", function(t) return -((t - 1) ^ 4 - 1) end},
    {"EaseQuarticActionInOut", function(t) t = t * 2 - 2 return -0.5 * (t ^ 4 - 2) end},
    {"EaseQuinticActionIn", function(t) return t ^ 5 end},
    {"EaseQuinticActionOut", function(t) return (t - 1) ^ 5 + 1 end},
    {"EaseQuinticActionInOut", function(t) t = t * 2 - 2 return 0.5 * (t ^ 5 + 2) end},
    {"EaseCircleActionIn", function(t) return -(math.sqrt(1 - t * t) - 1) end},
    {"EaseCircleActionOut", function(t) t = t - 1 return math.sqrt(1 - t * t) end},
    {"EaseCircleActionInOut", function(t) t = t * 2 - 2 return 0.5 * (math.sqrt(1 - t * t) + 1) end},
}

T.test("ease curves at t = 0.5 against their formulas", function()
    for _, case in ipairs(formulas) do
        local name, curve, rate = case[1], case[2], case[3]
        local node = cc.Node:create()
        local inner = cc.MoveBy:create(2, p(1000, 0))
        local ease = rate and cc[name]:create(inner, rate) or cc[name]:create(inner)
        T.eq(tolua.type(ease), "cc." .. name)
        T.near(ease:getDuration(), 2, 1e-6, name .. " duration")
        ease:startWithTarget(node)
        for _ = 1, 60 do ease:step(DT) end
        T.near(node:getPositionX(), 1000 * curve(0.5), 0.05, name .. " at 0.5")
        for _ = 1, 60 do ease:step(DT) end
        T.near(node:getPositionX(), 1000, 0.05, name .. " at the end")
    end
    local bezier = cc.EaseBezierAction:create(cc.MoveBy:create(1, p(1000, 0)))
    bezier:setBezierParamer(0, 0.2, 0.9, 1)
    local node = cc.Node:create()
    bezier:startWithTarget(node)
    bezier:update(0.5)
    T.near(node:getPositionX(), 1000 * (0.125 * 0 + 0.375 * 0.2 + 0.375 * 0.9 + 0.125 * 1), 0.05, "bezier")
    local elastic = cc.EaseElasticOut:create(cc.MoveBy:create(1, p(1, 1)), 0.45)
    T.near(elastic:getPeriod(), 0.45, 1e-6)
    T.raises("error in function 'lua_engine_EaseSineIn_create'", cc.EaseSineIn.create, cc.EaseSineIn, cc.Node:create())
    T.raises("cc.EaseIn:create has wrong number of arguments: 1, was expecting 2", cc.EaseIn.create, cc.EaseIn,
             cc.MoveBy:create(1, p(1, 1)))
end)

T.test("a destroyed action refuses every function", function()
    local gone = T.goneObject(function() return cc.MoveBy:create(1, p(1, 1)) end)
    T.raises("invalid 'cobj' in function 'lua_engine_Action_step'", gone.step, gone, 0.1)
    T.everyFunctionRefusesGoneObject("cc.Action", gone)
    T.everyFunctionRefusesGoneObject("cc.FiniteTimeAction", gone)
    T.everyFunctionRefusesGoneObject("cc.ActionInterval", gone)
    local goneEase = T.goneObject(function() return cc.EaseIn:create(cc.MoveBy:create(1, p(1, 1)), 2) end)
    T.everyFunctionRefusesGoneObject("cc.EaseRateAction", goneEase)
    local function move() return cc.MoveBy:create(1, p(1, 1)) end
    local makers = {
        Speed = function() return cc.Speed:create(move(), 2) end,
        Repeat = function() return cc.Repeat:create(move(), 2) end,
        RepeatForever = function() return cc.RepeatForever:create(move()) end,
        Sequence = function() return cc.Sequence:create(move(), move()) end,
        Spawn = function() return cc.Spawn:create(move(), move()) end,
        TargetedAction = function() return cc.TargetedAction:create(cc.Node:create(), move()) end,
        EaseElastic = function() return cc.EaseElasticIn:create(move(), 0.3) end,
        EaseBezierAction = function() return cc.EaseBezierAction:create(move()) end,
        Animate = function()
            local animation = cc.Animation:create()
            animation:addSpriteFrameWithFile("maps/tiles.png")
            return cc.Animate:create(animation)
        end,
    }
    for name, make in pairs(makers) do
        T.everyFunctionRefusesGoneObject("cc." .. name, T.goneObject(make))
    end
end)

T.test("wrong arguments never end the program", function()
    local move = cc.MoveBy:create(1, p(1, 1))
    T.everyFunctionSurvivesWrongArguments("cc.Action", move)
    T.everyFunctionSurvivesWrongArguments("cc.ActionInterval", move)
    local names = {"MoveTo", "MoveBy", "JumpTo", "JumpBy", "BezierTo", "BezierBy", "ScaleTo", "ScaleBy", "RotateTo",
                   "RotateBy", "SkewTo", "SkewBy", "FadeIn", "FadeOut", "FadeTo", "TintTo", "TintBy", "Blink",
                   "DelayTime", "Sequence", "Spawn", "Repeat", "RepeatForever", "Speed", "ReverseTime",
                   "TargetedAction", "Show", "Hide", "ToggleVisibility", "RemoveSelf", "FlipX", "FlipY", "Place",
                   "CallFunc", "Animate", "ProgressTo", "ProgressFromTo"}
    for name in pairs(cc) do
        if string.find(name, "^Ease") then names[#names + 1] = name end
    end
    table.sort(names)
    for _, name in ipairs(names) do
        T.everyFunctionSurvivesWrongArguments("cc." .. name, cc[name])
    end
end)

-- Armatures from animation-editor exports and the timelines of layout files:
-- a dealer that deals and bows, a chip that slides out of a table layout.
-- anim/dealer.ExportJson has the armature "dealer" with the bones "body"
-- and "hand" and two movements, "deal" (30 frames, looping) and "bow" (20
-- frames, once); anim/table.json a 30-frame timeline with the animation
-- "out" (frames 0 to 15).
local T = ...

local CONFIG = "anim/dealer.ExportJson"

local function loadDealer()
    T.truthy(ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(CONFIG), "the export loads")
    local dealer = ccs.Armature:create("dealer")
    T.eq(tolua.type(dealer), "ccs.Armature")
    return dealer
end

T.test("an armature plays its movements by name and by index", function()
    local scene = T.runningScene()
    local dealer = loadDealer()
    scene:addChild(dealer)
    T.eq(tolua.type(dealer:getBone("hand")), "ccs.Bone")
    T.eq(dealer:getBone("foot"), nil, "no bone of another name")
    local animation = dealer:getAnimation()
    T.eq(tolua.type(animation), "ccs.ArmatureAnimation")
    T.eq(animation:getMovementCount(), 2)
    T.falsy(animation:isPlaying(), "nothing plays before play")

    -- Every form of play answers the animation itself.
    for _, args in ipairs({{"deal"}, {"deal", 0}, {"deal", 0, 1}}) do
        T.eq(animation:play(unpack(args)), animation, #args .. " arguments")
        T.eq(animation:getCurrentMovementID(), "deal")
        T.truthy(animation:isPlaying(), #args .. " arguments play")
    end
    T.waitUntil(function() return animation:getCurrentFrameIndex() > 0 end, 5, "the movement to advance")
    T.eq(animation:pause(), animation)
    T.falsy(animation:isPlaying(), "paused")
    animation:resume()
    T.truthy(animation:isPlaying(), "resumed")
    animation:setSpeedScale(2)

    for _, args in ipairs({{1}, {1, 0}, {1, 0, 0}}) do
        T.eq(animation:playWithIndex(unpack(args)), animation)
        T.eq(animation:getCurrentMovementID(), "bow", #args .. " arguments")
    end
    animation:stop()
    T.falsy(animation:isPlaying(), "stopped")
    dealer:removeFromParent()

    local empty = ccs.Armature:create()
    T.eq(tolua.type(empty), "ccs.Armature", "an armature of no data")
    T.eq(tolua.type(ccs.Bone:create()), "ccs.Bone")
end)

T.test("the data manager loads and forgets exports", function()
    local manager = ccs.ArmatureDataManager:getInstance()
    T.eq(manager, ccs.ArmatureDataManager:getInstance(), "one manager")
    T.truthy(manager:addArmatureFileInfo("anim/dealer.png", "anim/dealer.plist", CONFIG), "the three-file form")
    T.eq(select("#", manager:removeArmatureFileInfo(CONFIG)), 0, "forgetting answers nothing")
    T.falsy(manager:addArmatureFileInfo("anim/missing.ExportJson"), "a missing export")
    T.truthy(manager:addArmatureFileInfo(CONFIG), "loaded again")
end)

T.test("a timeline from a layout plays, pauses and jumps", function()
    local timeline = ccs.ActionTimelineCache:getInstance():createAction("anim/table.json")
    T.eq(tolua.type(timeline), "ccs.ActionTimeline")
    T.eq(timeline:getDuration(), 30)
    T.eq(timeline:gotoFrameAndPause(12), timeline)
    T.eq(timeline:getCurrentFrame(), 12)
    T.falsy(timeline:isPlaying())
    -- (start), (start, loop), (start, end, loop), (start, end, current, loop)
    for _, case in ipairs({{{3}, 3}, {{4, false}, 4}, {{5, 20, true}, 5}, {{5, 20, 9, true}, 9}}) do
        T.eq(timeline:gotoFrameAndPlay(unpack(case[1])), timeline)
        T.eq(timeline:getCurrentFrame(), case[2], #case[1] .. " arguments")
        T.truthy(timeline:isPlaying(), #case[1] .. " arguments play")
    end
    timeline:pause()
    T.falsy(timeline:isPlaying(), "paused")
    timeline:resume()
    T.truthy(timeline:isPlaying(), "resumed")
    T.eq(timeline:play("out", false), timeline)
    T.eq(timeline:getCurrentFrame(), 0, "the animation starts at its first frame")
    timeline:setTimeSpeed(0.5)

    local made = ccs.ActionTimeline:create()
    T.eq(tolua.type(made), "ccs.ActionTimeline")
    T.eq(made:getDuration(), 0)
    T.eq(ccs.Frame:create():getFrameIndex(), 0)
    local frame = ccs.EventFrame:create()
    T.eq(tolua.type(frame), "ccs.EventFrame")
    T.eq(frame:getEvent(), "")
    T.eq(frame:getFrameIndex(), 0, "an event frame is a frame")
end)

T.test("a layout's text widgets take their keys without a language file", function()
    local path = cc.FileUtils:getInstance():getWritablePath() .. "conformance-panel.json"
    cc.FileUtils:getInstance():writeStringToFile([[{"children": [
        {"classname": "Text", "name": "title", "text": "lobby.title", "isLocalized": true},
        {"classname": "Button", "name": "join", "titleText": "Join now"},
        {"classname": "TextField", "name": "nick", "placeHolder": "lobby.nick", "isLocalized": true}]}]], path)
    local panel = cc.CSLoader:createNode(path)
    T.eq(tolua.type(panel:getChildByName("title")), "ccui.Text")
    T.eq(panel:getChildByName("title"):getString(), "lobby.title", "the key: no language data was loaded")
    T.eq(panel:getChildByName("join"):getTitleText(), "Join now")
    T.eq(tolua.type(panel:getChildByName("nick")), "ccui.TextField")
    T.eq(panel:getChildByName("nick"):getPlaceHolder(), "lobby.nick")
    cc.FileUtils:getInstance():removeFile(path)
end)

T.test("wrong arguments name the function and the argument", function()
    local animation = loadDealer():getAnimation()
    local timeline = ccs.ActionTimeline:create()
    local cache = ccs.ActionTimelineCache:getInstance()
    local manager = ccs.ArmatureDataManager:getInstance()
    local types = {
        {"lua_engine_ArmatureAnimation_setSpeedScale", 2, "table", "number", animation.setSpeedScale, animation, {}},
        {"lua_engine_ArmatureAnimation_play", 2, "table", "string", animation.play, animation, {}},
        {"lua_engine_ArmatureAnimation_playWithIndex", 2, "string", "number", animation.playWithIndex, animation, "x"},
        {"lua_engine_Armature_create", 2, "table", "string", ccs.Armature.create, ccs.Armature, {}},
        {"lua_engine_ActionTimeline_gotoFrameAndPlay", 3, "table", "boolean", timeline.gotoFrameAndPlay, timeline,
         1, {}},
        {"lua_engine_ActionTimeline_setTimeSpeed", 2, "table", "number", timeline.setTimeSpeed, timeline, {}},
        {"lua_engine_ActionTimelineCache_createAction", 2, "table", "string", cache.createAction, cache, {}},
        {"lua_engine_ArmatureDataManager_addArmatureFileInfo", 3, "table", "string", manager.addArmatureFileInfo,
         manager, "a", {}, "c"},
    }
    for _, case in ipairs(types) do T.raisesTypeError(unpack(case)) end
    local counts = {
        {"ccs.ArmatureAnimation:play has wrong number of arguments: 0, was expecting 1", animation.play, animation},
        {"ccs.ArmatureAnimation:pause has wrong number of arguments: 1, was expecting 0", animation.pause, animation,
         1},
        {"ccs.ActionTimeline:gotoFrameAndPlay has wrong number of arguments: 5, was expecting 1",
         timeline.gotoFrameAndPlay, timeline, 1, 2, 3, true, 5},
        {"ccs.ArmatureDataManager:addArmatureFileInfo has wrong number of arguments: 2, was expecting 1",
         manager.addArmatureFileInfo, manager, "a", "b"},
    }
    for _, case in ipairs(counts) do T.raises(unpack(case)) end
    -- The file functions called without their manager or cache.
    T.raises("invalid 'cobj' in function 'lua_engine_ArmatureDataManager_addArmatureFileInfo'",
             ccs.ArmatureDataManager.addArmatureFileInfo, nil, CONFIG)
    T.raises("invalid 'cobj' in function 'lua_engine_ActionTimelineCache_createAction'",
             ccs.ActionTimelineCache.createAction, nil, "anim/table.json")
end)

T.test("destroyed armatures, timelines and frames refuse every function", function()
    T.everyFunctionRefusesGoneObject("ccs.Armature", T.goneObject(function() return ccs.Armature:create() end))
    local goneAnimation = T.goneObject(function() return ccs.Armature:create():getAnimation() end)
    T.raises("invalid 'cobj' in function 'lua_engine_ArmatureAnimation_play'", goneAnimation.play, goneAnimation,
             "deal")
    T.everyFunctionRefusesGoneObject("ccs.ArmatureAnimation", goneAnimation)
    T.everyFunctionRefusesGoneObject("ccs.Bone", T.goneObject(function() return ccs.Bone:create() end))
    T.everyFunctionRefusesGoneObject("ccs.ActionTimeline",
        T.goneObject(function() return ccs.ActionTimeline:create() end))
    local goneFrame = T.goneObject(function() return ccs.EventFrame:create() end)
    T.everyFunctionRefusesGoneObject("ccs.EventFrame", goneFrame)
    T.everyFunctionRefusesGoneObject("ccs.Frame", goneFrame)
end)

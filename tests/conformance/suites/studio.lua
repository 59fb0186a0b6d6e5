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

T.test("bones change their displays and the armature its bones", function()
    local scene = T.runningScene()
    local dealer = loadDealer()
    scene:addChild(dealer)
    T.frames(1)
    T.fields(dealer:getBoundingBox(), {x = 584, y = 184, width = 64, height = 32}, "the displays' box")
    local hand = dealer:getBone("hand")
    T.eq(tolua.type(hand:getDisplayRenderNode()), "cc.Sprite")
    T.eq(hand:addDisplay("body.png", 1), true, "a frame by name")
    T.eq(hand:addDisplay("none.png", 1), false, "a frame that does not exist")
    local sprite = cc.Sprite:create("anim/dealer.png")
    T.eq(hand:addDisplay(sprite, 2), true, "a node")
    T.eq(hand:addDisplay(cc.Node:create(), 9), true, "appended")
    T.eq(hand:changeDisplayWithIndex(2), hand)
    T.eq(hand:getDisplayRenderNode(), sprite)
    T.eq(hand:changeDisplayWithIndex(1, true), hand, "forced")
    T.eq(hand:changeDisplayWithName("hand.png"), hand)
    T.eq(hand:changeDisplayWithName("hand.png", false), hand)
    T.eq(hand:removeDisplay(3), hand)
    T.eq(hand:changeDisplayWithIndex(-1), hand, "none")
    T.eq(hand:getDisplayRenderNode(), nil)
    hand:changeDisplayWithIndex(0)

    T.eq(dealer:getBoneAtPoint(600, 200):getName(), "body")
    T.eq(dealer:getBoneAtPoint(640, 200), hand)
    T.eq(dealer:getBoneAtPoint(0, 0), nil)
    local chip = ccs.Bone:create("chip")
    T.eq(chip:getName(), "chip")
    T.eq(dealer:addBone(chip, "hand"), dealer)
    T.eq(dealer:getBone("chip"), chip)
    T.eq(dealer:changeBoneParent(chip, "body"), dealer)
    T.eq(dealer:changeBoneParent(chip, ""), dealer, "a root")
    T.eq(dealer:removeBone(chip, false), dealer)
    T.eq(dealer:getBone("chip"), nil)
    T.eq(dealer:setSpeedScale(2), dealer)
    T.eq(dealer:getAnimation():getSpeedScale(), 2)
    T.eq(dealer:setBlendFunc({src = 1, dst = 771}), dealer)
    T.fields(dealer:getBlendFunc(), {src = 1, dst = 771})
    dealer:removeFromParent()
end)

T.test("movements play as lists and jump to frames", function()
    local scene = T.runningScene()
    local dealer = loadDealer()
    scene:addChild(dealer)
    local animation = dealer:getAnimation()
    T.eq(animation:getSpeedScale(), 1)
    T.eq(animation:isComplete(), false)
    for _, args in ipairs({{{"bow"}}, {{"bow", "deal"}, 0}, {{"bow"}, -1, false}}) do
        T.eq(animation:playWithNames(unpack(args)), animation, #args .. " arguments")
        T.eq(animation:getCurrentMovementID(), "bow")
    end
    T.waitUntil(function() return animation:isComplete() end, 5, "the bow to end")
    for _, args in ipairs({{{0}}, {{0, 1}, 0}, {{0}, -1, false}}) do
        T.eq(animation:playWithIndexes(unpack(args)), animation, #args .. " arguments")
        T.eq(animation:getCurrentMovementID(), "deal")
    end
    T.eq(animation:gotoAndPause(12), animation)
    T.eq(animation:getCurrentFrameIndex(), 12)
    T.falsy(animation:isPlaying(), "paused there")
    T.eq(animation:gotoAndPlay(3), animation)
    T.truthy(animation:isPlaying(), "playing from there")
    dealer:removeFromParent()
end)

T.test("the loaded data reads as objects", function()
    local manager = ccs.ArmatureDataManager:getInstance()
    local dealer = loadDealer()
    local data = manager:getArmatureData("dealer")
    T.eq(tolua.type(data), "ccs.ArmatureData")
    T.eq(data:getName(), "dealer")
    T.fields(data:getBoneData("hand"), {name = "hand", parent = "body", x = 40, zOrder = 1})
    T.eq(data:getBoneData("foot"), nil)
    T.eq(dealer:getArmatureData():getName(), "dealer")
    T.eq(manager:getArmatureData("croupier"), nil)
    local movements = manager:getAnimationData("dealer")
    T.eq(tolua.type(movements), "ccs.AnimationData")
    T.eq(movements:getName(), "dealer")
    T.eq(movements:getMovementCount(), 2)
    T.eq(table.concat(movements:getMovementNames(), ","), "deal,bow")
    T.fields(movements:getMovement("deal"), {name = "deal", duration = 30, loop = true})
    T.eq(movements:getMovement("fly"), nil)
    T.eq(manager:getAnimationData("croupier"), nil)
end)

T.test("named UI actions of a layout play on its tree", function()
    local scene = T.runningScene()
    local root = cc.CSLoader:createNode("anim/table.json")
    scene:addChild(root)
    local manager = ccs.ActionManagerEx:getInstance()
    T.eq(manager, ccs.ActionManagerEx:getInstance(), "one manager")
    local action = manager:getActionByName("anim/table.json", "out")
    T.eq(tolua.type(action), "ccs.ActionObject")
    T.eq(manager:getActionByName("table.json", "out"), action, "by the file's name alone")
    T.eq(action:getName(), "out")
    T.eq(action:getLoop(), false)
    T.eq(action:setLoop(true), action)
    T.eq(action:getLoop(), true)
    T.eq(action:play(), action)
    T.truthy(action:isPlaying())
    T.eq(action:pause(), action)
    T.falsy(action:isPlaying(), "paused")
    T.eq(action:stop(), action)
    action:setLoop(false)
    local ended = false
    T.eq(manager:playActionByName("table.json", "out", cc.CallFunc:create(function() ended = true end)), action)
    T.waitUntil(function() return ended end, 5, "the action to end")
    T.eq(manager:playActionByName("table.json", "in"), nil, "no such animation")
    T.eq(manager:getActionByName("lobby.json", "out"), nil, "no such layout")
    T.eq(manager:releaseActions(), manager)
    T.eq(manager:getActionByName("table.json", "out"), nil, "released")
    root:removeFromParent()
end)

T.test("wrong arguments name the function and the argument", function()
    local dealer = loadDealer()
    local animation = dealer:getAnimation()
    local bone = dealer:getBone("hand")
    local timeline = ccs.ActionTimeline:create()
    local cache = ccs.ActionTimelineCache:getInstance()
    local manager = ccs.ArmatureDataManager:getInstance()
    local data = manager:getArmatureData("dealer")
    local movements = manager:getAnimationData("dealer")
    local actions = ccs.ActionManagerEx:getInstance()
    cc.CSLoader:createNode("anim/table.json")
    local action = actions:getActionByName("table.json", "out")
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
        {"lua_engine_ArmatureDataManager_getArmatureData", 2, "table", "string", manager.getArmatureData, manager, {}},
        {"lua_engine_ArmatureDataManager_getAnimationData", 2, "table", "string", manager.getAnimationData, manager,
         {}},
        {"lua_engine_ArmatureAnimation_gotoAndPlay", 2, "string", "number", animation.gotoAndPlay, animation, "x"},
        {"lua_engine_ArmatureAnimation_gotoAndPause", 2, "table", "number", animation.gotoAndPause, animation, {}},
        {"lua_engine_ArmatureAnimation_playWithNames", 2, "string", "table", animation.playWithNames, animation, "x"},
        {"lua_engine_ArmatureAnimation_playWithIndexes", 3, "string", "number", animation.playWithIndexes, animation,
         {0}, "x"},
        {"lua_engine_Armature_getBoneAtPoint", 3, "string", "number", dealer.getBoneAtPoint, dealer, 1, "x"},
        {"lua_engine_Armature_addBone", 2, "string", "ccs.Bone", dealer.addBone, dealer, "x", "body"},
        {"lua_engine_Armature_removeBone", 3, "string", "boolean", dealer.removeBone, dealer, bone, "x"},
        {"lua_engine_Armature_changeBoneParent", 3, "table", "string", dealer.changeBoneParent, dealer, bone, {}},
        {"lua_engine_Armature_setSpeedScale", 2, "string", "number", dealer.setSpeedScale, dealer, "x"},
        {"lua_engine_Armature_setBlendFunc", 2, "number", "table", dealer.setBlendFunc, dealer, 1},
        {"lua_engine_Bone_changeDisplayWithIndex", 2, "string", "number", bone.changeDisplayWithIndex, bone, "x"},
        {"lua_engine_Bone_changeDisplayWithName", 2, "table", "string", bone.changeDisplayWithName, bone, {}},
        {"lua_engine_Bone_addDisplay", 2, "table", "cc.Node", bone.addDisplay, bone, {}, 0},
        {"lua_engine_Bone_removeDisplay", 2, "string", "number", bone.removeDisplay, bone, "x"},
        {"lua_engine_Bone_create", 2, "table", "string", ccs.Bone.create, ccs.Bone, {}},
        {"lua_engine_ArmatureData_getBoneData", 2, "table", "string", data.getBoneData, data, {}},
        {"lua_engine_AnimationData_getMovement", 2, "table", "string", movements.getMovement, movements, {}},
        {"lua_engine_ActionManagerEx_getActionByName", 3, "table", "string", actions.getActionByName, actions, "a", {}},
        {"lua_engine_ActionManagerEx_playActionByName", 4, "string", "cc.CallFunc", actions.playActionByName, actions,
         "a", "b", "c"},
        {"lua_engine_ActionObject_setLoop", 2, "string", "boolean", action.setLoop, action, "x"},
        {"lua_engine_ActionObject_play", 2, "string", "cc.CallFunc", action.play, action, "x"},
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
        {"ccs.ArmatureAnimation:playWithNames has wrong number of arguments: 0, was expecting 1",
         animation.playWithNames, animation},
        {"ccs.ArmatureAnimation:gotoAndPlay has wrong number of arguments: 0, was expecting 1", animation.gotoAndPlay,
         animation},
        {"ccs.Armature:getBoneAtPoint has wrong number of arguments: 1, was expecting 2", dealer.getBoneAtPoint,
         dealer, 1},
        {"ccs.Armature:addBone has wrong number of arguments: 1, was expecting 2", dealer.addBone, dealer, bone},
        {"ccs.Bone:changeDisplayWithIndex has wrong number of arguments: 0, was expecting 1",
         bone.changeDisplayWithIndex, bone},
        {"ccs.Bone:addDisplay has wrong number of arguments: 1, was expecting 2", bone.addDisplay, bone, "body.png"},
        {"ccs.ActionManagerEx:playActionByName has wrong number of arguments: 1, was expecting 2",
         actions.playActionByName, actions, "a"},
        {"ccs.ActionObject:stop has wrong number of arguments: 1, was expecting 0", action.stop, action, 1},
    }
    for _, case in ipairs(counts) do T.raises(unpack(case)) end
    -- The file functions called without their manager or cache.
    T.raises("invalid 'cobj' in function 'lua_engine_ArmatureDataManager_addArmatureFileInfo'",
             ccs.ArmatureDataManager.addArmatureFileInfo, nil, CONFIG)
    T.raises("invalid 'cobj' in function 'lua_engine_ActionTimelineCache_createAction'",
             ccs.ActionTimelineCache.createAction, nil, "anim/table.json")
end)

T.test("destroyed armatures, timelines and frames refuse every function", function()
    T.everyFunctionRefusesGoneObject("ccs.ArmatureData", T.goneObject(function()
        return ccs.ArmatureDataManager:getInstance():getArmatureData("dealer")
    end))
    T.everyFunctionRefusesGoneObject("ccs.AnimationData", T.goneObject(function()
        return ccs.ArmatureDataManager:getInstance():getAnimationData("dealer")
    end))
    local goneAction = T.goneObject(function()
        cc.CSLoader:createNode("anim/table.json")
        local action = ccs.ActionManagerEx:getInstance():getActionByName("table.json", "out")
        ccs.ActionManagerEx:getInstance():releaseActions()
        return action
    end)
    T.everyFunctionRefusesGoneObject("ccs.ActionObject", goneAction)
    T.raises("invalid 'cobj' in function 'lua_engine_ActionObject_play'", goneAction.play, goneAction)
    local goneBone = T.goneObject(function() return ccs.Bone:create("x") end)
    T.raises("invalid 'cobj' in function 'lua_engine_Bone_addDisplay'", goneBone.addDisplay, goneBone, "a.png", 0)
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

-- Skeleton animations: a hero with one slot ("card" on the bone "arm"), the
-- skin "default" and the animations "walk" and "idle" (anim/hero.json and
-- anim/hero.atlas; anim/hero.skel is the same export in the binary form).
local T = ...

local function hero()
    local node = sp.SkeletonAnimation:create("anim/hero.json", "anim/hero.atlas")
    T.eq(tolua.type(node), "sp.SkeletonAnimation")
    return node
end

T.test("a skeleton changes skin, attachments and pose", function()
    local node = hero()
    T.truthy(node:setSkin("default"), "a skin of the data")
    T.falsy(node:setSkin("gold"), "no skin of another name")
    T.truthy(node:setAttachment("card", nil), "nil clears the slot")
    T.truthy(node:setAttachment("card", "card"), "the slot's own attachment")
    T.falsy(node:setAttachment("hat", "card"), "no slot of another name")
    for _, name in ipairs({"setToSetupPose", "setBonesToSetupPose", "setSlotsToSetupPose"}) do
        T.eq(node[name](node), node, name)
    end
    -- The table form of the renderer, through the animation's own function too.
    T.eq(sp.SkeletonRenderer.setBlendFunc(node, {src = 1, dst = 771}), node)
    T.fields(node:getBlendFunc(), {src = 1, dst = 771})
    node:setBlendFunc({src = 770, dst = 1})
    T.fields(node:getBlendFunc(), {src = 770, dst = 1})
end)

T.test("the animation state mixes, scales time and clears tracks", function()
    local scene = T.runningScene()
    local node = hero()
    scene:addChild(node)
    T.eq(node:setMix("walk", "idle", 0.2), node, "setMix answers the node")
    T.eq(node:setTimeScale(2), node)
    T.eq(node:getTimeScale(), 2)
    node:setAnimation(0, "walk", true)
    node:setAnimation(1, "idle", true)
    T.frames(2)
    T.eq(node:clearTrack(1), node)
    T.eq(node:clearTrack(), node, "track 0 without an argument")
    node:setAnimation(0, "walk", true)
    T.eq(node:clearTracks(), node)
    T.frames(1)
    node:removeFromParent()
end)

T.test("skeletons come from JSON and binary exports", function()
    for _, args in ipairs({{"anim/hero.json", "anim/hero.atlas"}, {"anim/hero.json", "anim/hero.atlas", 0.5}}) do
        local node = sp.SkeletonAnimation:createWithJsonFile(unpack(args))
        T.eq(tolua.type(node), "sp.SkeletonAnimation", #args .. " arguments")
    end
    local binary = sp.SkeletonAnimation:createWithBinaryFile("anim/hero.skel", "anim/hero.atlas")
    T.eq(tolua.type(binary), "sp.SkeletonAnimation")
    T.eq(binary:findBone("arm").worldX, 240, "the same bones as the JSON form")
    T.eq(sp.SkeletonAnimation:createWithBinaryFile("anim/hero.skel", "anim/hero.atlas", 2):findBone("arm").worldX, 480)
    T.eq(sp.SkeletonAnimation:createWithBinaryFile("anim/hero.json", "anim/hero.atlas"), nil, "JSON is no binary")
    T.eq(sp.SkeletonAnimation:createWithJsonFile("anim/hero.skel", "anim/hero.atlas"), nil, "binary is no JSON")
    T.eq(sp.SkeletonAnimation:createWithJsonFile("anim/none.json", "anim/hero.atlas"), nil, "a missing file")
end)

T.test("the queue fades tracks out and tells its entries", function()
    local scene = T.runningScene()
    local node = hero()
    scene:addChild(node)
    T.eq(node:getCurrent(), nil, "nothing plays")
    node:setAnimation(0, "walk", true)
    node:setAnimation(1, "idle", true)
    T.fields(node:getCurrent(), {trackIndex = 0, loop = true, animationEnd = 0.5, timeScale = 1})
    T.fields(node:getCurrent(1).animation, {name = "idle", duration = 1, timelineCount = 1})
    T.eq(node:getCurrent(5), nil, "an unused track")
    T.frames(2)
    T.fields(node:setEmptyAnimation(1, 0.1), {trackIndex = 1, mixDuration = 0.1})
    T.eq(node:getCurrent(1).animation.name, "<empty>")
    T.fields(node:addEmptyAnimation(0, 0.2).animation, {name = "<empty>", duration = 0})
    T.fields(node:addEmptyAnimation(0, 0.2, 0.5), {trackIndex = 0, delay = 0.5})
    T.eq(node:setEmptyAnimations(0), node)
    T.frames(3)
    T.eq(node:getCurrent(0), nil, "faded out")
    T.eq(node:getCurrent(1), nil, "faded out")
    T.eq(node:update(0.1), node, "a frame by hand")
    node:removeFromParent()
end)

T.test("animations, bones and slots read as tables", function()
    local node = hero()
    T.fields(node:findAnimation("walk"), {name = "walk", duration = 0.5, timelineCount = 2})
    T.eq(node:findAnimation("fly"), nil)
    T.fields(node:findBone("arm"), {x = 40, worldX = 240, worldY = 200, worldRotationX = 0, worldScaleX = 1})
    T.fields(node:findBone("arm").data, {name = "arm", parent = "root", x = 40})
    T.eq(node:findBone("leg"), nil)
    local slot = node:findSlot("card")
    T.fields(slot.data, {name = "card", attachmentName = "card"})
    T.fields(slot.attachment, {name = "card", type = "region"})
    T.fields(slot.color, {r = 1, g = 1, b = 1, a = 1})
    T.eq(slot.bone.data.name, "arm")
    T.eq(node:findSlot("hat"), nil)
    T.fields(node:getBoundingBox(), {x = 216, y = 168, width = 48, height = 64}, "the card's box")
end)

T.test("listeners are set for the node and for one entry", function()
    local scene = T.runningScene()
    local node = hero()
    scene:addChild(node)
    local heard = {}
    local function note(e) heard[#heard + 1] = e.type end
    for _, name in ipairs({"setStartListener", "setInterruptListener", "setEndListener", "setCompleteListener",
                           "setDisposeListener", "setEventListener"}) do
        T.eq(node[name](node, note), node, name)
    end
    node:setAnimation(0, "walk", false)
    local entry = node:getCurrent(0)
    local mine = {}
    for _, name in ipairs({"setTrackStartListener", "setTrackInterruptListener", "setTrackEndListener",
                           "setTrackCompleteListener", "setTrackDisposeListener", "setTrackEventListener"}) do
        T.eq(node[name](node, entry, function(e) mine[#mine + 1] = name .. " " .. e.type end), node, name)
    end
    T.waitUntil(function() return #mine >= 2 end, 5, "the walk's event and completion")
    T.eq(mine[1], "setTrackEventListener event")
    T.eq(mine[2], "setTrackCompleteListener complete")
    T.eq(heard[#heard], "complete", "the node's listener after the entry's")
    T.eq(node:setCompleteListener(nil), node, "nil clears")
    T.eq(node:setTrackEndListener(entry, nil), node, "nil clears")
    node:clearTracks()
    T.eq(mine[#mine], "setTrackDisposeListener dispose")
    T.eq(node:setTrackStartListener(entry, note), node, "a gone entry takes nothing")
    node:removeFromParent()
end)

T.test("debug drawing switches", function()
    local node = hero()
    T.eq(node:getDebugBonesEnabled(), false)
    T.eq(node:setDebugBonesEnabled(true), node)
    T.eq(node:getDebugBonesEnabled(), true)
    T.eq(node:getDebugSlotsEnabled(), false)
    T.eq(node:setDebugSlotsEnabled(true), node)
    T.eq(node:getDebugSlotsEnabled(), true)
end)

T.test("wrong arguments name the function and the argument", function()
    local node = hero()
    local types = {
        {"lua_engine_SkeletonAnimation_setTimeScale", 2, "table", "number", node.setTimeScale, node, {}},
        {"lua_engine_SkeletonAnimation_setMix", 4, "table", "number", node.setMix, node, "walk", "idle", {}},
        {"lua_engine_SkeletonAnimation_clearTrack", 2, "table", "number", node.clearTrack, node, {}},
        {"lua_engine_SkeletonRenderer_setSkin", 2, "table", "string", node.setSkin, node, {}},
        {"lua_engine_SkeletonRenderer_setAttachment", 3, "boolean", "string", node.setAttachment, node, "card", true},
        {"lua_engine_SkeletonRenderer_setBlendFunc", 2, "number", "table", sp.SkeletonRenderer.setBlendFunc, node, 1},
        {"lua_engine_SkeletonRenderer_setDebugBonesEnabled", 2, "table", "boolean", node.setDebugBonesEnabled, node, {}},
        {"lua_engine_SkeletonRenderer_setDebugSlotsEnabled", 2, "table", "boolean", node.setDebugSlotsEnabled, node, {}},
        {"lua_engine_SkeletonAnimation_update", 2, "string", "number", node.update, node, "x"},
        {"lua_engine_spine_SkeletonAnimation_createWithJsonFile", 3, "table", "string",
         sp.SkeletonAnimation.createWithJsonFile, sp.SkeletonAnimation, "a.json", {}},
        {"lua_engine_spine_SkeletonAnimation_createWithBinaryFile", 4, "table", "number",
         sp.SkeletonAnimation.createWithBinaryFile, sp.SkeletonAnimation, "a.skel", "a.atlas", {}},
        {"lua_engine_spine_SkeletonAnimation_setEmptyAnimation", 3, "string", "number", node.setEmptyAnimation, node,
         0, "x"},
        {"lua_engine_spine_SkeletonAnimation_addEmptyAnimation", 4, "table", "number", node.addEmptyAnimation, node,
         0, 0.1, {}},
        {"lua_engine_spine_SkeletonAnimation_setEmptyAnimations", 2, "string", "number", node.setEmptyAnimations,
         node, "x"},
        {"lua_engine_spine_SkeletonAnimation_getCurrent", 2, "string", "number", node.getCurrent, node, "x"},
        {"lua_engine_spine_SkeletonAnimation_findAnimation", 2, "table", "string", node.findAnimation, node, {}},
        {"lua_engine_spine_SkeletonAnimation_findBone", 2, "table", "string", node.findBone, node, {}},
        {"lua_engine_spine_SkeletonAnimation_findSlot", 2, "boolean", "string", node.findSlot, node, true},
        {"lua_engine_spine_SkeletonAnimation_setEventListener", 2, "number", "[not function]", node.setEventListener,
         node, 1},
        {"lua_engine_spine_SkeletonAnimation_setTrackCompleteListener", 2, "number", "table",
         node.setTrackCompleteListener, node, 0, function() end},
        {"lua_engine_spine_SkeletonAnimation_setTrackEventListener", 3, "string", "[not function]",
         node.setTrackEventListener, node, {id = 1}, "x"},
    }
    for _, case in ipairs(types) do T.raisesTypeError(unpack(case)) end
    local counts = {
        {"sp.SkeletonAnimation:createWithJsonFile has wrong number of arguments: 1, was expecting 2",
         sp.SkeletonAnimation.createWithJsonFile, sp.SkeletonAnimation, "a.json"},
        {"sp.SkeletonAnimation:createWithBinaryFile has wrong number of arguments: 4, was expecting 2",
         sp.SkeletonAnimation.createWithBinaryFile, sp.SkeletonAnimation, "a", "b", 1, 2},
        {"sp.SkeletonAnimation:setEmptyAnimation has wrong number of arguments: 3, was expecting 2",
         node.setEmptyAnimation, node, 0, 1, 2},
        {"sp.SkeletonAnimation:addEmptyAnimation has wrong number of arguments: 1, was expecting 2",
         node.addEmptyAnimation, node, 0},
        {"sp.SkeletonAnimation:setEmptyAnimations has wrong number of arguments: 0, was expecting 1",
         node.setEmptyAnimations, node},
        {"sp.SkeletonAnimation:getCurrent has wrong number of arguments: 2, was expecting 1", node.getCurrent, node,
         0, 1},
        {"sp.SkeletonAnimation:findBone has wrong number of arguments: 0, was expecting 1", node.findBone, node},
        {"sp.SkeletonAnimation:setStartListener has wrong number of arguments: 0, was expecting 1",
         node.setStartListener, node},
        {"sp.SkeletonAnimation:setTrackDisposeListener has wrong number of arguments: 1, was expecting 2",
         node.setTrackDisposeListener, node, {id = 1}},
        {"sp.SkeletonAnimation:update has wrong number of arguments: 0, was expecting 1", node.update, node},
        {"sp.SkeletonRenderer:setDebugBonesEnabled has wrong number of arguments: 0, was expecting 1",
         node.setDebugBonesEnabled, node},
    }
    for _, case in ipairs(counts) do T.raises(unpack(case)) end
    T.raises("invalid arguments in function 'lua_engine_spine_SkeletonAnimation_setTrackStartListener'",
             node.setTrackStartListener, node, {}, function() end)
    T.raises("sp.SkeletonAnimation:setMix has wrong number of arguments: 2, was expecting 3", node.setMix, node,
             "walk", "idle")
    T.raises("sp.SkeletonRenderer:setSkin has wrong number of arguments: 0, was expecting 1", node.setSkin, node)
    T.raisesTypeError("lua_engine_SkeletonAnimation_setTimeScale", 1, "cc.Node", "sp.SkeletonAnimation",
                      sp.SkeletonAnimation.setTimeScale, cc.Node:create(), 1)
end)

T.test("destroyed skeletons refuse every function", function()
    local gone = T.goneObject(hero)
    T.raises("invalid 'cobj' in function 'lua_engine_SkeletonAnimation_setTimeScale'", gone.setTimeScale, gone, 1)
    T.raises("invalid 'cobj' in function 'lua_engine_spine_SkeletonAnimation_findBone'", gone.findBone, gone, "arm")
    T.raises("invalid 'cobj' in function 'lua_engine_spine_SkeletonAnimation_setTrackEndListener'",
             gone.setTrackEndListener, gone, {id = 1}, function() end)
    T.everyFunctionRefusesGoneObject("sp.SkeletonAnimation", gone)
    T.everyFunctionRefusesGoneObject("sp.SkeletonRenderer", gone)
end)

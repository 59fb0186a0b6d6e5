-- Skeleton animations: a hero with one slot ("card" on the bone "arm"), the
-- skin "default" and the animations "walk" and "idle" (anim/hero.json and
-- anim/hero.atlas).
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

T.test("wrong arguments name the function and the argument", function()
    local node = hero()
    local types = {
        {"lua_engine_SkeletonAnimation_setTimeScale", 2, "table", "number", node.setTimeScale, node, {}},
        {"lua_engine_SkeletonAnimation_setMix", 4, "table", "number", node.setMix, node, "walk", "idle", {}},
        {"lua_engine_SkeletonAnimation_clearTrack", 2, "table", "number", node.clearTrack, node, {}},
        {"lua_engine_SkeletonRenderer_setSkin", 2, "table", "string", node.setSkin, node, {}},
        {"lua_engine_SkeletonRenderer_setAttachment", 3, "boolean", "string", node.setAttachment, node, "card", true},
        {"lua_engine_SkeletonRenderer_setBlendFunc", 2, "number", "table", sp.SkeletonRenderer.setBlendFunc, node, 1},
    }
    for _, case in ipairs(types) do T.raisesTypeError(unpack(case)) end
    T.raises("sp.SkeletonAnimation:setMix has wrong number of arguments: 2, was expecting 3", node.setMix, node,
             "walk", "idle")
    T.raises("sp.SkeletonRenderer:setSkin has wrong number of arguments: 0, was expecting 1", node.setSkin, node)
    T.raisesTypeError("lua_engine_SkeletonAnimation_setTimeScale", 1, "cc.Node", "sp.SkeletonAnimation",
                      sp.SkeletonAnimation.setTimeScale, cc.Node:create(), 1)
end)

T.test("destroyed skeletons refuse every function", function()
    local gone = T.goneObject(hero)
    T.raises("invalid 'cobj' in function 'lua_engine_SkeletonAnimation_setTimeScale'", gone.setTimeScale, gone, 1)
    T.everyFunctionRefusesGoneObject("sp.SkeletonAnimation", gone)
    T.everyFunctionRefusesGoneObject("sp.SkeletonRenderer", gone)
end)

-- Animated pieces on the sample's table: a skeleton hand that deals a card
-- over a chip (res/anim/deal.json) and an armature croupier that waves
-- (res/anim/croupier.ExportJson, loaded in the background). Their events
-- go to the log, the first few of each kind. They join whatever scene runs
-- once one does.

local director = cc.Director:getInstance()
local scheduler = director:getScheduler()

local logged = {}
local function logFew(kind, text)
    logged[kind] = (logged[kind] or 0) + 1
    if logged[kind] <= 3 then print("sample: " .. text) end
end

local function addSkeleton(scene)
    if not (sp and sp.SkeletonAnimation) then return end
    local hand = sp.SkeletonAnimation:create("anim/deal.json", "anim/deal.atlas")
    if not hand then
        print("sample: the skeleton did not load")
        return
    end
    hand:registerSpineEventHandler(function(event)
        logFew("complete", "skeleton " .. event.animation .. " loop " .. event.loopCount)
    end, 3)
    hand:registerSpineEventHandler(function(event)
        logFew("event", "skeleton event " .. event.eventData.name .. " (" .. event.eventData.stringValue .. ")")
    end, 5)
    hand:setAnimation(0, "deal", true)
    scene:addChild(hand)
end

local function addArmature(scene)
    if not (ccs and ccs.ArmatureDataManager and ccs.Armature) then return end
    ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync("anim/croupier.ExportJson", function(progress)
        if progress < 1 then return end
        local croupier = ccs.Armature:create("croupier")
        if not croupier then
            print("sample: the armature did not load")
            return
        end
        local animation = croupier:getAnimation()
        animation:setFrameEventCallFunc(function(bone, name)
            logFew("frame", "armature " .. bone:getName() .. " " .. name)
        end)
        animation:play("wave")
        scene:addChild(croupier)
    end)
end

local waiting
waiting = scheduler:scheduleScriptFunc(function()
    local scene = director:getRunningScene()
    if not scene then return end
    scheduler:unscheduleScriptEntry(waiting)
    addSkeleton(scene)
    addArmature(scene)
end, 0, false)

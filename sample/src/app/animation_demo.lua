-- Animated pieces on the main window's table: a skeleton hand that deals a
-- card over a chip (res/anim/deal.json) and an armature croupier that waves
-- (res/anim/croupier.ExportJson, loaded in the background). Their events
-- go to the log, the first few of each kind.

local class = require("app.util.host_class")

local Director = class("cc.Director")
local Skeleton, Armature, ArmatureData = class("sp.SkeletonAnimation"), class("ccs.Armature"),
    class("ccs.ArmatureDataManager")
if not (Director and (Skeleton or Armature)) then
    print("sample: no skeleton or armature classes, nothing animates")
    return
end
local Sub = class("ManagerSubExport")
if Sub and Sub:getInstance() ~= nil then return end

local director = Director:getInstance()
local scheduler = director:getScheduler()

local logged = {}
local function logFew(kind, text)
    logged[kind] = (logged[kind] or 0) + 1
    if logged[kind] <= 3 then print("sample: " .. text) end
end

local function addSkeleton(scene)
    if not Skeleton then return end
    local hand = Skeleton:create("anim/deal.json", "anim/deal.atlas")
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
    if not (Armature and ArmatureData) then return end
    ArmatureData:getInstance():addArmatureFileInfoAsync("anim/croupier.ExportJson", function(progress)
        if progress < 1 then return end
        local croupier = Armature:create("croupier")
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

-- The scene exists from the first frame on.
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    local scene = director:getRunningScene()
    if not scene then return end
    addSkeleton(scene)
    addArmature(scene)
end, 0, false)

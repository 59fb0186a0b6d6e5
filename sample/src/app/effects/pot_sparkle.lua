-- Gold sparkles rise from the pot in the middle of the main window's table:
-- a particle system read from res/particles/sparkle.plist (its texture,
-- spark.png, lies beside it).

local class = require("app.util.host_class")

local Director, Particles = class("cc.Director"), class("cc.ParticleSystemQuad")
if not (Director and Particles) then
    print("sample: no particle systems, no sparkles")
    return
end
local Sub = class("ManagerSubExport")
if Sub and Sub:getInstance() ~= nil then return end

-- The scene exists from the first frame on.
local scheduler = Director:getInstance():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    local scene = Director:getInstance():getRunningScene()
    local sparkle = scene and Particles:create("particles/sparkle.plist")
    if not sparkle then
        print("sample: the sparkles could not be made")
        return
    end
    if sparkle.setPosition then
        sparkle:setPosition(480, 250)
    else
        sparkle:setSourcePosition({x = 480, y = 250})
    end
    scene:addChild(sparkle)
    print("sample: sparkles rise from the pot")
end, 0, false)

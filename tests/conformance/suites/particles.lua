-- The particle systems made in code: the eleven built-in systems (their
-- forms, the values they start with, the explosion that bursts once and
-- leaves) and what the quad system adds (start and stop, paused emission,
-- additive blending, a part of a texture, a sprite frame, a table of
-- settings), with their argument errors and destroyed objects.
local T = ...

local builtIns = {
    {"ParticleFire", 250, true}, {"ParticleFireworks", 1500, false}, {"ParticleSun", 350, true},
    {"ParticleGalaxy", 200, true}, {"ParticleFlower", 250, true}, {"ParticleMeteor", 150, true},
    {"ParticleSpiral", 500, false}, {"ParticleExplosion", 700, false}, {"ParticleSmoke", 200, false},
    {"ParticleSnow", 700, false}, {"ParticleRain", 1000, false},
}

T.test("every built-in system is made with its own count or the one given", function()
    for _, b in ipairs(builtIns) do
        local name, count, additive = b[1], b[2], b[3]
        local class = cc[name]
        local system = class:create()
        T.eq(tolua.type(system), "cc." .. name)
        T.truthy(tolua.iskindof(system, "cc.ParticleSystemQuad"), name .. " is a quad system")
        T.eq(system:getTotalParticles(), count, name .. " count")
        T.truthy(system:getTexture() ~= nil, name .. " has its glow texture")
        T.eq(system:isBlendAdditive(), additive, name .. " blending")
        T.truthy(system:isActive(), name .. " emits")
        local few = class:createWithTotalParticles(12)
        T.eq(tolua.type(few), "cc." .. name)
        T.eq(few:getTotalParticles(), 12)
        T.eq(class:createWithTotalParticles(0), nil, name .. " with no particles")
        T.raises("cc." .. name .. ":createWithTotalParticles has wrong number of arguments: 0, was expecting 1",
                 class.createWithTotalParticles, class)
        T.raisesTypeError("lua_engine_" .. name .. "_createWithTotalParticles", 2, "table", "number",
                          class.createWithTotalParticles, class, {})
        T.raises("cc." .. name .. ":create has wrong number of arguments: 1, was expecting 0", class.create, class, 5)
    end
end)

T.test("the built-in systems start with their classic values", function()
    local winSize = cc.Director:getInstance():getWinSize()
    local boom = cc.ParticleExplosion:create()
    T.near(boom:getDuration(), 0.1, 1e-6)
    T.near(boom:getEmissionRate(), 7000, 0.01)
    T.near(boom:getLife(), 5) T.near(boom:getLifeVar(), 2)
    T.near(boom:getSpeed(), 70) T.near(boom:getSpeedVar(), 40)
    T.near(boom:getAngle(), 90) T.near(boom:getAngleVar(), 360)
    T.near(boom:getStartSize(), 15) T.near(boom:getEndSize(), -1)
    T.fields(boom:getStartColor(), {r = 0.7, g = 0.1, b = 0.2, a = 1}, "explosion start colour", 1e-6)
    T.fields(boom:getEndColorVar(), {r = 0.5, g = 0.5, b = 0.5, a = 0}, "explosion end variance", 1e-6)
    T.falsy(boom:isAutoRemoveOnFinish(), "auto-remove starts off")
    T.fields({x = boom:getPositionX(), y = boom:getPositionY()}, {x = winSize.width / 2, y = winSize.height / 2})

    local fireworks = cc.ParticleFireworks:create()
    T.near(fireworks:getDuration(), -1)
    T.fields(fireworks:getGravity(), {x = 0, y = -90})
    T.near(fireworks:getSpeed(), 180) T.near(fireworks:getLife(), 3.5)
    T.near(fireworks:getEmissionRate(), 1500 / 3.5, 1e-3)

    local galaxy = cc.ParticleGalaxy:create()
    T.near(galaxy:getRadialAccel(), -80) T.near(galaxy:getTangentialAccel(), 80)
    local spiral = cc.ParticleSpiral:create()
    T.near(spiral:getRadialAccel(), -380) T.near(spiral:getTangentialAccel(), 45) T.near(spiral:getLife(), 12)
    local meteor = cc.ParticleMeteor:create()
    T.fields(meteor:getGravity(), {x = -200, y = 200})
    local fire = cc.ParticleFire:create()
    T.fields(fire:getPosVar(), {x = 40, y = 20})
    T.near(fire:getPositionY(), 60)
    local smoke = cc.ParticleSmoke:create()
    T.near(smoke:getPositionY(), 0)
    local snow = cc.ParticleSnow:create()
    T.near(snow:getEmissionRate(), 10) T.near(snow:getAngle(), -90) T.near(snow:getLife(), 45)
    T.near(snow:getPositionY(), winSize.height + 10)
    T.fields(snow:getPosVar(), {x = winSize.width / 2, y = 0})
    local rain = cc.ParticleRain:create()
    T.near(rain:getEmissionRate(), 20) T.fields(rain:getGravity(), {x = 10, y = -10})
    T.fields(rain:getEndColor(), {r = 0.7, g = 0.8, b = 1, a = 0.5}, "rain end colour", 1e-6)
    local sun = cc.ParticleSun:create()
    T.near(sun:getAngleVar(), 360) T.near(sun:getStartSize(), 30)
    local flower = cc.ParticleFlower:create()
    T.near(flower:getRadialAccel(), -60) T.near(flower:getTangentialAccel(), 15)
end)

T.test("an explosion bursts once and, with auto-remove on, leaves its parent by the engine's clock", function()
    local scene = T.runningScene()
    local boom = cc.ParticleExplosion:createWithTotalParticles(60)
    -- Particles outlive the burst by far, so a slow frame cannot hide them.
    boom:setLife(3)
    boom:setLifeVar(0)
    boom:setAutoRemoveOnFinish(true)
    T.truthy(boom:isAutoRemoveOnFinish())
    boom:retain()
    scene:addChild(boom)
    T.waitUntil(function() return not boom:isActive() end, 5, "the burst to end")
    T.eq(boom:getParticleCount(), 60, "all of it at once")
    T.waitUntil(function() return boom:getParent() == nil end, 15, "the explosion to leave")
    T.eq(boom:getParticleCount(), 0)
    boom:release()
    -- Without auto-remove it stays, empty.
    local kept = cc.ParticleExplosion:createWithTotalParticles(10)
    kept:setLife(0.1) kept:setLifeVar(0)
    scene:addChild(kept)
    T.waitUntil(function() return not kept:isActive() and kept:getParticleCount() == 0 end, 5, "the burst to die")
    T.frames(3)
    T.eq(kept:getParent(), scene)
    kept:removeFromParent()
end)

T.test("a system starts and stops, holds its emission and blends additively", function()
    local scene = T.runningScene()
    local system = cc.ParticleSystemQuad:createWithTotalParticles(50)
    system:setLife(10) system:setEmissionRate(200)
    scene:addChild(system)
    T.eq(system:stop(), system)
    T.falsy(system:isActive())
    T.eq(system:start(), system)
    T.truthy(system:isActive())
    T.falsy(system:isPaused())
    T.eq(system:pauseEmissions(), system)
    T.truthy(system:isPaused())
    T.frames(5)
    T.eq(system:getParticleCount(), 0, "no emission while paused")
    system:resumeEmissions()
    T.falsy(system:isPaused())
    T.waitUntil(function() return system:getParticleCount() > 0 end, 5, "the emission to go on")
    T.eq(system:setBlendAdditive(true), system)
    T.truthy(system:isBlendAdditive())
    T.fields(system:getBlendFunc(), {src = 770, dst = 1})
    system:setBlendAdditive(false)
    T.falsy(system:isBlendAdditive())
    T.raisesTypeError("lua_engine_ParticleSystem_setBlendAdditive", 2, "string", "boolean", system.setBlendAdditive,
                      system, "yes")
    T.raises("cc.ParticleSystem:pauseEmissions has wrong number of arguments: 1, was expecting 0",
             system.pauseEmissions, system, 1)
    system:removeFromParent()
end)

T.test("the emitter's values read back as they were set", function()
    local system = cc.ParticleSystemQuad:createWithTotalParticles(5)
    local numbers = {"LifeVar", "AngleVar", "StartSizeVar", "EndSizeVar", "StartSpin", "StartSpinVar", "EndSpin",
                     "EndSpinVar", "Speed", "SpeedVar", "TangentialAccel", "TangentialAccelVar", "RadialAccel",
                     "RadialAccelVar", "StartRadius", "StartRadiusVar", "EndRadius", "EndRadiusVar",
                     "RotatePerSecond", "RotatePerSecondVar"}
    for i, name in ipairs(numbers) do
        system["set" .. name](system, i * 1.5)
        T.near(system["get" .. name](system), i * 1.5, 1e-6, name)
    end
    local colours = {"StartColor", "StartColorVar", "EndColor", "EndColorVar"}
    for i, name in ipairs(colours) do
        local c = {r = 0.1 * i, g = 0.2, b = 0.3, a = 0.4}
        system["set" .. name](system, c)
        T.fields(system["get" .. name](system), c, name, 1e-6)
    end
    system:setGravity(T.p(3, -4)) T.fields(system:getGravity(), {x = 3, y = -4})
    system:setPosVar(T.p(5, 6)) T.fields(system:getPosVar(), {x = 5, y = 6})
    system:setSourcePosition(T.p(7, 8)) T.fields(system:getSourcePosition(), {x = 7, y = 8})
    T.falsy(system:getRotationIsDir())
    system:setRotationIsDir(true)
    T.truthy(system:getRotationIsDir())
    T.raises("cc.ParticleSystem:getSpeed has wrong number of arguments: 1, was expecting 0", system.getSpeed, system, 1)
    T.raisesTypeError("lua_engine_ParticleSystem_setRotationIsDir", 2, "number", "boolean", system.setRotationIsDir,
                      system, 1)
end)

T.test("a system shows a part of a texture or a sprite frame, and belongs to its batch node", function()
    local texture = cc.Director:getInstance():getTextureCache():addImage("maps/tiles.png")
    T.truthy(texture ~= nil, "the fixture's texture")
    local system = cc.ParticleSystemQuad:createWithTotalParticles(5)
    T.eq(system:setTextureWithRect(texture, T.rect(0, 0, 4, 4)), system)
    T.eq(system:getTexture(), texture)
    local frame = cc.SpriteFrame:createWithTexture(texture, T.rect(4, 0, 4, 4))
    T.eq(system:setDisplayFrame(frame), system)
    T.eq(system:getTexture(), texture)
    T.raisesTypeError("lua_engine_ParticleSystemQuad_setDisplayFrame", 2, "string", "cc.SpriteFrame",
                      system.setDisplayFrame, system, "frame")
    T.raises("cc.ParticleSystemQuad:setTextureWithRect has wrong number of arguments: 1, was expecting 2",
             system.setTextureWithRect, system, texture)
    T.eq(system:getBatchNode(), nil)
    local batch = cc.ParticleBatchNode:createWithTexture(texture)
    batch:addChild(system)
    T.eq(system:getBatchNode(), batch)
    -- A table of a list's settings makes a system too.
    local listed = cc.ParticleSystemQuad:create({maxParticles = 7, particleLifespan = 2, emissionRate = 3})
    T.eq(tolua.type(listed), "cc.ParticleSystemQuad")
    T.eq(listed:getTotalParticles(), 7)
    T.near(listed:getEmissionRate(), 3)
end)

T.test("destroyed built-in and quad systems refuse every function", function()
    for _, b in ipairs(builtIns) do
        T.everyFunctionRefusesGoneObject("cc." .. b[1], T.goneObject(function() return cc[b[1]]:create() end))
    end
    T.everyFunctionRefusesGoneObject("cc.ParticleSystemQuad",
        T.goneObject(function() return cc.ParticleSystemQuad:createWithTotalParticles(3) end))
    T.everyFunctionRefusesGoneObject("cc.ParticleSystem",
        T.goneObject(function() return cc.ParticleFire:create() end))
end)

-- The audio engine's functions and the profiles scripts make: their main
-- forms and errors. What the calls answer does not depend on a sound
-- device: files that cannot be read and ids that play nothing.
local T = ...

local engine = ccexp.AudioEngine

T.test("every form of play2d answers an id, -1 for a file that cannot play", function()
    local profile = ccexp.AudioProfile:new()
    for _, case in ipairs({{1, "none.wav"}, {2, "none.wav", true}, {3, "none.wav", false, 0.5},
                           {4, "none.wav", false, 0.5, profile}, {4, "none.wav", false, 0.5, nil}}) do
        T.eq(engine:play2d(unpack(case, 2, case[1] + 1)), -1, case[1] .. " arguments")
    end
    T.raises("ccexp.AudioEngine:play2d has wrong number of arguments: 0, was expecting 1", engine.play2d, engine)
    T.raises("ccexp.AudioEngine:play2d has wrong number of arguments: 5, was expecting 1", engine.play2d, engine,
             "a.wav", false, 1, profile, 5)
    -- The profile argument takes a profile, no other object.
    T.raises("error in function 'lua_engine_AudioEngine_play2d'", engine.play2d, engine, "a.wav", false, 1,
             cc.Node:create())
end)

T.test("ids that play nothing answer the engine's unknowns", function()
    local id = 12345
    T.eq(engine:getState(id), -1)
    T.eq(engine:getDuration(id), -1)
    T.eq(engine:getCurrentTime(id), 0)
    T.falsy(engine:isLoop(id))
    T.eq(engine:getVolume(id), 0)
    T.falsy(engine:setCurrentTime(id, 1))
    T.eq(engine:getProfile(id), nil)
    -- Functions without a result leave nothing on the stack.
    T.eq(select("#", engine:setLoop(id, true)), 0)
    T.eq(select("#", engine:setVolume(id, 0.5)), 0)
    engine:pause(id)
    engine:resume(id)
    engine:stop(id)
    engine:pauseAll()
    engine:resumeAll()
    engine:stopAll()
    engine:uncache("none.wav")
    engine:uncacheAll()
    T.eq(engine:getPlayingAudioCount(), 0)
end)

T.test("the instance limit and the profiles", function()
    local before = engine:getMaxAudioInstance()
    T.truthy(engine:setMaxAudioInstance(8))
    T.eq(engine:getMaxAudioInstance(), 8)
    T.falsy(engine:setMaxAudioInstance(0), "no limit below one")
    T.eq(engine:getMaxAudioInstance(), 8)
    engine:setMaxAudioInstance(before)

    local default = engine:getDefaultProfile()
    T.eq(tolua.type(default), "ccexp.AudioProfile")
    T.eq(engine:getDefaultProfile(), default, "one userdata for the engine's profile")
    local profile = ccexp.AudioProfile:new()
    T.eq(tolua.type(profile), "ccexp.AudioProfile")
    profile.name = "chips"
    profile.maxInstances = 2
    profile.minDelay = 0.5
    T.eq(profile.name, "chips")
    T.eq(profile.maxInstances, 2)
    T.eq(profile.minDelay, 0.5)
    T.eq(engine:getProfile("chips"), nil, "a profile is known once a sound played with it")
    T.eq(engine:getProfile("12345"), nil, "a numeric string is a name")
end)

T.test("the older interface: music and effects", function()
    local audio = cc.SimpleAudioEngine:getInstance()
    T.eq(audio, cc.SimpleAudioEngine:getInstance())
    T.eq(tolua.type(audio), "cc.SimpleAudioEngine")
    audio:setMusicVolume(0.5)
    T.near(audio:getMusicVolume(), 0.5)
    audio:setBackgroundMusicVolume(2)
    T.near(audio:getBackgroundMusicVolume(), 1, 1e-6, "at most 1")
    audio:setEffectsVolume(0.25)
    T.near(audio:getEffectsVolume(), 0.25)
    T.eq(audio:isMusicPlaying(), false)
    T.eq(audio:willPlayMusic(), false)
    audio:playMusic("no-such-music.wav", true)
    T.eq(audio:isMusicPlaying(), false, "a file that cannot play")
    T.eq(audio:playEffect("no-such-effect.wav"), -1)
    T.eq(audio:playEffect("no-such-effect.wav", false, 1, 0, 0.5), -1)
    audio:pauseMusic() audio:resumeMusic() audio:rewindMusic() audio:stopMusic() audio:stopMusic(true)
    audio:pauseAllEffects() audio:resumeAllEffects() audio:stopAllEffects()
    audio:pauseEffect(5) audio:resumeEffect(5) audio:stopEffect(5)
    audio:preloadEffect("no-such-effect.wav") audio:unloadEffect("no-such-effect.wav")
    T.raises("error in function 'lua_engine_SimpleAudioEngine_playEffect'", audio.playEffect, audio, {})
    T.raises("cc.SimpleAudioEngine:setEffectsVolume has wrong number of arguments: 0, was expecting 1",
             audio.setEffectsVolume, audio)
    T.raises("error in function 'lua_engine_SimpleAudioEngine_playMusic'", audio.playMusic, audio, "a", "loop")
    audio:setEffectsVolume(1)
    audio:setMusicVolume(1)
end)

T.test("a disabled engine plays nothing until it is enabled again", function()
    T.truthy(engine:isEnabled())
    T.eq(engine:setEnabled(false), nil, "a class function answers nothing")
    T.falsy(engine:isEnabled())
    T.eq(engine:play2d("none.wav"), -1)
    T.eq(engine:getPlayingAudioCount(), 0)
    engine:setEnabled(true)
    T.truthy(engine:isEnabled())
    T.raises("error in function 'lua_engine_AudioEngine_setEnabled'", engine.setEnabled, engine, "off")
    T.raises("ccexp.AudioEngine:isEnabled has wrong number of arguments: 1, was expecting 0", engine.isEnabled, engine,
             1)
end)

T.test("argument errors name the function and the argument", function()
    local cases = {
        {"setVolume", {1, {}}, "argument #3 is 'table'; 'number' expected"},
        {"setLoop", {"one", true}, "argument #2 is 'string'; 'number' expected"},
        {"getState", {{}}, "argument #2 is 'table'; 'number' expected"},
        {"uncache", {{}}, "argument #2 is 'table'; 'string' expected"},
        {"getProfile", {{}}, "argument #2 is 'table'; 'string' expected"},
        {"preload", {{}}, "argument #2 is 'table'; 'string' expected"},
        {"preload", {"a.wav", "not a function"}, "argument #3 is 'string'"},
    }
    for _, case in ipairs(cases) do
        local name, args, text = case[1], case[2], case[3]
        local message = T.raises("error in function 'lua_engine_AudioEngine_" .. name .. "'.", engine[name], engine,
                                 unpack(args))
        T.truthy(string.find(message, text, 1, true), name .. ": " .. message)
    end
    T.raises("ccexp.AudioEngine:getVolume has wrong number of arguments: 0, was expecting 1", engine.getVolume, engine)
    T.raises("ccexp.AudioEngine:stopAll has wrong number of arguments: 1, was expecting 0", engine.stopAll, engine, 1)
    T.raises("ccexp.AudioEngine:preload has wrong number of arguments: 3, was expecting 1", engine.preload, engine,
             "a.wav", print, 1)
    -- A function called with a dot instead of a colon.
    T.raises("error in function 'lua_engine_AudioEngine_getState'", engine.getState, 1)
    T.raises("error in function 'lua_engine_AudioEngine_getProfile'", engine.getProfile, "chips")
end)

T.test("a profile the collector freed refuses its fields", function()
    local profile = ccexp.AudioProfile:new()
    profile[".collector"](profile)
    T.raises("invalid 'self'", function() return profile.name end)
    T.raises("invalid 'self'", function() profile.maxInstances = 3 end)
    T.eq(engine:play2d("none.wav", false, 1, profile), -1)
end)

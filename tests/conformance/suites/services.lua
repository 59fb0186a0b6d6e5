-- The application, the view, the console, the texture cache and frame
-- animations with their cache, progress timers and sprite flips.
local T = ...
local p = T.p

T.test("the application tells its platform and language and opens addresses", function()
    local app = cc.Application:getInstance()
    T.eq(tolua.type(app), "cc.Application")
    T.eq(app:getTargetPlatform(), 0, "the desktop client's platform")
    T.eq(app:getCurrentLanguage(), 4, "German from LANG=de_DE.UTF-8")
    T.eq(app:getCurrentLanguageCode(), "de")
    T.eq(app:isIOS64bit(), false)
    T.truthy(app:openURL("https://example.org/lobby?a=1&b=2"), "a web address")
    T.truthy(app:openURL("mailto:support@example.org"))
    T.falsy(app:openURL("file:///etc/passwd"), "no local files")
    T.falsy(app:openURL("--help"), "no options for the opener")
    T.falsy(app:openURL("javascript:alert(1)"))
    local opened = os.getenv("CONFORMANCE_OPENED")
    T.waitUntil(function()
        local f = io.open(opened)
        local text = f and f:read("*a") or ""
        if f then f:close() end
        return select(2, string.gsub(text, "\n", "")) >= 2
    end, 5, "the opener to run twice")
    -- The two openers run side by side: their lines come in either order.
    local lines = {}
    for line in io.open(opened):lines() do lines[#lines + 1] = line end
    table.sort(lines)
    T.eq(table.concat(lines, " "), "https://example.org/lobby?a=1&b=2 mailto:support@example.org")
    T.raises("error in function 'lua_engine_Application_openURL'", app.openURL, app, {})
end)

T.test("the view's frame and design resolution", function()
    local view = cc.Director:getInstance():getOpenGLView()
    local frame = view:getFrameSize()
    T.truthy(frame.width > 0 and frame.height > 0)
    T.eq(view:isOpenGLReady(), true)
    view:setDesignResolutionSize(frame.width / 2, frame.height / 2, 2)
    T.fields(view:getDesignResolutionSize(), {width = frame.width / 2, height = frame.height / 2})
    T.eq(view:getResolutionPolicy(), 2)
    T.fields(cc.Director:getInstance():getWinSize(), {width = frame.width / 2, height = frame.height / 2},
             "the director's size follows")
    T.eq(#view:getAllTouches(), 0)
    view:setDesignResolutionSize(frame.width, frame.height, 2)
    T.raises("cc.GLView:setDesignResolutionSize has wrong number of arguments: 2, was expecting 3",
             view.setDesignResolutionSize, view, 1, 2)
end)

T.test("the application's version, and the view's cursor and pixels", function()
    local app = cc.Application:getInstance()
    T.eq(app:getVersion(), tostring(WIN32_EXE_VERSION_CODE), "the version the launch tells the scripts")
    local view = cc.Director:getInstance():getOpenGLView()
    T.eq(view:setCursorVisible(false), view)
    view:setCursorVisible(true)
    T.falsy(view:isRetinaDisplay())
    T.eq(view:getRetinaFactor(), 1)
    T.falsy(view:windowShouldClose())
    T.raises("error in function 'lua_engine_GLView_setCursorVisible'", view.setCursorVisible, view, "hidden")
    T.raises("cc.Application:getVersion has wrong number of arguments: 1, was expecting 0", app.getVersion, app, 1)
end)

T.test("animations from a dictionary, in both formats", function()
    local frames = cc.SpriteFrameCache:getInstance()
    frames:addSpriteFrame(cc.SpriteFrame:create("maps/tiles.png", T.rect(0, 0, 16, 16)), "dict_a.png")
    frames:addSpriteFrame(cc.SpriteFrame:create("maps/tiles.png", T.rect(16, 0, 16, 16)), "dict_b.png")
    local cache = cc.AnimationCache:getInstance()
    cache:addAnimationsWithDictionary({animations = {shuffle = {frames = {"dict_a.png", "dict_b.png"}, delay = 0.25}}},
                                      "table.plist")
    local shuffle = cache:getAnimation("shuffle")
    T.eq(#shuffle:getFrames(), 2)
    T.eq(shuffle:getDelayPerUnit(), 0.25)
    cache:addAnimationsWithDictionary({
        properties = {format = 2},
        animations = {deal = {delayPerUnit = 0.1, loops = 3,
                              frames = {{spriteframe = "dict_b.png", delayUnits = 2, notification = {card = 1}},
                                        {spriteframe = "dict_a.png", delayUnits = 1}}}},
    }, "table.plist")
    local deal = cache:getAnimationByName("deal")
    T.eq(#deal:getFrames(), 2)
    T.eq(deal:getLoops(), 3)
    T.eq(deal:getTotalDelayUnits(), 3)
    T.eq(deal:getFrames()[1]:getUserInfo().card, 1)
    cache:removeAnimationByName("deal")
    T.eq(cache:getAnimation("deal"), nil)
    cache:addAnimationsWithDictionary({}, "empty.plist")  -- nothing to add: logged
    cache:removeAnimation("shuffle")
    T.raises("error in function 'lua_engine_AnimationCache_addAnimationsWithDictionary'",
             cache.addAnimationsWithDictionary, cache, "animations", "x.plist")
end)

-- The command is added while the suite loads: the hand-written binding
-- keeps the Lua state it was called on for the handler's arguments, which
-- must not be a test's coroutine.
local console = cc.Director:getInstance():getConsole()
local got
console:addCommand({name = "seat", help = "shows a seat"}, function(fd, args)
    got = args
    console:send(fd, "seat " .. args .. " is free\n")
end)

T.test("a console command typed by a client runs its script handler", function()
    T.eq(tolua.type(console), "cc.Console")
    T.truthy(console:listenOnTCP(0))
    local port = console:getListeningPort()
    T.truthy(port > 0)
    local socket = require("socket")
    local client = assert(socket.tcp())
    client:settimeout(2)
    assert(client:connect("127.0.0.1", port))
    client:send("seat 4\n")
    client:settimeout(0)
    local reply = ""
    T.waitUntil(function()
        local data, err, partial = client:receive("*l")
        reply = reply .. (data or partial or "")
        return data ~= nil
    end, 5, "the console's reply")
    T.eq(got, "4")
    T.eq(reply, "seat 4 is free")
    client:send("help\n")
    local help = ""
    T.waitUntil(function()
        local data, err, partial = client:receive("*l")
        help = help .. (data or partial or "")
        return data ~= nil
    end, 5, "the help text")
    T.eq(help, "seat\tshows a seat")
    client:close()
    console:stop()
    T.eq(console:getListeningPort(), 0)
end)

T.test("textures come from the cache", function()
    local cache = cc.Director:getInstance():getTextureCache()
    local texture = cache:addImage("maps/tiles.png")
    T.eq(tolua.type(texture), "cc.Texture2D")
    T.eq(texture:getPixelsWide(), 32)
    T.eq(texture:getPixelsHigh(), 16)
    T.fields(texture:getContentSize(), {width = 32, height = 16})
    T.eq(cache:addImage("maps/tiles.png"), texture, "one texture per file")
    T.eq(cache:getTextureForKey("maps/tiles.png"), texture)
    T.eq(cache:addImage("maps/missing.png"), nil)
    cache:removeTextureForKey("maps/tiles.png")
    T.eq(cache:getTextureForKey("maps/tiles.png"), nil)
end)

T.test("a frame animation plays on a sprite, then from the cache", function()
    local sprite = cc.Sprite:create("maps/tiles.png", T.rect(0, 0, 16, 16))
    local animation = cc.Animation:create()
    T.truthy(animation:addSpriteFrameWithFile("maps/tiles.png"))
    animation:addSpriteFrameWithTexture(sprite:getTexture(), T.rect(16, 0, 16, 16))
    animation:setDelayPerUnit(0.5)
    T.eq(#animation:getFrames(), 2)
    T.eq(animation:getTotalDelayUnits(), 2)
    T.near(animation:getDuration(), 1)
    local animate = cc.Animate:create(animation)
    T.near(animate:getDuration(), 1)
    animate:startWithTarget(sprite)
    animate:step(0)
    T.fields(sprite:getTextureRect(), {x = 0, y = 0, width = 32, height = 16}, "the first frame")
    for _ = 1, 31 do animate:step(1 / 60) end
    T.fields(sprite:getTextureRect(), {x = 16, y = 0, width = 16, height = 16}, "the second frame")
    T.eq(animate:getCurrentFrameIndex(), 1)
    local twice = animation:clone()
    twice:setLoops(2)
    T.near(cc.Animate:create(twice):getDuration(), 2)
    local cache = cc.AnimationCache:getInstance()
    cache:addAnimation(animation, "blink")
    T.eq(cache:getAnimation("blink"), animation)
    T.eq(tolua.type(cc.Animate:create(cache:getAnimation("blink")):reverse()), "cc.Animate")
    cache:removeAnimation("blink")
    T.eq(cache:getAnimation("blink"), nil)
    T.eq(cc.Animate:create(cc.Animation:create()), nil, "no animation without frames")
end)

T.test("progress timers and their actions", function()
    local timer = cc.ProgressTimer:create(cc.Sprite:create("maps/tiles.png"))
    T.eq(tolua.type(timer), "cc.ProgressTimer")
    T.eq(timer:getType(), 0, "radial")
    timer:setType(1)
    timer:setMidpoint(p(0, 0.5))
    timer:setBarChangeRate(p(1, 0))
    T.fields(timer:getMidpoint(), {x = 0, y = 0.5})
    local to = cc.ProgressTo:create(1, 80)
    to:startWithTarget(timer)
    for _ = 1, 60 do to:step(1 / 60) end
    T.near(timer:getPercentage(), 80)
    local fromTo = cc.ProgressFromTo:create(1, 10, 60)
    fromTo:startWithTarget(timer)
    fromTo:update(0.5)
    T.near(timer:getPercentage(), 35)
    timer:setPercentage(150)
    T.eq(timer:getPercentage(), 100, "clamped")
    T.eq(tolua.type(fromTo:reverse()), "cc.ProgressFromTo")
    T.raises("error in function 'lua_engine_ProgressTimer_create'", cc.ProgressTimer.create, cc.ProgressTimer,
             cc.Node:create())
end)

T.test("sprite flips", function()
    local sprite = cc.Sprite:create("maps/tiles.png")
    local flip = cc.FlipX:create(true)
    flip:startWithTarget(sprite)
    flip:step(0)
    T.truthy(sprite:isFlippedX())
    local back = flip:reverse()
    back:startWithTarget(sprite)
    back:step(0)
    T.falsy(sprite:isFlippedX())
    local flipY = cc.FlipY:create(true)
    flipY:startWithTarget(sprite)
    flipY:step(0)
    T.truthy(sprite:isFlippedY())
end)

T.test("destroyed objects refuse every function", function()
    T.everyFunctionRefusesGoneObject("cc.Animation", T.goneObject(function() return cc.Animation:create() end))
    T.everyFunctionRefusesGoneObject("cc.ProgressTimer",
        T.goneObject(function() return cc.ProgressTimer:create(cc.Sprite:create()) end))
    T.everyFunctionRefusesGoneObject("cc.Sprite", T.goneObject(function() return cc.Sprite:create() end))
    T.everyFunctionRefusesGoneObject("cc.Label", T.goneObject(function() return cc.Label:create() end))
end)

T.test("wrong arguments never end the program", function()
    T.everyFunctionSurvivesWrongArguments("cc.Application", cc.Application:getInstance())
    T.everyFunctionSurvivesWrongArguments("cc.GLView", cc.Director:getInstance():getOpenGLView(),
                                          {setFrameSize = true, setFrameZoomFactor = true,
                                           setDesignResolutionSize = true, setViewPortInPoints = true})
    cc.Director:getInstance():getOpenGLView():setCursorVisible(true)
    T.everyFunctionSurvivesWrongArguments("cc.Animation", cc.Animation:create())
    T.everyFunctionSurvivesWrongArguments("cc.ProgressTimer", cc.ProgressTimer:create(cc.Sprite:create()))
    T.everyFunctionSurvivesWrongArguments("cc.Sprite", cc.Sprite:create())
    T.everyFunctionSurvivesWrongArguments("cc.Label", cc.Label:create())
    T.everyFunctionSurvivesWrongArguments("cc.TextureCache", cc.Director:getInstance():getTextureCache(),
                                          {removeAllTextures = true})
end)

T.test("each family of hand-written functions names a wrong call with its own text", function()
    local node = cc.Node:create()
    local request = cc.HTTPRequest:createWithUrl(function() end, "http://127.0.0.1:1/", 0)
    local vector = cc.NVGDrawNode:create()
    local cache = cc.Director:getInstance():getTextureCache()
    local cases = {
        {"the extras' classes", cc.Crypto.encodeBase64, {{}, "x"},
         "error in function 'encodeBase64'.\n     argument #1 is 'table'; 'Crypto' expected.\n"},
        {"HTTP requests", request.setTimeout, {request, {}},
         "error in function 'setTimeout'.\n     argument #2 is 'table'; 'number' expected.\n"},
        {"filters", cc.GrayFilter.create, {{}},
         "error in function 'lua_engine_extension_filter_GrayFilter_create'.\n" ..
         "     argument #1 is 'table'; 'cc.GrayFilter' expected.\n"},
        {"the vector node", vector.clear, {vector, 1},
         "cc.NVGDrawNode:clear has wrong number of arguments: 1, was expecting 0 \n"},
        {"script components", cc.ComponentLua.create, {cc.ComponentLua},
         "cc.ComponentLua:create has wrong number of arguments: 0, was expecting 1\n "},
        {"LuaExtand", LuaExtand.selectFile, {LuaExtand},
         "LuaExtand:selectFile has wrong number of arguments: 0, was expecting 1\n "},
        {"shader programs", cc.GLProgram.create, {cc.GLProgram, "a.vsh"},
         "cc.GLProgram:create wrong number of arguments: 1, was expecting 2\n"},
        {"the texture cache's loads", cache.addImageAsync, {cache, "a.png"},
         "cc.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, was expecting 2\n"},
        {"the node's position reader", node.getPosition, {node, 1, 2, 3},
         "cc.Node:getPosition function in Node has wrong number of arguments: 3, was expecting 0\n"},
    }
    for _, case in ipairs(cases) do
        local family, fn, args, text = case[1], case[2], case[3], case[4]
        T.eq(T.raises(text, fn, unpack(args)), text, family)
    end
end)

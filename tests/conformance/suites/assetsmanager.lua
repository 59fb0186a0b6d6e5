-- The updaters a game tree checks its version with: cc.AssetsManager (one
-- package), cc.AssetsManagerEx with its manifests, and the events it sends.
-- update/project.manifest is version 1.0.3 with the search path "extra".
-- Nothing here reaches a server.
local T = ...

local function writable() return cc.FileUtils:getInstance():getWritablePath() end

T.test("a package updater keeps its addresses, folder and timeout", function()
    local manager = cc.AssetsManager:create()
    T.eq(tolua.type(manager), "cc.AssetsManager")
    T.eq(select("#", manager:setPackageUrl("http://127.0.0.1:9/pkg.zip")), 0, "setters answer nothing")
    T.eq(manager:getPackageUrl(), "http://127.0.0.1:9/pkg.zip")
    manager:setVersionFileUrl("http://127.0.0.1:9/version")
    T.eq(manager:getVersionFileUrl(), "http://127.0.0.1:9/version")
    manager:setStoragePath("package")
    T.eq(manager:getStoragePath(), writable() .. "package/", "relative folders lie below the writable path")
    T.eq(manager:getConnectionTimeout(), 0)
    manager:setConnectionTimeout(7)
    T.eq(manager:getConnectionTimeout(), 7)
    T.eq(manager:getVersion(), "", "no version downloaded yet")
    T.eq(select("#", manager:deleteVersion()), 0)

    local full = cc.AssetsManager:create("http://127.0.0.1:9/p.zip", "http://127.0.0.1:9/v", "full")
    T.eq(full:getPackageUrl(), "http://127.0.0.1:9/p.zip")
    T.eq(full:getVersionFileUrl(), "http://127.0.0.1:9/v")
    T.eq(full:getStoragePath(), writable() .. "full/")
end)

T.test("a manifest updater reads its bundled manifest", function()
    local manager = cc.AssetsManagerEx:create("update/project.manifest", "manifested")
    T.eq(tolua.type(manager), "cc.AssetsManagerEx")
    T.eq(manager:getStoragePath(), writable() .. "manifested/")
    T.eq(manager:getState(), 0, "unchecked")
    local manifest = manager:getLocalManifest()
    T.eq(tolua.type(manifest), "cc.Manifest")
    T.truthy(manifest:isLoaded())
    T.eq(manifest:getVersion(), "1.0.3")
    T.eq(manifest:getPackageUrl(), "http://127.0.0.1:9/files/")
    T.eq(manifest:getManifestFileUrl(), "http://127.0.0.1:9/project.manifest")
    T.eq(manifest:getVersionFileUrl(), "http://127.0.0.1:9/version.manifest")
    local paths = manifest:getSearchPaths()
    T.eq(#paths, 1)
    T.eq(paths[1], "extra")
    T.falsy(manager:getRemoteManifest() and manager:getRemoteManifest():isLoaded(), "nothing downloaded")
end)

-- The manager and its listener are made while the suite loads; each test
-- runs in a coroutine of its own.
local unmanifested = cc.AssetsManagerEx:create("update/missing.manifest", "unmanifested")
unmanifested:retain()
local heard, kept = {}, nil
local unmanifestedListener = cc.EventListenerAssetsManagerEx:create(unmanifested, function(event)
    kept = event
    heard[#heard + 1] = {
        type = tolua.type(event),
        code = event:getEventCode(),
        manager = event:getAssetsManagerEx(),
        message = event:getMessage(),
        asset = event:getAssetId(),
        percent = event:getPercent(),
        percentByFile = event:getPercentByFile(),
        curle = event:getCURLECode(),
        curlm = event:getCURLMCode(),
    }
end)
unmanifestedListener:retain()

T.test("a manager without a manifest tells its listener", function()
    T.falsy(unmanifested:getLocalManifest():isLoaded())
    local dispatcher = cc.Director:getInstance():getEventDispatcher()
    dispatcher:addEventListenerWithFixedPriority(unmanifestedListener, 1)
    T.eq(select("#", unmanifested:checkUpdate()), 0)
    dispatcher:removeEventListener(unmanifestedListener)
    T.eq(#heard, 1, "one event, while checkUpdate runs")
    local event = heard[1]
    T.eq(event.type, "cc.EventAssetsManagerEx")
    T.eq(event.code, 0, "no local manifest")
    T.eq(event.manager, unmanifested)
    T.eq(type(event.message), "string")
    T.eq(event.asset, "")
    T.eq(event.percent, 0)
    T.eq(event.percentByFile, 0)
    T.eq(event.curle, 0)
    T.eq(event.curlm, 0)
    -- The event lives as long as its dispatch.
    T.truthy(tolua.isnull(kept), "the event outlived its dispatch")
    T.raises("invalid 'cobj' in function 'lua_engine_EventAssetsManagerEx_getEventCode'", kept.getEventCode, kept)
    T.everyFunctionRefusesGoneObject("cc.EventAssetsManagerEx", kept)
end)

T.test("a listener made inside a test's coroutine hears its manager", function()
    local codes = {}
    local listener = cc.EventListenerAssetsManagerEx:create(unmanifested, function(event)
        codes[#codes + 1] = event:getEventCode()
    end)
    local dispatcher = cc.Director:getInstance():getEventDispatcher()
    dispatcher:addEventListenerWithFixedPriority(listener, 1)
    unmanifested:checkUpdate()
    dispatcher:removeEventListener(listener)
    T.eq(#codes, 1, "one event, while checkUpdate runs")
    T.eq(codes[1], 0, "no local manifest")
end)

T.test("wrong arguments name the function and the argument", function()
    local manager = cc.AssetsManager:create()
    local ex = cc.AssetsManagerEx:create("update/project.manifest", "manifested")
    local types = {
        {"lua_engine_AssetsManager_setConnectionTimeout", 2, "table", "number", manager.setConnectionTimeout,
         manager, {}},
        {"lua_engine_AssetsManager_setPackageUrl", 2, "table", "string", manager.setPackageUrl, manager, {}},
        {"lua_engine_AssetsManager_create", 4, "boolean", "string", cc.AssetsManager.create, cc.AssetsManager, "a",
         "b", true},
        {"lua_engine_AssetsManagerEx_create", 3, "table", "string", cc.AssetsManagerEx.create, cc.AssetsManagerEx,
         "a", {}},
        {"lua_engine_AssetsManagerEx_update", 1, "cc.Node", "cc.AssetsManagerEx", cc.AssetsManagerEx.update,
         cc.Node:create()},
    }
    for _, case in ipairs(types) do T.raisesTypeError(unpack(case)) end
    T.raises("cc.AssetsManager:setStoragePath has wrong number of arguments: 0, was expecting 1",
             manager.setStoragePath, manager)
    T.raises("cc.AssetsManagerEx:create has wrong number of arguments: 1, was expecting 2", cc.AssetsManagerEx.create,
             cc.AssetsManagerEx, "a")
    T.raises("cc.Manifest:getVersion has wrong number of arguments: 1, was expecting 0",
             ex:getLocalManifest().getVersion, ex:getLocalManifest(), 1)
end)

T.test("destroyed updaters and manifests refuse every function", function()
    local gone = T.goneObject(function() return cc.AssetsManager:create() end)
    T.raises("invalid 'cobj' in function 'lua_engine_AssetsManager_getPackageUrl'", gone.getPackageUrl, gone)
    T.everyFunctionRefusesGoneObject("cc.AssetsManager", gone)
    T.everyFunctionRefusesGoneObject("cc.AssetsManagerEx",
        T.goneObject(function() return cc.AssetsManagerEx:create("update/project.manifest", "manifested") end))
    T.everyFunctionRefusesGoneObject("cc.Manifest", T.goneObject(function()
        return cc.AssetsManagerEx:create("update/project.manifest", "manifested"):getLocalManifest()
    end))
end)

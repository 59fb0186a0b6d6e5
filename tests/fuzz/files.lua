-- The file fuzzer's loaders: for each format, what a game tree does with
-- such a file through the script API (load it, show it for a few frames,
-- play it, read values from it), then what it does to let it go. Each
-- loader runs in pcall; a Lua error is an answer, not a finding.
--
-- Called by the host with (fuzzfiles); returns the table of loaders, each
-- loader(path, folder) with the case's file and the folder it lies in
-- (beside its companions).
local host = ...

local director = cc.Director:getInstance()

-- Shows `node` in the running scene for `frames` frames (3 by default).
local function show(node, frames)
  if not node then return end
  local scene = director:getRunningScene()
  scene:addChild(node)
  for _ = 1, frames or 3 do host.step() end
  node:removeFromParent()
end

-- The first few string keys of a table, in a fixed order.
local function someKeys(t, most)
  local keys = {}
  if type(t) ~= "table" then return keys end
  for key in pairs(t) do
    if type(key) == "string" then keys[#keys + 1] = key end
  end
  table.sort(keys)
  while #keys > most do table.remove(keys) end
  return keys
end

local loaders = {}

function loaders.image(path)
  show(cc.Sprite:create(path))
end

function loaders.sprite_frames(path)
  local cache = cc.SpriteFrameCache:getInstance()
  cache:addSpriteFrames(path)
  local map = cc.FileUtils:getInstance():getValueMapFromFile(path)
  for _, name in ipairs(someKeys(type(map) == "table" and map.frames, 4)) do
    show(cc.Sprite:createWithSpriteFrameName(name), 1)
  end
  cc.FileUtils:getInstance():getValueVectorFromFile(path)
  cache:removeSpriteFrames()
end

function loaders.particles(path)
  show(cc.ParticleSystemQuad:create(path), 6)
end

local function showSkeleton(json, atlas, binary)
  local skeleton = binary and sp.SkeletonAnimation:createWithBinaryFile(json, atlas) or
                   sp.SkeletonAnimation:create(json, atlas)
  if not skeleton then return end
  skeleton:registerSpineEventHandler(function() end, 5)
  pcall(skeleton.setAnimation, skeleton, 0, "deal", true)
  show(skeleton, 6)
end

function loaders.skeleton(path, folder)
  showSkeleton(path, folder .. "/deal.atlas")
end

function loaders.skeleton_atlas(path, folder)
  showSkeleton(folder .. "/deal.json", path)
end

function loaders.skeleton_binary(path, folder)
  showSkeleton(path, folder .. "/deal.atlas", true)
end

function loaders.armature(path)
  local manager = ccs.ArmatureDataManager:getInstance()
  manager:addArmatureFileInfo(path)
  for _, name in ipairs({"croupier", "picture"}) do
    local armature = ccs.Armature:create(name)
    if armature then
      local animation = armature:getAnimation()
      animation:setMovementEventCallFunc(function() end)
      animation:setFrameEventCallFunc(function() end)
      pcall(animation.playWithIndex, animation, 0)
      show(armature, 6)
    end
  end
  manager:removeArmatureFileInfo(path)
end

function loaders.studio(path)
  local node = cc.CSLoader:createNode(path, function() end)
  local timeline = cc.CSLoader:createTimeline(path)
  if node and timeline then
    timeline:setFrameEventCallFunc(function() end)
    timeline:setLastFrameCallFunc(function() end)
    node:runAction(timeline)
    pcall(timeline.gotoFrameAndPlay, timeline, 0, true)
  end
  show(node, 6)
end

function loaders.tile_map(path)
  local map = cc.TMXTiledMap:create(path)
  if not map then return end
  local layer = map:getLayer("floor")
  if layer then
    for x = 0, 4 do layer:getTileGIDAt({x = x, y = x % 3}, 0) end
    pcall(layer.setTileGID, layer, 2, {x = 1, y = 1})
  end
  local group = map:getObjectGroup("seats")
  if group then group:getObjects() end
  map:getProperties()
  show(map)
end

function loaders.bitmap_font(path)
  show(cc.Label:createWithBMFont(path, "Hello lo\nHe"))
end

function loaders.font(path)
  show(cc.Label:createWithTTF("Hello, 123 ÄÖ €", path, 18), 2)
  show(cc.Label:createWithTTF({fontFilePath = path, fontSize = 12, outlineSize = 1}, "Ag"), 1)
end

function loaders.sound(path)
  local engine = ccexp.AudioEngine
  local done = false
  engine:preload(path, function() done = true end)
  for _ = 1, 200 do
    if done then break end
    host.step()
    host.wait(0.005)
  end
  local id = engine:play2d(path, false, 0.5)
  for _ = 1, 3 do host.step() end
  if id and id >= 0 then engine:getDuration(id) engine:setCurrentTime(id, 0.01) end
  engine:stopAll()
  engine:uncache(path)
end

function loaders.user_default()
  local store = cc.UserDefault:getInstance()
  for _, key in ipairs({"name", "seat", "volume", "sound", "big", "blob", "key"}) do
    store:getStringForKey(key, "")
    store:getIntegerForKey(key, 0)
    store:getDoubleForKey(key, 0)
    store:getBoolForKey(key, false)
    store:getDataForKey(key, "")
  end
  store:setStringForKey("fuzz", "written")
  store:flush()
end

function loaders.config(path)
  host.readConfig(path)
end

function loaders.language_data(path)
  host.readLanguageData(path)
end

function loaders.manifest(path, folder)
  local manager = cc.AssetsManagerEx:create(path, folder .. "/storage")
  if not manager then return end
  local manifest = manager:getLocalManifest()
  if manifest then
    manifest:getVersion()
    manifest:getPackageUrl()
    manifest:getSearchPaths()
    manifest:isLoaded()
  end
  manager:getState()
end

function loaders.script_archive(path, folder)
  cc.LuaLoadChunksFromZIP(path)
  require("lfs").mkdir(folder .. "/unpacked")
  LuaExtand:uncompressDir(path, folder .. "/unpacked/")
end

-- After each case: nothing the case made stays in the caches.
function loaders.cleanup()
  cc.SpriteFrameCache:getInstance():removeSpriteFrames()
  host.step()
  director:getTextureCache():removeUnusedTextures()
end

return loaders

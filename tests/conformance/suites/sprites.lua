-- Sprites, their frames and the frame cache, batch nodes and labels: what
-- a game tree builds its tables, cards and chips from.
local T = ...
local p = T.p

-- A sheet of two frames on maps/tiles.png (32x16): the left and the right
-- square, the right one trimmed from a 20x20 original.
local SHEET = [[<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>card_left.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{16,16}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{16,16}</string>
    </dict>
    <key>card_right.png</key>
    <dict>
      <key>frame</key><string>{{16,0},{16,16}}</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{20,20}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>tiles.png</string>
  </dict>
</dict>
</plist>
]]

local function files() return cc.FileUtils:getInstance() end
local function frames() return cc.SpriteFrameCache:getInstance() end

local function sheetPath()
    local path = files():getWritablePath() .. "cards.plist"
    if not files():isFileExist(path) then T.truthy(files():writeStringToFile(SHEET, path)) end
    return path
end

T.test("a sprite from a file, a part of it and a texture", function()
    local sprite = cc.Sprite:create("maps/tiles.png")
    T.eq(tolua.type(sprite), "cc.Sprite")
    T.fields(sprite:getContentSize(), {width = 32, height = 16})
    T.fields(sprite:getTextureRect(), {x = 0, y = 0, width = 32, height = 16})
    local part = cc.Sprite:create("maps/tiles.png", T.rect(16, 0, 16, 16))
    T.fields(part:getContentSize(), {width = 16, height = 16})
    local texture = sprite:getTexture()
    T.eq(tolua.type(texture), "cc.Texture2D")
    local again = cc.Sprite:createWithTexture(texture, T.rect(0, 0, 8, 8))
    T.eq(again:getTexture(), texture, "one texture for both")
    T.fields(again:getContentSize(), {width = 8, height = 8})
    again:setTextureRect(T.rect(4, 4, 12, 6))
    T.fields(again:getTextureRect(), {x = 4, y = 4, width = 12, height = 6})
    T.fields(again:getContentSize(), {width = 12, height = 6}, "the size follows the rectangle")
    again:setTexture("maps/green.png")
    T.eq(again:getTexture():getPixelsWide(), 16)
    T.eq(cc.Sprite:create("maps/missing.png"), nil, "no sprite of a missing file")
    T.raises("error in function 'lua_engine_Sprite_setTextureRect'", again.setTextureRect, again, "wide")
    T.raises("error in function 'lua_engine_Sprite_createWithTexture'", cc.Sprite.createWithTexture, cc.Sprite,
             cc.Node:create())
end)

T.test("frames of a sheet come from the cache by name", function()
    local cache = frames()
    local plist = sheetPath()
    cache:addSpriteFrames(plist, "maps/tiles.png")
    T.truthy(cache:isSpriteFramesWithFileLoaded(plist))
    local right = cache:getSpriteFrame("card_right.png")
    T.eq(tolua.type(right), "cc.SpriteFrame")
    T.fields(right:getRect(), {x = 16, y = 0, width = 16, height = 16})
    T.fields(right:getOffset(), {x = 1, y = -1})
    T.fields(right:getOriginalSize(), {width = 20, height = 20})
    T.falsy(right:isRotated())
    T.eq(cache:getSpriteFrameByName("card_right.png"), right)
    local sprite = cc.Sprite:createWithSpriteFrameName("card_left.png")
    T.fields(sprite:getTextureRect(), {x = 0, y = 0, width = 16, height = 16})
    T.truthy(sprite:isFrameDisplayed(cache:getSpriteFrame("card_left.png")))
    sprite:setSpriteFrame("card_right.png")
    T.truthy(sprite:isFrameDisplayed(right))
    T.fields(sprite:getContentSize(), {width = 20, height = 20}, "a trimmed frame keeps its original size")
    sprite:setSpriteFrame(cache:getSpriteFrame("card_left.png"))
    T.fields(sprite:getTextureRect(), {x = 0, y = 0, width = 16, height = 16})
    T.eq(cc.Sprite:createWithSpriteFrameName("no_such.png"), nil)
    cache:removeSpriteFrameByName("card_left.png")
    T.eq(cache:getSpriteFrame("card_left.png"), nil)
    T.eq(cache:getSpriteFrame("card_right.png"), right, "the other frame stays")
    cache:removeSpriteFramesFromFile(plist)
    T.eq(cache:getSpriteFrame("card_right.png"), nil, "removed with its file")
    T.raises("error in function 'lua_engine_SpriteFrameCache_getSpriteFrame'", cache.getSpriteFrame, cache, {})
end)

T.test("a frame made by the script, cloned and added to the cache", function()
    local frame = cc.SpriteFrame:create("maps/tiles.png", T.rect(16, 0, 16, 16))
    T.fields(frame:getRect(), {x = 16, y = 0, width = 16, height = 16})
    local turned = cc.SpriteFrame:create("maps/tiles.png", T.rect(0, 0, 16, 8), true, p(2, 3), T.size(18, 10))
    T.truthy(turned:isRotated())
    T.fields(turned:getOffset(), {x = 2, y = 3})
    T.fields(turned:getOriginalSize(), {width = 18, height = 10})
    local copy = turned:clone()
    T.truthy(copy ~= turned)
    T.fields(copy:getRect(), {x = 0, y = 0, width = 16, height = 8})
    T.truthy(copy:isRotated())
    copy:setRect(T.rect(1, 1, 2, 2))
    T.fields(turned:getRect(), {x = 0, y = 0, width = 16, height = 8}, "the clone is its own")
    frames():addSpriteFrame(frame, "chip.png")
    T.eq(frames():getSpriteFrame("chip.png"), frame)
    local sprite = cc.Sprite:createWithSpriteFrame(frame)
    T.eq(sprite:getSpriteFrame():getTexture(), frame:getTexture())
    frames():removeSpriteFrameByName("chip.png")
    T.raises("cc.SpriteFrame:create has wrong number of arguments: 3, was expecting 2", cc.SpriteFrame.create,
             cc.SpriteFrame, "maps/tiles.png", T.rect(0, 0, 1, 1), true)
    T.raises("error in function 'lua_engine_SpriteFrame_setRect'", frame.setRect, frame, 5)
end)

T.test("a batch node holds sprites of its texture", function()
    local batch = cc.SpriteBatchNode:create("maps/tiles.png")
    T.eq(tolua.type(batch), "cc.SpriteBatchNode")
    local texture = batch:getTexture()
    T.eq(texture:getPixelsWide(), 32)
    for i = 1, 3 do
        local chip = cc.Sprite:createWithTexture(texture, T.rect(0, 0, 16, 16))
        chip:setPosition(i * 10, 0)
        batch:addChild(chip, i, i)
    end
    T.eq(batch:getChildrenCount(), 3)
    T.eq(batch:getChildByTag(2):getPositionX(), 20)
    local sized = cc.SpriteBatchNode:createWithTexture(texture, 50)
    T.eq(sized:getTexture(), texture)
    T.eq(cc.SpriteBatchNode:create("maps/missing.png"), nil)
    T.raises("error in function 'lua_engine_SpriteBatchNode_setTexture'", batch.setTexture, batch, "x")
end)

T.test("a batch node's atlas holds a quad per sprite and grows by a third", function()
    local batch = cc.SpriteBatchNode:create("maps/tiles.png", 3)
    local atlas = batch:getTextureAtlas()
    T.eq(tolua.type(atlas), "cc.TextureAtlas")
    T.eq(atlas:getCapacity(), 3)
    T.eq(atlas:getTotalQuads(), 0)
    T.eq(atlas:getTexture(), batch:getTexture())
    local chips = {}
    for i = 1, 4 do
        chips[i] = cc.Sprite:createWithTexture(batch:getTexture(), T.rect(0, 0, 16, 16))
        batch:addChild(chips[i])
    end
    T.eq(batch:getTextureAtlas():getTotalQuads(), 4)
    T.eq(batch:getTextureAtlas():getCapacity(), 5, "(3 + 1) * 4 / 3")
    -- A sprite of a sprite of the batch draws in the batch too.
    local mark = cc.Sprite:createWithTexture(batch:getTexture(), T.rect(16, 0, 16, 16))
    chips[2]:addChild(mark)
    T.eq(mark:getBatchNode(), batch)
    T.eq(chips[1]:getBatchNode(), batch)
    T.eq(cc.Sprite:create("maps/tiles.png"):getBatchNode(), nil, "a sprite outside a batch")
    T.eq(chips[3]:getAtlasIndex(), 3, "after the second chip and its mark")
    T.eq(batch:atlasIndexForChild(mark), 2)
    T.eq(batch:lowestAtlasIndexInChild(chips[2]), 1)
    T.eq(batch:highestAtlasIndexInChild(chips[2]), 2)
    T.eq(chips[1]:getTextureAtlas(), batch:getTextureAtlas())
    batch:reserveCapacity(40)
    T.eq(batch:getTextureAtlas():getCapacity(), 40)
    batch:reserveCapacity(10)
    T.eq(batch:getTextureAtlas():getCapacity(), 40, "reserving less keeps what there is")
    batch:increaseAtlasCapacity()
    T.eq(batch:getTextureAtlas():getCapacity(), 54)
    batch:removeChildAtIndex(0, true)
    T.eq(batch:getChildrenCount(), 3)
    T.eq(batch:getChildren()[1], chips[2])
    T.eq(batch:getTextureAtlas():getTotalQuads(), 4)
    batch:appendChild(cc.Sprite:createWithTexture(batch:getTexture(), T.rect(0, 0, 4, 4)))
    T.eq(batch:getChildrenCount(), 4)
    T.raises("error in function 'lua_engine_SpriteBatchNode_removeChildAtIndex'", batch.removeChildAtIndex, batch,
             "first", true)
    T.raises("cc.SpriteBatchNode:reserveCapacity has wrong number of arguments: 0, was expecting 1",
             batch.reserveCapacity, batch)
end)

T.test("a texture atlas of the script's own", function()
    local atlas = cc.TextureAtlas:create("maps/tiles.png", 2)
    T.eq(atlas:getCapacity(), 2)
    T.truthy(atlas:increaseTotalQuadsWith(3))
    T.eq(atlas:getTotalQuads(), 3)
    T.eq(atlas:getCapacity(), 3, "grown to fit")
    atlas:removeQuadAtIndex(0)
    T.eq(atlas:getTotalQuads(), 2)
    atlas:removeQuadsAtIndex(0, 5)
    T.eq(atlas:getTotalQuads(), 2, "quads beyond the atlas are refused")
    T.truthy(atlas:isDirty())
    atlas:setDirty(false)
    T.falsy(atlas:isDirty())
    T.truthy(atlas:resizeCapacity(1))
    T.eq(atlas:getTotalQuads(), 1, "a smaller capacity drops the quads beyond it")
    atlas:removeAllQuads()
    T.eq(atlas:getTotalQuads(), 0)
    T.eq(atlas:getDescription(), "<TextureAtlas | totalQuads = 0>")
    local green = cc.Director:getInstance():getTextureCache():addImage("maps/green.png")
    atlas:setTexture(green)
    T.eq(atlas:getTexture(), green)
    T.eq(cc.TextureAtlas:createWithTexture(green, 8):getCapacity(), 8)
    T.eq(cc.TextureAtlas:create("maps/missing.png", 2), nil)
    T.raises("error in function 'lua_engine_TextureAtlas_createWithTexture'", cc.TextureAtlas.createWithTexture,
             cc.TextureAtlas, "green", 8)
end)

T.test("a sprite shows a frame of a cached animation, and its older names", function()
    local a = cc.SpriteFrame:create("maps/tiles.png", T.rect(0, 0, 16, 16))
    local b = cc.SpriteFrame:create("maps/tiles.png", T.rect(16, 0, 16, 16), true, p(0, 0), T.size(16, 16))
    cc.AnimationCache:getInstance():addAnimation(cc.Animation:createWithSpriteFrames({a, b}, 0.1), "deal")
    local sprite = cc.Sprite:create("maps/green.png")
    sprite:setDisplayFrameWithAnimationName("deal", 1)
    T.truthy(sprite:isFrameDisplayed(b))
    T.truthy(sprite:isTextureRectRotated(), "the second frame is stored turned")
    sprite:setDisplayFrameWithAnimationName("deal", 0)
    T.truthy(sprite:isFrameDisplayed(a))
    T.falsy(sprite:isTextureRectRotated())
    sprite:setDisplayFrameWithAnimationName("deal", 2)
    sprite:setDisplayFrameWithAnimationName("no such", 0)
    T.truthy(sprite:isFrameDisplayed(a), "a missing frame or animation changes nothing")
    sprite:setDisplayFrame(b)
    T.truthy(sprite:isFrameDisplayed(b))
    T.eq(sprite:getAtlasIndex(), -1)
    T.eq(sprite:getTextureAtlas(), nil)
    cc.AnimationCache:getInstance():removeAnimation("deal")
    T.raises("error in function 'lua_engine_Sprite_setDisplayFrameWithAnimationName'",
             sprite.setDisplayFrameWithAnimationName, sprite, "deal", "first")
end)

T.test("a sprite in the running scene draws from its frame", function()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then director:runWithScene(cc.Scene:create()) end
    T.frames(1)
    local sprite = cc.Sprite:create("maps/tiles.png")
    sprite:setPosition(40, 40)
    director:getRunningScene():addChild(sprite)
    local rendered = director:getTotalFrames()
    T.frames(2)
    T.truthy(director:getTotalFrames() >= rendered + 2, "frames ran with the sprite in the scene")
    T.truthy(sprite:isRunning())
    T.fields(sprite:getBoundingBox(), {x = 24, y = 32, width = 32, height = 16})
    sprite:removeFromParent()
end)

T.test("a motion streak follows its head and fades", function()
    local scene = T.runningScene()
    local streak = cc.MotionStreak:create(0.3, 1, 8, {r = 255, g = 255, b = 0}, "maps/tiles.png")
    T.eq(tolua.type(streak), "cc.MotionStreak")
    T.eq(tolua.type(streak:getTexture()), "cc.Texture2D")
    local plain = cc.MotionStreak:create(0.3, 1, 8, {r = 255, g = 255, b = 0}, streak:getTexture())
    T.eq(plain:getTexture(), streak:getTexture())
    T.eq(cc.MotionStreak:create(0.3, 1, 8, {r = 1, g = 1, b = 1}, "maps/missing.png"), nil)
    scene:addChild(streak)
    T.falsy(streak:isStartingPositionInitialized())
    for i = 1, 5 do
        streak:setPosition(10 * i, 20)
        T.frames(1)
    end
    T.truthy(streak:isStartingPositionInitialized())
    T.eq(streak:getPositionX(), 50, "the head")
    T.eq(streak:getPositionY(), 20)
    streak:setStroke(12)
    T.eq(streak:getStroke(), 12)
    streak:setFastMode(true)
    T.truthy(streak:isFastMode())
    streak:tintWithColor({r = 0, g = 255, b = 0})
    T.fields(streak:getColor(), {r = 0, g = 255, b = 0})
    streak:setBlendFunc({src = 1, dst = 771})
    T.fields(streak:getBlendFunc(), {src = 1, dst = 771})
    streak:reset()
    streak:setStartingPositionInitialized(false)
    T.falsy(streak:isStartingPositionInitialized())
    T.raises("error in function 'lua_engine_MotionStreak_create'", cc.MotionStreak.create, cc.MotionStreak,
             0.3, 1, 8, "yellow", "maps/tiles.png")
    T.raises("cc.MotionStreak:setStroke has wrong number of arguments: 0, was expecting 1", streak.setStroke, streak)
    streak:removeFromParent()
    T.everyFunctionRefusesGoneObject("cc.MotionStreak", T.goneObject(function()
        return cc.MotionStreak:create(0.3, 1, 8, {r = 1, g = 1, b = 1}, "maps/tiles.png")
    end))
end)

T.test("labels take their text and sizes", function()
    local label = cc.Label:createWithSystemFont("Seat 4", "sans", 16)
    T.eq(tolua.type(label), "cc.Label")
    T.eq(label:getString(), "Seat 4")
    T.eq(label:getStringLength(), 6)
    local width = label:getContentSize().width
    T.truthy(width > 0, "the text has a width")
    label:setString("Seat 4 of 9, waiting")
    T.truthy(label:getContentSize().width > width, "a longer text is wider")
    label:setString("one\ntwo")
    T.eq(label:getStringNumLines(), 2)
    label:setSystemFontSize(24)
    T.eq(label:getSystemFontSize(), 24)
    label:setTextColor(T.c4b(10, 20, 30, 255))
    T.fields(label:getTextColor(), {r = 10, g = 20, b = 30, a = 255})
    T.raises("error in function 'lua_engine_Label_setString'", label.setString, label, {})
end)

T.test("particle systems take their settings and name themselves in their errors", function()
    local system = cc.ParticleSystemQuad:create()
    T.eq(tolua.type(system), "cc.ParticleSystemQuad")
    T.eq(system:setDuration(2.5), system)
    T.eq(system:getDuration(), 2.5)
    T.eq(system:setLife(3):getLife(), 3)
    system:setEmitterMode(1)
    T.eq(system:getEmitterMode(), 1)
    -- The same texts as every other class for the same mistakes.
    local wrongType = T.raises("error in function 'lua_engine_ParticleSystem_setDuration'", system.setDuration,
                               system, {})
    T.truthy(wrongType:find("argument #2 is 'table'; 'number' expected", 1, true), wrongType)
    local nodeText = T.raises("error in function 'lua_engine_Node_setPositionX'", system.setPositionX, system, {})
    T.truthy(nodeText:find("argument #2 is 'table'; 'number' expected", 1, true), nodeText)
    T.raises("cc.ParticleSystem:setDuration has wrong number of arguments: 0, was expecting 1 \n", system.setDuration,
             system)
    T.raises("invalid arguments in function 'lua_engine_ParticleSystem_setPositionType'", system.setPositionType,
             system, 7)
    T.eq(cc.ParticleBatchNode:createWithTexture(3), nil)
    T.everyFunctionRefusesGoneObject("cc.ParticleSystem", T.goneObject(function() return cc.ParticleSystemQuad:create() end))
end)

T.test("destroyed sprites, frames and batch nodes refuse every function", function()
    T.everyFunctionRefusesGoneObject("cc.SpriteFrame",
        T.goneObject(function() return cc.SpriteFrame:create("maps/tiles.png", T.rect(0, 0, 4, 4)) end))
    T.everyFunctionRefusesGoneObject("cc.SpriteBatchNode",
        T.goneObject(function() return cc.SpriteBatchNode:create("maps/tiles.png") end))
    T.everyFunctionRefusesGoneObject("cc.Sprite", T.goneObject(function() return cc.Sprite:create("maps/tiles.png") end))
    T.everyFunctionRefusesGoneObject("cc.TextureAtlas",
        T.goneObject(function() return cc.TextureAtlas:create("maps/tiles.png", 2) end))
end)

T.test("wrong arguments never end the program", function()
    local frame = cc.SpriteFrame:create("maps/tiles.png", T.rect(0, 0, 4, 4))
    T.everyFunctionSurvivesWrongArguments("cc.SpriteFrame", frame)
    T.everyFunctionSurvivesWrongArguments("cc.SpriteBatchNode", cc.SpriteBatchNode:create("maps/tiles.png"))
    T.everyFunctionSurvivesWrongArguments("cc.TextureAtlas", cc.TextureAtlas:create("maps/tiles.png", 2))
    T.everyFunctionSurvivesWrongArguments("cc.Sprite", cc.Sprite:create("maps/tiles.png"))
    T.everyFunctionSurvivesWrongArguments("cc.SpriteFrameCache", frames(),
                                          {removeSpriteFrames = true, removeUnusedSpriteFrames = true})
end)

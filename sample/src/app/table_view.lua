-- The sample's poker table drawn with sprites: the felt from a PNG file and
-- the cards, chips and dealer button from one sprite sheet (res/table,
-- drawn by scripts/sample-art). Every class and function is probed before
-- use: the host may offer fewer of them. build(scene) returns true when the
-- table stands.

local M = {}

local DESIGN_W, DESIGN_H = 960, 640

local class = require("app.util.host_class")

-- The path of a file of res/. The working folder is the project's in every
-- process, while a table window's search paths may not lead to res/.
local function asset(name)
    local ok, lfs = pcall(require, "lfs")
    if ok and type(lfs) == "table" and lfs.currentdir then
        local path = lfs.currentdir() .. "/res/" .. name
        local file = io.open(path, "rb")
        if file then
            file:close()
            return path
        end
    end
    return name
end

-- obj:name(...) when the object has that function.
local function call(obj, name, ...)
    local f = obj and obj[name]
    if type(f) == "function" then return f(obj, ...) end
end

-- The design resolution: the table is laid out in 960 x 640 and shown whole
-- in any window.
local function fitDesign()
    local director = cc.Director:getInstance()
    local view = call(director, "getOpenGLView")
    if view then call(view, "setDesignResolutionSize", DESIGN_W, DESIGN_H, 2) end  -- 2: show all
end

-- Where each frame sits in table.png (as table.plist says), for hosts that
-- offer sprites of a file's rectangle but no frame cache.
local FRAMES = {}
for i, name in ipairs({"As", "Kh", "Qd", "Jc", "Ts", "9h", "8c", "7d", "back"}) do
    FRAMES[name .. ".png"] = {x = ((i - 1) % 3) * 60, y = math.floor((i - 1) / 3) * 84, width = 60, height = 84}
end
for i, name in ipairs({"chip-red", "chip-green", "chip-blue", "chip-black", "button"}) do
    FRAMES[name .. ".png"] = {x = 184 + ((i - 1) % 2) * 36, y = math.floor((i - 1) / 2) * 36, width = 32, height = 32}
end

local useFrameCache = false

local function sprite(frameName)
    local Sprite = class("cc.Sprite")
    if not Sprite then return nil end
    if useFrameCache then return Sprite:createWithSpriteFrameName(frameName) end
    local rect = FRAMES[frameName]
    return rect and Sprite:create(asset("table/table.png"), rect)
end

local function place(parent, node, x, y, scale, rotation)
    if not node then return nil end
    call(node, "setPosition", x, y)
    if scale then call(node, "setScale", scale) end
    if rotation then call(node, "setRotation", rotation) end
    parent:addChild(node)
    return node
end

-- Six seats around the oval, the player's own at the bottom.
local SEATS = {
    {x = 480, y = 120}, {x = 200, y = 190}, {x = 200, y = 450},
    {x = 480, y = 520}, {x = 760, y = 450}, {x = 760, y = 190},
}

local function stack(parent, x, y, chips)
    for i, name in ipairs(chips) do
        place(parent, sprite(name), x, y + (i - 1) * 4)
    end
end

local function label(parent, text, x, y, size)
    local Label = class("cc.Label")
    if not Label then return end
    local l
    if Label.createWithSystemFont then
        l = Label:createWithSystemFont(text, "DejaVu Sans", size)
    end
    if l then place(parent, l, x, y) end
end

function M.build(scene)
    local Sprite, Cache = class("cc.Sprite"), class("cc.SpriteFrameCache")
    if not (Sprite and Sprite.create) then return false end
    fitDesign()

    local LayerColor = class("cc.LayerColor")
    if LayerColor and LayerColor.create then
        scene:addChild(LayerColor:create({r = 16, g = 20, b = 18, a = 255}))
    end
    local felt = Sprite:create(asset("table/felt.png"))
    if not felt then return false end
    place(scene, felt, DESIGN_W / 2, DESIGN_H / 2, 2)

    -- The sheet's frames by name when the host has a frame cache.
    local cache = Cache and call(Cache, "getInstance")
    local add = cache and (cache.addSpriteFrames or cache.addSpriteFramesWithFile)
    if add and Sprite.createWithSpriteFrameName then
        add(cache, asset("table/table.plist"))
        useFrameCache = Sprite:createWithSpriteFrameName("As.png") ~= nil
    end
    if not sprite("As.png") then return true end  -- the felt alone

    -- The board.
    local board = {"As.png", "Kh.png", "Qd.png", "Jc.png", "Ts.png"}
    for i, name in ipairs(board) do place(scene, sprite(name), 480 + (i - 3) * 66, 330) end
    -- The pot.
    stack(scene, 450, 250, {"chip-red.png", "chip-red.png", "chip-blue.png"})
    stack(scene, 490, 250, {"chip-green.png", "chip-black.png"})
    -- The seats: the player's own cards face up, the others' backs, a stack each.
    for i, seat in ipairs(SEATS) do
        if i == 1 then
            place(scene, sprite("9h.png"), seat.x - 22, seat.y, 1.1, -6)
            place(scene, sprite("8c.png"), seat.x + 22, seat.y, 1.1, 6)
        else
            place(scene, sprite("back.png"), seat.x - 10, seat.y, 0.8, -8)
            place(scene, sprite("back.png"), seat.x + 10, seat.y, 0.8, 8)
        end
        local toward = {x = 480 + (seat.x - 480) * 0.62, y = 320 + (seat.y - 320) * 0.55}
        stack(scene, toward.x, toward.y, i % 2 == 0 and {"chip-black.png", "chip-green.png"} or {"chip-blue.png"})
    end
    place(scene, sprite("button.png"), SEATS[1].x + 90, SEATS[1].y + 40)

    -- Above the board, clear of the pot and of the bets in front of the seats.
    label(scene, "Pot: 1,250", 480, 395, 20)
    label(scene, "client-host sample table", 480, 610, 24)
    return true
end

return M

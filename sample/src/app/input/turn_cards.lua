-- A click on a card of the table turns it over: a face shows its back, a
-- back shows a face (its own again, or for a card dealt face down, one of
-- the sheet's spare faces). The card narrows to its edge, changes, and
-- widens again, frame by frame on the scheduler. Cards are the sprites of
-- the table whose picture has the size of a card of the sheet (res/table,
-- as table_view.lua lays it out). Every class and function is probed before
-- use: the host may offer fewer.

local class = require("app.util.host_class")

local FLIP = 0.12   -- seconds for each half of the turn

local Director, Listener = class("cc.Director"), class("cc.EventListenerTouchOneByOne")
if not (Director and Listener) then
    print("sample: no touch listeners, the cards do not turn over")
    return
end

-- A frame of the sheet: its rectangle from the frame cache, or where
-- table.plist puts it.
local SHEET = {["back.png"] = {x = 120, y = 168}, ["7d.png"] = {x = 60, y = 168}, ["9h.png"] = {x = 120, y = 84}}
local function frameRect(name)
    local Cache = class("cc.SpriteFrameCache")
    local cache = Cache and Cache.getInstance and Cache:getInstance()
    local frame = cache and cache.getSpriteFrame and cache:getSpriteFrame(name)
    if frame and frame.getRect then return frame:getRect() end
    local at = SHEET[name]
    return {x = at.x, y = at.y, width = 60, height = 84}
end

local BACK = frameRect("back.png")
local SPARE_FACES = {frameRect("7d.png"), frameRect("9h.png")}

local function same(a, b)
    return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height
end

local function isCard(node)
    if not (node.getTextureRect and node.setTextureRect and node.setScaleX and node.getScaleX) then return false end
    local rect = node:getTextureRect()
    return rect.width == BACK.width and rect.height == BACK.height
end

local function boxOf(node)
    if node.getBoundingBox then return node:getBoundingBox() end
    if node.getCascadeBoundingBox then return node:getCascadeBoundingBox() end
end

-- The topmost card of the running scene under a point (scene points).
local function cardAt(point)
    local scene = Director:getInstance():getRunningScene()
    local children = scene and scene:getChildren() or {}
    for i = #children, 1, -1 do
        local node = children[i]
        if isCard(node) then
            local box = boxOf(node)
            if box and point.x >= box.x and point.x <= box.x + box.width
                    and point.y >= box.y and point.y <= box.y + box.height then
                return node
            end
        end
    end
end

local faces = {}      -- the face each card shows when face up, by card
local turning = {}    -- cards in the middle of a turn: whether another turn follows
local spare = 0

local turnOver

local function turnFinished(card)
    local again = turning[card]
    turning[card] = nil
    if again then turnOver(card) end
end

function turnOver(card)
    -- A click during a turn is not lost: the card turns once more after it.
    if turning[card] ~= nil then
        turning[card] = true
        return
    end
    local shown = card:getTextureRect()
    local next
    if same(shown, BACK) then
        if not faces[card] then
            spare = spare % #SPARE_FACES + 1
            faces[card] = SPARE_FACES[spare]
        end
        next = faces[card]
    else
        faces[card] = shown
        next = BACK
    end
    turning[card] = false
    -- The picture changes when the card stands on its edge.
    local scaleX = card:getScaleX()
    local scheduler = Director:getInstance():getScheduler()
    local elapsed, changed, entry = 0, false, nil
    entry = scheduler:scheduleScriptFunc(function(dt)
        elapsed = math.min(elapsed + dt, 2 * FLIP)
        if not changed and elapsed >= FLIP then
            card:setTextureRect(next)
            changed = true
        end
        card:setScaleX(scaleX * math.abs(elapsed - FLIP) / FLIP)
        if elapsed >= 2 * FLIP then
            scheduler:unscheduleScriptEntry(entry)
            turnFinished(card)
        end
    end, 0, false)
end

-- A card turns when the touch that began on it ends on it.
local pressed
local listener = Listener:create()
listener:registerScriptHandler(function(touch)
    pressed = cardAt(touch:getLocation())
    return pressed ~= nil
end, 40)  -- touch began
listener:registerScriptHandler(function(touch)
    local card = cardAt(touch:getLocation())
    if card and card == pressed then turnOver(card) end
    pressed = nil
end, 42)  -- touch ended
Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
print("sample: a click turns a card over")

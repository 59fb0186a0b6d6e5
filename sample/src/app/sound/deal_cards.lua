-- The table deals: cards fly from the dealer to the six seats, two rounds,
-- and each card makes the dealing sound (res/sounds/card_deal.wav) as it
-- leaves the dealer's hand; after a pause the table deals again.
-- Only the main window deals (table windows stay quiet), so two windows
-- never play the same sound.

local DEAL_SOUND = "sounds/card_deal.wav"
local CENTRE = {x = 480, y = 320}
local DEALER = {x = 480, y = 520}
local SEATS = 6
local CARD_W, CARD_H = 34, 48
local BETWEEN_CARDS = 0.3   -- seconds between two cards
local FLIGHT = 0.25         -- seconds a card takes to reach its seat
local PAUSE = 3.0           -- seconds before the next deal

local class = require("app.util.host_class")

local Audio, Director = class("ccexp.AudioEngine"), class("cc.Director")
local GLNode, Draw = class("cc.GLNode"), class("cc.DrawPrimitives")
if not (Audio and Director and GLNode and Draw) then
    print("sample: no sound or drawing classes, the table does not deal")
    return
end

local Sub = class("ManagerSubExport")
if Sub and Sub:getInstance() ~= nil then return end

-- Where the n-th card of a deal lands: seat (n - 1) % SEATS, side by side.
local function seatOf(n)
    local seat = (n - 1) % SEATS
    local round = math.floor((n - 1) / SEATS)
    local angle = math.pi * 1.5 - (seat + 0.5) * 2 * math.pi / SEATS
    return {x = CENTRE.x + math.cos(angle) * 205 + round * 14 - 7, y = CENTRE.y + math.sin(angle) * 150}
end

local cards = {}      -- {age = seconds since it left the dealer, to = seat position}
local clock = 0       -- seconds into the current deal

local function dealCard()
    cards[#cards + 1] = {age = 0, to = seatOf(#cards + 1)}
    local id = Audio:play2d(DEAL_SOUND, false, 0.8)
    if id < 0 then print("sample: the dealing sound did not play") end
end

local function advance(dt)
    clock = clock + dt
    for _, card in ipairs(cards) do card.age = card.age + dt end
    local total = SEATS * 2
    if #cards < total and clock >= #cards * BETWEEN_CARDS then
        dealCard()
    elseif #cards == total and clock >= total * BETWEEN_CARDS + PAUSE then
        cards, clock = {}, 0
    end
end

local function drawCards()
    for _, card in ipairs(cards) do
        local k = math.min(card.age / FLIGHT, 1)
        local x = DEALER.x + (card.to.x - DEALER.x) * k
        local y = DEALER.y + (card.to.y - DEALER.y) * k
        Draw.drawSolidRect({x = x - CARD_W / 2, y = y - CARD_H / 2}, {x = x + CARD_W / 2, y = y + CARD_H / 2},
                           {r = 0.95, g = 0.95, b = 0.92, a = 1})
        Draw.drawSolidRect({x = x - CARD_W / 2 + 3, y = y - CARD_H / 2 + 3},
                           {x = x + CARD_W / 2 - 3, y = y + CARD_H / 2 - 3}, {r = 0.6, g = 0.1, b = 0.12, a = 1})
    end
    Draw.drawColor4B(255, 255, 255, 255)
end

-- The scene exists from the first frame on: the dealer joins it then.
Audio:preload(DEAL_SOUND)
local scheduler = Director:getInstance():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    local scene = Director:getInstance():getRunningScene()
    if not scene then return end
    local dealer = GLNode:create()
    dealer:registerScriptDrawHandler(drawCards)
    scene:addChild(dealer)
    scheduler:scheduleScriptFunc(advance, 0, false)
    print("sample: the table deals, with a sound for each card")
end, 0, false)

-- Image filters and vector drawing: a panel over the main window's table.
-- Press F to open it and F or Escape to close it; the table goes on
-- dealing underneath. The panel shows one picture (res/filters/picture.png)
-- unfiltered, in grey, blurred by a two-pass Gaussian chain, through the
-- drop-shadow vignette and through a mask (res/filters/mask.png), side by
-- side; below them anti-aliased vector shapes: a translucent star, a ring
-- and a curve.
-- Only the main window has the panel. Every class is probed before use:
-- the host may offer fewer of them.

local class = require("app.util.host_class")

local PICTURE = "filters/picture.png"
local MASK = "filters/mask.png"
local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local WIDTH, HEIGHT = 960, 640
local KEY_PRESSED = 38                -- the keyboard listener's "pressed" handler
local KEY_ESCAPE, KEY_F = 6, 129      -- the engine's key codes

local Director, Node = class("cc.Director"), class("cc.Node")
local One, Multi = class("cc.FilteredSpriteWithOne"), class("cc.FilteredSpriteWithMulti")
local Draw, Keyboard = class("cc.NVGDrawNode"), class("cc.EventListenerKeyboard")
if not (Director and Node and One and Multi and Draw and Keyboard) then
    print("sample: no filters, vector nodes or keyboard, no filters panel")
    return
end
local Sub = class("ManagerSubExport")
if Sub and Sub:getInstance() ~= nil then return end

-- Puts a node's origin at (x, y): by its position when the host offers
-- one, else by an extra translation of its transform.
local function moveTo(node, x, y)
    if type(node.setPosition) == "function" then
        node:setPosition(x, y)
    else
        node:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = x, ty = y})
    end
end

local function caption(panel, text, x, y)
    local Label = class("cc.Label")
    local file = io.open(FONT, "rb")
    if not (Label and Label.createWithTTF and file) then return end
    file:close()
    local label = Label:createWithTTF({fontFilePath = FONT, fontSize = 18}, text)
    if not label then return end
    moveTo(label, x, y)
    panel:addChild(label)
end

-- The mask filter lays its mask over the frame "helloworld.png" of the
-- sprite-frame cache: res/filters/picture.plist names the whole picture so.
-- The sheet goes in through the frame cache when the host offers it, else
-- through an armature export that lists nothing but that sheet.
local function offerPictureFrame()
    local Cache, Armatures = class("cc.SpriteFrameCache"), class("ccs.ArmatureDataManager")
    local cache = Cache and Cache.getInstance and Cache:getInstance()
    if cache and cache.addSpriteFrames then
        cache:addSpriteFrames("filters/picture.plist")
    elseif Armatures and Armatures.addArmatureFileInfo then
        Armatures:getInstance():addArmatureFileInfo("filters/picture.ExportJson")
    else
        print("sample: no sprite frame cache, the mask has no picture")
    end
end

local function background(panel)
    local back = Draw:create()
    back:drawSolidRect({x = 0, y = 0}, {x = WIDTH, y = HEIGHT}, {r = 0.16, g = 0.17, b = 0.2, a = 1})
    panel:addChild(back)
    caption(panel, "Filters and vector drawing (F or Escape closes)", WIDTH / 2, 610)
end

local function pictures(panel)
    local x0, step, y = 112, 184, 450
    local function place(node, i, text)
        moveTo(node, x0 + i * step, y)
        panel:addChild(node)
        caption(panel, text, x0 + i * step, y - 100)
    end

    place(One:create(PICTURE), 0, "unfiltered")

    local grey = One:create(PICTURE)
    grey:setFilter(cc.GrayFilter:create())
    place(grey, 1, "grey")

    -- Steps of three texels of 160 on both axes (the blurs' resolution is 1024).
    local blurred = Multi:create(PICTURE)
    blurred:setFilters({cc.GaussianHBlurFilter:create(19.2), cc.GaussianVBlurFilter:create(19.2)})
    place(blurred, 2, "blur")

    local shadow = One:create(PICTURE)
    shadow:setFilter(cc.DropShadowFilter:create())
    place(shadow, 3, "drop shadow")

    offerPictureFrame()
    local masked = One:create(PICTURE)
    masked:setFilter(cc.MaskFilter:create(MASK))
    place(masked, 4, "mask")
end

local function shapes(panel)
    -- A star, filled half-transparent over the ring behind it, and stroked.
    local ring = Draw:create()
    ring:drawCircle({x = 400, y = 180}, 70, {r = 0.9, g = 0.2, b = 0.2, a = 1})
    ring:setLineWidth(6)
    panel:addChild(ring)

    local star = Draw:create()
    local points = {}
    for i = 0, 9 do
        local r = (i % 2 == 0) and 95 or 40
        local a = math.pi / 2 + i * math.pi / 5
        points[#points + 1] = {x = 300 + r * math.cos(a), y = 170 + r * math.sin(a)}
    end
    star:drawSolidPolygon(points, #points, {r = 1, g = 0.84, b = 0, a = 0.6})
    star:setLineColor({r = 1, g = 1, b = 1, a = 1})
    star:setLineWidth(3)
    panel:addChild(star)

    local curve = Draw:create()
    curve:drawCubicBezier({x = 560, y = 110}, {x = 620, y = 300}, {x = 700, y = 40}, {x = 800, y = 230},
                          {r = 0.6, g = 0.9, b = 1, a = 1})
    curve:setLineWidth(4)
    panel:addChild(curve)
    caption(panel, "anti-aliased vector shapes", WIDTH / 2, 40)
end

local panel

local function buildPanel()
    panel = Node:create()
    panel:retain()  -- kept while closed, to open again
    background(panel)
    pictures(panel)
    shapes(panel)
end

local function toggle(scene)
    if not panel then buildPanel() end
    if panel:getParent() then
        panel:removeFromParent()
        print("sample: filters panel closed")
    else
        scene:addChild(panel, 1000)
        print("sample: filters panel open")
    end
end

-- The scene exists from the first frame on: the keys are heard from then.
local director = Director:getInstance()
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    local scene = director:getRunningScene()
    if not scene then return end
    local keys = Keyboard:create()
    keys:registerScriptHandler(function(code)
        if code == KEY_F or (code == KEY_ESCAPE and panel and panel:getParent()) then toggle(scene) end
    end, KEY_PRESSED)
    director:getEventDispatcher():addEventListenerWithSceneGraphPriority(keys, scene)
    print("sample: press F for the filters panel")
end, 0, false)

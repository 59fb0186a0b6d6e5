-- The game's entry script. The bundled sample shows that the host started,
-- what it tells the scripts, a scene built from the classes the host offers,
-- and, in the main process of multi-window mode, one demo table window.
-- Every class is probed before use: the host may offer fewer of them.

local function report(message)
    print("----------------------------------------")
    print("LUA ERROR: " .. tostring(message) .. "\n")
    print(debug.traceback())
    print("----------------------------------------")
    return message
end
__G__TRACKBACK__ = report
__G__ERROR_TRACKBACK__ = report

print("sample: the client is running its scripts")
print("sample: WIN32_EXE_VERSION_CODE = " .. tostring(WIN32_EXE_VERSION_CODE))
if getWin32InstanceCount then
    print("sample: running clients = " .. tostring(getWin32InstanceCount()))
end
if getWin32PropValue then
    print("sample: instance marker = " .. tostring(getWin32PropValue()))
end
if getAllWin32Processes then
    print("sample: processes = " .. tostring(#getAllWin32Processes()))
end

-- The class table `name` ("cc.Scene") when the host offers it.
local function class(name)
    local t = _G
    for part in string.gmatch(name, "[^%.]+") do
        if type(t) ~= "table" then return nil end
        t = t[part]
    end
    return type(t) == "table" and t or nil
end

local function showScene()
    local Director, Scene = class("cc.Director"), class("cc.Scene")
    if not (Director and Scene) then
        print("sample: no scene classes, nothing to show")
        return
    end
    local scene = Scene:create()
    -- The table of sprites (app/table_view.lua); without it, one painted
    -- with the gl module.
    -- (A table window's search paths may miss "src": the working folder is
    -- the project's in every process.)
    package.path = "src/?.lua;" .. package.path
    local ok, tableView = pcall(require, "app.table_view")
    local sprites = ok and tableView.build(scene)
    if not ok then print("sample: " .. tostring(tableView)) end
    if not sprites then
        local LayerColor = class("cc.LayerColor")
        if LayerColor and LayerColor.create then
            scene:addChild(LayerColor:create({r = 20, g = 70, b = 40, a = 255}))
        end
        local Label = class("cc.Label")
        if Label and Label.createWithSystemFont then
            local label = Label:createWithSystemFont("client-host sample", "Arial", 32)
            if label.setPosition then label:setPosition(480, 320) end
            scene:addChild(label)
        end
    end
    local Node = class("cc.Node")
    if Node then scene:addChild(Node:create()) end
    local isTable = class("ManagerSubExport") and ManagerSubExport:getInstance() ~= nil
    local DrawNode = class("cc.DrawNode")
    if sprites and isTable and DrawNode and DrawNode.create then
        -- A table window marks the seat to act with a drawing node: nothing
        -- in it moves, so once drawn it costs no further frames (a GL node's
        -- script drawing would be drawn again every frame).
        local ring = DrawNode:create()
        if ring.setLineWidth then ring:setLineWidth(2) end
        ring:drawCircle({x = 480, y = 120}, 78, 0, 64, false, 1.25, 0.8, {r = 1, g = 0.85, b = 0.2, a = 1})
        scene:addChild(ring)
        Director:getInstance():runWithScene(scene)
        print("sample: scene shown")
        return
    end
    local GLNode, Draw = class("cc.GLNode"), class("cc.DrawPrimitives")
    if GLNode and GLNode.create and Draw and type(gl) == "table" then
        -- Drawn with the gl module: the whole table when there are no
        -- sprites (the main window's felt green, a table window's blue), or
        -- else the main window's ring that marks the seat to act.
        local felt = isTable and {0.1, 0.3, 0.6} or {0.05, 0.45, 0.2}
        local painter = GLNode:create()
        painter:registerScriptDrawHandler(function()
            if sprites then
                Draw.drawColor4F(1, 0.85, 0.2, 1)
                Draw.drawCircle({x = 480, y = 120}, 78, 0, 64, false, 1.25, 0.8)
                Draw.drawColor4B(255, 255, 255, 255)
                return
            end
            gl.clearColor(0.08, 0.1, 0.09, 1)
            gl.clear(0x4000)
            Draw.drawColor4F(0.35, 0.2, 0.1, 1)
            Draw.drawSolidCircle({x = 480, y = 320}, 250, 0, 96, 1.6, 1)
            Draw.drawColor4F(felt[1], felt[2], felt[3], 1)
            Draw.drawSolidCircle({x = 480, y = 320}, 230, 0, 96, 1.6, 1)
            for i = 0, 4 do
                Draw.drawSolidRect({x = 330 + i * 62, y = 290}, {x = 380 + i * 62, y = 360},
                                   {r = 0.95, g = 0.95, b = 0.92, a = 1})
            end
            Draw.drawColor4B(255, 255, 255, 255)
        end)
        scene:addChild(painter)
    end
    Director:getInstance():runWithScene(scene)
    print("sample: scene shown")
end

local function openDemoTable()
    local Main = class("ManagerMainExport")
    local manager = Main and Main.getInstance and Main:getInstance()
    if manager then
        manager:registerLuaCallback(function(event)
            print("sample: from table " .. tostring(event.uId) .. ": type " .. tostring(event.msgType)
                  .. " " .. tostring(event.msg))
        end)
        print("sample: opening demo table: " .. tostring(manager:createSubProcess({uId = "1", roomId = "1"})))
        return
    end
    local Sub = class("ManagerSubExport")
    local sub = Sub and Sub.getInstance and Sub:getInstance()
    if sub then
        -- The first word from the main process tells that this table has
        -- logged in: only then does the main process take its messages.
        local greeted = false
        sub:registerLuaCallback(function(event)
            print("sample: from the main process: type " .. tostring(event.msgType) .. " " .. tostring(event.msg))
            if not greeted then
                greeted = true
                local hello = "hello from the demo table"
                sub:sendMsgToMain(hello, #hello)
            end
        end)
    end
end

showScene()
openDemoTable()
require("app.sound.deal_cards")
require("app.effects.pot_sparkle")
require("app.animation_demo")
require("app.input.turn_cards")
require("app.filters_demo")

-- Runs when the user closes a window in multi-window mode; the window stays
-- open unless this script ends the client. The sample ends it: the main
-- process first closes its table windows.
print("sample: window close requested")

local Main = type(ManagerMainExport) == "table" and ManagerMainExport.getInstance and ManagerMainExport:getInstance()
if Main then Main:closeSubProcess(1) end

local Director = cc and cc.Director
local director = Director and Director:getInstance()
if director and director.endToLua then
    director:endToLua()
else
    os.exit(0)
end

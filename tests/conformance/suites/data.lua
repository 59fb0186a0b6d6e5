-- cc.UserDefault and cc.FileUtils: stored values of every kind, and files,
-- folders and search paths as scripts use them.
local T = ...

local function defaults() return cc.UserDefault:getInstance() end
local function files() return cc.FileUtils:getInstance() end

T.test("user defaults of every kind read back", function()
    local store = defaults()
    T.eq(cc.UserDefault:getInstance(), store, "one instance")
    store:setBoolForKey("b", true)
    store:setIntegerForKey("i", -42)
    store:setFloatForKey("f", 1.5)
    store:setDoubleForKey("d", 0.1)
    store:setStringForKey("s", "seat 3 <&> \"x\"")
    store:setDataForKey("data", "\0\1\2zero\0bytes")
    T.eq(store:getBoolForKey("b"), true)
    T.eq(store:getIntegerForKey("i"), -42)
    T.near(store:getFloatForKey("f"), 1.5, 1e-6)
    T.eq(store:getDoubleForKey("d"), 0.1)
    T.eq(store:getStringForKey("s"), "seat 3 <&> \"x\"")
    T.eq(store:getDataForKey("data"), "\0\1\2zero\0bytes")
    T.eq(store:getBoolForKey("missing", true), true, "defaults for missing keys")
    T.eq(store:getIntegerForKey("missing", 7), 7)
    T.eq(store:getStringForKey("missing", "none"), "none")
    T.eq(store:getStringForKey("missing"), "")
    T.eq(store:getIntegerForKey("missing"), 0)
    store:deleteValueForKey("i")
    T.eq(store:getIntegerForKey("i", 9), 9, "deleted")
    T.truthy(store:flush())
    T.truthy(cc.UserDefault:isXMLFileExist(), "the file exists after a flush")
    T.eq(cc.UserDefault:getXMLFilePath(), files():getWritablePath() .. "UserDefault.xml")
    T.raises("error in function 'lua_engine_UserDefault_setIntegerForKey'", store.setIntegerForKey, store, "k", "x")
    T.raises("cc.UserDefault:getBoolForKey has wrong number of arguments: 0, was expecting 1", store.getBoolForKey,
             store)
end)

T.test("odd keys and values survive the file", function()
    local store = defaults()
    local cases = {
        ["with space"] = "  leading and trailing  ",
        ["tab\tkey"] = "line\nbreak",
        ["unicode \226\130\172"] = "\226\130\172 5",
        ["control"] = "\1\2\127",
        ["empty"] = "",
    }
    for k, v in pairs(cases) do store:setStringForKey(k, v) end
    T.truthy(store:flush())
    local text = io.open(cc.UserDefault:getXMLFilePath()):read("*a")
    T.truthy(string.find(text, "<userDefaultRoot>", 1, true), "an XML file")
    for k, v in pairs(cases) do T.eq(store:getStringForKey(k, "?"), v, k) end
end)

T.test("changes reach the file by the end of the frame", function()
    local store = defaults()
    store:setStringForKey("frame", "soon")
    T.frames(2)
    local text = io.open(cc.UserDefault:getXMLFilePath()):read("*a")
    T.truthy(string.find(text, "soon", 1, true), "written without a flush")
end)

T.test("files are written, read, listed, renamed and removed", function()
    local fu = files()
    local root = fu:getWritablePath() .. "filetest/"
    T.truthy(fu:createDirectory(root .. "a/b"))
    T.truthy(fu:isDirectoryExist(root .. "a/b"))
    local path = root .. "a/one.txt"
    T.truthy(fu:writeStringToFile("hello\0world", path))
    T.truthy(fu:isFileExist(path))
    T.eq(fu:getFileSize(path), 11)
    T.eq(fu:getDataFromFile(path), "hello\0world")
    T.eq(fu:getStringFromFile(path), "hello")
    T.truthy(fu:writeDataToFile("\255\0\1", root .. "a/two.bin"))
    T.eq(fu:getDataFromFile(root .. "a/two.bin"), "\255\0\1")
    local listed = fu:listFiles(root .. "a")
    table.sort(listed)
    T.eq(table.concat(listed, "|"), root .. "a/b/|" .. path .. "|" .. root .. "a/two.bin")
    T.truthy(fu:renameFile(root .. "a/", "one.txt", "uno.txt"))
    T.falsy(fu:isFileExist(path))
    T.truthy(fu:renameFile(root .. "a/uno.txt", root .. "a/eins.txt"))
    T.truthy(fu:isFileExist(root .. "a/eins.txt"))
    T.truthy(fu:removeFile(root .. "a/eins.txt"))
    T.falsy(fu:removeFile(root .. "a/eins.txt"), "a missing file")
    T.eq(fu:getFileSize(root .. "missing"), -1)
    T.truthy(fu:removeDirectory(root))
    T.falsy(fu:isDirectoryExist(root))
    T.raises("error in function 'lua_engine_FileUtils_writeStringToFile'", fu.writeStringToFile, fu, "x", {})
    T.raises("cc.FileUtils:renameFile has wrong number of arguments: 1, was expecting 2", fu.renameFile, fu, "x")
end)

T.test("tables written as property lists, and file extensions", function()
    local files = cc.FileUtils:getInstance()
    local path = files:getWritablePath() .. "conformance-settings.plist"
    T.eq(files:writeToFile({nick = "ann", seat = 2, muted = true, recent = {"a", "b"}}, path), true)
    local back = files:getValueMapFromFile(path)
    T.eq(back.nick, "ann") T.eq(back.seat, 2) T.eq(back.muted, true) T.eq(back.recent[2], "b")
    T.eq(files:writeValueMapToFile({x = 1}, path), true)
    T.eq(files:getValueMapFromFile(path).x, 1)
    T.eq(files:writeValueVectorToFile({1, "two"}, path), true)
    T.eq(files:getValueVectorFromFile(path)[2], "two")
    T.eq(files:writeDataToFile("a\0b", path), true)
    T.eq(#files:getDataFromFile(path), 3)
    files:removeFile(path)
    T.eq(files:getFileExtension("Deck.PNG"), ".png")
    T.eq(files:getFileExtension("noextension"), "")
    T.raises("error in function 'lua_engine_FileUtils_writeToFile'", files.writeToFile, files, "x", path)
    T.raises("cc.FileUtils:getFileExtension has wrong number of arguments: 0, was expecting 1", files.getFileExtension, files)
end)

T.test("search paths and resolutions find files", function()
    local fu = files()
    local root = fu:getWritablePath() .. "searchtest/"
    fu:createDirectory(root .. "first/hd")
    fu:createDirectory(root .. "second")
    fu:writeStringToFile("second", root .. "second/only.txt")
    fu:writeStringToFile("plain", root .. "first/both.txt")
    fu:writeStringToFile("hd", root .. "first/hd/both.txt")
    local saved = fu:getSearchPaths()
    fu:addSearchPath(root .. "first")
    fu:addSearchPath(root .. "second")
    T.eq(fu:fullPathForFilename("only.txt"), root .. "second/only.txt")
    T.eq(fu:getStringFromFile("both.txt"), "plain")
    fu:setSearchResolutionsOrder({"hd"})
    T.eq(table.concat(fu:getSearchResolutionsOrder(), ","), "hd/,")
    T.eq(fu:getStringFromFile("both.txt"), "hd", "a resolution folder comes first")
    fu:setSearchResolutionsOrder({})
    fu:addSearchPath(root .. "second", true)
    T.eq(fu:getSearchPaths()[1], root .. "second/", "added at the front")
    fu:setSearchPaths(saved)
    T.eq(fu:fullPathForFilename("only.txt"), "")
    T.truthy(fu:isAbsolutePath("/x"))
    T.falsy(fu:isAbsolutePath("x"))
    fu:removeDirectory(root)
end)

T.test("a file written into a search path is found at once, and folders are listed to the bottom", function()
    local fu = files()
    local root = fu:getWritablePath() .. "updates/"
    fu:createDirectory(root .. "res/cards")
    local saved = fu:getSearchPaths()
    fu:addSearchPath(root .. "res", true)
    T.eq(fu:getOriginalSearchPaths()[1], root .. "res", "as it was given")
    T.eq(fu:getSearchPaths()[1], root .. "res/")
    T.eq(fu:fullPathForFilename("cards/ace.txt"), "")
    -- An update lands; the lookup that found nothing a moment ago finds it.
    T.truthy(fu:writeStringToFile("ace", root .. "res/cards/ace.txt"))
    T.eq(fu:purgeCachedEntries(), fu)
    T.eq(fu:fullPathForFilename("cards/ace.txt"), root .. "res/cards/ace.txt")
    T.eq(fu:fullPathFromRelativeFile("king.txt", root .. "res/cards/ace.txt"), root .. "res/cards/king.txt")
    T.eq(fu:fullPathFromRelativeFile("/abs/king.txt", root .. "res/cards/ace.txt"), "/abs/king.txt")
    T.eq(fu:fullPathFromRelativeFile("king.txt", "ace.txt"), "king.txt")
    local listed = fu:listFilesRecursively(root)
    T.eq(table.concat(listed, "|"), root .. "res/|" .. root .. "res/cards/|" .. root .. "res/cards/ace.txt")
    T.eq(table.concat(fu:listFilesRecursively("cards"), "|"), root .. "res/cards/ace.txt", "through the search paths")
    T.eq(#fu:listFilesRecursively(root .. "missing"), 0)
    fu:setSearchPaths(saved)
    fu:removeDirectory(root)
    local map = fu:getValueMapFromData([[<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>seats</key><integer>6</integer><key>name</key><string>table</string></dict></plist>]])
    T.eq(map.seats, 6) T.eq(map.name, "table")
    T.eq(next(fu:getValueMapFromData("no plist")), nil)
    T.raises("error in function 'lua_engine_FileUtils_fullPathFromRelativeFile'", fu.fullPathFromRelativeFile, fu,
             "x", {})
    T.raises("cc.FileUtils:purgeCachedEntries has wrong number of arguments: 1, was expecting 0",
             fu.purgeCachedEntries, fu, 1)
end)

T.test("wrong arguments never end the program", function()
    T.everyFunctionSurvivesWrongArguments("cc.UserDefault", defaults())
    T.everyFunctionSurvivesWrongArguments("cc.FileUtils", files(),
                                          {setSearchPaths = true, setDefaultResourceRootPath = true,
                                           setWritablePath = true, removeDirectory = true, removeFile = true,
                                           renameFile = true, setSearchResolutionsOrder = true,
                                           writeStringToFile = true, writeDataToFile = true, createDirectory = true})
end)

-- The registered script classes as a running program has them: every class
-- table of the script modules with the number of functions it defines
-- itself (written as "# <class> <count>" lines, the inventory of the script
-- API), and the classes a game tree builds its scenes from.
local T = ...

local modules = {"cc", "ccui", "ccs", "sp", "ccexp"}

-- A class table is a table of the module whose tolua type name is the
-- qualified name, i.e. the registry holds it under that name.
local function classesOf(moduleName)
    local module = _G[moduleName]
    local found = {}
    if type(module) ~= "table" then return found end
    local registry = debug.getregistry()
    for name, value in pairs(module) do
        local qualified = moduleName .. "." .. name
        if type(value) == "table" and registry[qualified] == value then
            found[#found + 1] = qualified
        end
    end
    table.sort(found)
    return found
end

local function ownFunctionCount(class)
    local count = 0
    for name, value in pairs(class) do
        if type(value) == "function" and not string.find(name, "^[%._]") then count = count + 1 end
    end
    return count
end

local function classNamed(qualified)
    local class = _G
    for part in string.gmatch(qualified, "[^%.]+") do class = class and class[part] end
    return class
end

T.test("the inventory of script classes", function()
    local classes, functions = 0, 0
    for _, moduleName in ipairs(modules) do
        for _, qualified in ipairs(classesOf(moduleName)) do
            local count = ownFunctionCount(classNamed(qualified))
            T.note(string.format("%-40s %d", qualified, count))
            classes = classes + 1
            functions = functions + count
        end
    end
    T.note(string.format("total: %d classes, %d functions", classes, functions))
    T.truthy(classes > 0, "classes are registered")
end)

-- What a game tree creates, arranges, animates and stores with: each class
-- with functions it must have.
local required = {
    ["cc.Node"] = {"create", "visit", "setPosition", "getPosition", "setNormalizedPosition", "setAnchorPoint",
                   "setContentSize", "setScaleX", "setScaleY", "setRotation", "setSkewX", "setVisible",
                   "setOpacity", "setColor", "setCascadeOpacityEnabled", "setCascadeColorEnabled",
                   "setLocalZOrder", "setGlobalZOrder", "setTag", "setName", "getParent", "addChild",
                   "removeChild", "removeFromParent", "getChildByTag", "getChildByName", "getChildren",
                   "runAction", "stopAction", "stopAllActions", "getActionByTag",
                   "getNumberOfRunningActions", "schedule", "unschedule", "pause", "resume",
                   "convertToNodeSpace", "convertToWorldSpace", "getBoundingBox", "addComponent",
                   "removeComponent", "getComponent", "setUserObject", "getUserObject", "setCameraMask"},
    ["cc.Director"] = {"getInstance", "runWithScene", "replaceScene", "pushScene", "popScene",
                       "popToRootScene", "getRunningScene", "getWinSize", "getWinSizeInPixels",
                       "getVisibleSize", "getVisibleOrigin", "getScheduler", "getActionManager",
                       "getEventDispatcher", "getTextureCache", "getOpenGLView", "pause", "resume",
                       "endToLua", "setAnimationInterval", "getAnimationInterval", "getDeltaTime",
                       "getTotalFrames"},
    ["cc.EventDispatcher"] = {"dispatchEvent", "removeEventListener", "removeEventListenersForType",
                              "removeEventListenersForTarget"},
    ["cc.EventCustom"] = {"new"},
    ["cc.EventListener"] = {"setEnabled"},
    ["cc.EventListenerTouchOneByOne"] = {"create", "setSwallowTouches"},
    ["cc.UserDefault"] = {"getInstance", "setBoolForKey", "getBoolForKey", "setIntegerForKey",
                          "getIntegerForKey", "setFloatForKey", "getFloatForKey", "setDoubleForKey",
                          "getDoubleForKey", "setStringForKey", "getStringForKey", "flush",
                          "deleteValueForKey"},
    ["cc.FileUtils"] = {"getInstance", "getWritablePath", "isFileExist", "isDirectoryExist",
                        "fullPathForFilename", "getStringFromFile", "writeStringToFile", "createDirectory",
                        "removeFile", "removeDirectory", "renameFile", "getFileSize", "listFiles",
                        "addSearchPath", "setSearchPaths", "getSearchPaths", "getSearchResolutionsOrder"},
    ["cc.Application"] = {"getInstance", "getTargetPlatform", "getCurrentLanguage", "openURL"},
    ["cc.GLView"] = {"getFrameSize", "setDesignResolutionSize", "getDesignResolutionSize"},
    ["cc.Animation"] = {"create"},
    ["cc.AnimationCache"] = {"getInstance", "addAnimation", "getAnimation"},
    ["cc.Animate"] = {"create"},
    ["cc.ProgressTo"] = {"create"},
    ["cc.ProgressFromTo"] = {"create"},
    ["cc.TMXTiledMap"] = {"create"},
    -- Lobby screens.
    ["ccui.Widget"] = {"requestFocus", "isFocused", "setFocusEnabled", "isFocusEnabled", "getCurrentFocusedWidget",
                       "ignoreContentAdaptWithSize", "addTouchEventListener", "addClickEventListener",
                       "setLayoutParameter", "getLayoutParameter"},
    ["ccui.Button"] = {"create", "setTitleText", "getTitleText", "setTitleColor", "getTitleColor",
                       "setTitleFontSize", "getTitleFontSize", "setTitleFontName", "getTitleFontName",
                       "getTitleRenderer"},
    ["ccui.EditBox"] = {"create", "setText", "getText", "setPlaceHolder", "getPlaceHolder", "setFont",
                        "setFontName", "setFontSize", "setFontColor", "setPlaceholderFont",
                        "setPlaceholderFontName", "setPlaceholderFontSize", "setPlaceholderFontColor",
                        "setMaxLength", "getMaxLength", "setInputMode", "setInputFlag", "setReturnType",
                        "registerScriptEditBoxHandler", "unregisterScriptEditBoxHandler", "openKeyboard"},
    ["ccui.Text"] = {"create", "setString", "getString", "setFontSize", "setFontName", "setTextColor",
                     "setTextAreaSize", "setTextHorizontalAlignment", "setTextVerticalAlignment", "enableOutline"},
    ["ccui.TextBMFont"] = {"create", "setFntFile", "setString", "getString"},
    ["ccui.ImageView"] = {"create", "loadTexture", "setScale9Enabled", "setCapInsets"},
    ["ccui.LoadingBar"] = {"create", "loadTexture", "setPercent", "getPercent", "setDirection"},
    ["ccui.RadioButtonGroup"] = {"create", "addRadioButton", "setSelectedButton", "getSelectedButtonIndex"},
    ["cc.EventListenerFocus"] = {"create", "registerScriptHandler", "clone"},
    ["cc.Menu"] = {"create", "alignItemsVertically", "alignItemsVerticallyWithPadding", "alignItemsHorizontally",
                   "alignItemsHorizontallyWithPadding", "alignItemsInColumns", "alignItemsInRows"},
    ["cc.RenderTexture"] = {"create", "begin", "beginWithClear", "end", "saveToFile"},
    ["cc.OrbitCamera"] = {"create", "sphericalRadius"},
    ["cc.TransitionFade"] = {"create"},
    ["cc.TransitionCrossFade"] = {"create"},
    -- Lobbies: containers that clip, table views with their data sources.
    ["cc.ClippingNode"] = {"create", "getStencil", "setStencil", "getAlphaThreshold", "setAlphaThreshold",
                           "isInverted", "setInverted", "hasContent"},
    ["ccui.Layout"] = {"create", "setBackGroundColorType", "getBackGroundColorType", "setBackGroundColor",
                       "getBackGroundColor", "getBackGroundStartColor", "getBackGroundEndColor",
                       "setBackGroundColorOpacity", "getBackGroundColorOpacity", "setBackGroundColorVector",
                       "getBackGroundColorVector", "setBackGroundImage", "removeBackGroundImage",
                       "getBackGroundImageTextureSize", "setClippingEnabled", "setClippingType", "getClippingType", "setLayoutType", "getLayoutType", "forceDoLayout",
                       "requestDoLayout"},
    ["ccui.ScrollView"] = {"create", "setInnerContainerSize", "jumpToTop"},
    ["ccui.ListView"] = {"create", "pushBackCustomItem", "getCurSelectedIndex"},
    ["ccui.PageView"] = {"create", "addPage", "getCurrentPageIndex"},
    ["cc.ScrollView"] = {"create", "setClippingToBounds", "isClippingToBounds", "setContentOffset"},
    ["cc.TableView"] = {"create", "registerScriptHandler", "setDelegate", "reloadData", "dequeueCell",
                        "cellAtIndex", "numberOfCells", "setVerticalFillOrder"},
    ["cc.TableViewCell"] = {"new", "create", "getIdx", "setIdx", "reset"},
}
for _, name in ipairs({"MoveTo", "MoveBy", "JumpTo", "JumpBy", "BezierTo", "BezierBy", "ScaleTo", "ScaleBy",
                       "RotateTo", "RotateBy", "SkewTo", "SkewBy", "FadeIn", "FadeOut", "FadeTo", "TintTo",
                       "TintBy", "Blink", "DelayTime", "Sequence", "Spawn", "Repeat", "RepeatForever",
                       "Speed", "ReverseTime", "TargetedAction", "Show", "Hide", "ToggleVisibility",
                       "RemoveSelf", "FlipX", "FlipY", "Place", "CallFunc", "EaseIn", "EaseOut",
                       "EaseInOut", "EaseExponentialIn", "EaseSineOut", "EaseElasticIn", "EaseBounceOut",
                       "EaseBackIn", "EaseQuadraticActionIn", "EaseQuinticActionInOut", "EaseCircleActionIn",
                       "EaseCubicActionOut", "EaseBezierAction"}) do
    required["cc." .. name] = required["cc." .. name] or {"create"}
end

T.test("the classes of a game tree are there with their functions", function()
    local missing = {}
    local names = {}
    for name in pairs(required) do names[#names + 1] = name end
    table.sort(names)
    for _, className in ipairs(names) do
        local class = classNamed(className)
        if type(class) ~= "table" then
            missing[#missing + 1] = className
        else
            for _, fn in ipairs(required[className]) do
                if type(class[fn]) ~= "function" then missing[#missing + 1] = className .. ":" .. fn end
            end
        end
    end
    T.eq(table.concat(missing, " "), "", "missing")
end)

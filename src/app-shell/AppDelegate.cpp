#include "src/app-shell/AppDelegate.h"

#include "engine/base/ScriptSupport.h"
#include "engine/scene/Director.h"
#include "src/script-runtime/LuaEngine.h"

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // A missing file or a script error is logged by the stack; the client runs on.
    lua->executeScriptFile("src/ignore_update/main.lua");
    return true;
}

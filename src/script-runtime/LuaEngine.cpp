#include "src/script-runtime/LuaEngine.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
LuaEngine* s_engine = nullptr;
}

LuaEngine* LuaEngine::getInstance() {
    if (!s_engine) {
        s_engine = new LuaEngine();
        s_engine->init();
    }
    return s_engine;
}

bool LuaEngine::init() {
    _stack = LuaStack::create();
    _stack->retain();
    return true;
}

LuaEngine::~LuaEngine() {
    if (s_engine == this) s_engine = nullptr;
    LuaStack* stack = _stack;
    _stack = nullptr;
    if (stack) stack->release();
}

void LuaEngine::removeScriptObjectByObject(Ref* object) {
    if (_stack) _stack->removeScriptObjectByObject(object);
}

void LuaEngine::removeScriptHandler(int handler) { _stack->removeScriptHandler(handler); }

int LuaEngine::reallocateScriptHandler(int handler) {
    int result = _stack->reallocateScriptHandler(handler);
    _stack->clean();
    return result;
}

int LuaEngine::executeString(const char* codes) {
    int result = _stack->executeString(codes);
    _stack->clean();
    return result;
}

int LuaEngine::executeScriptFile(const char* filename) {
    int result = _stack->executeScriptFile(filename);
    _stack->clean();
    return result;
}

int LuaEngine::executeGlobalFunction(const char* functionName) {
    int result = _stack->executeGlobalFunction(functionName);
    _stack->clean();
    return result;
}

int LuaEngine::sendEvent(ScriptEvent* event) { return 0; }

bool LuaEngine::handleAssert(const char* msg) {
    bool handled = _stack->handleAssert(msg);
    if (!handled) _stack->clean();
    return handled;
}

bool LuaEngine::parseConfig(ConfigType type, const std::string& str) {
    lua_State* L = _stack->getLuaState();
    lua_getglobal(L, "__onParseConfig");
    if (!lua_isfunction(L, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", "__onParseConfig");
        lua_pop(L, 1);
        return false;
    }
    _stack->pushInt(static_cast<int>(type));
    _stack->pushString(str.data(), static_cast<int>(str.size()));
    return _stack->executeFunction(2) != 0;
}

void LuaEngine::addSearchPath(const char* path) { _stack->addSearchPath(path); }
void LuaEngine::addLuaLoader(lua_CFunction func) { _stack->addLuaLoader(func); }
int LuaEngine::reload(const char* moduleFileName) { return _stack->reload(moduleFileName); }

}  // namespace engine

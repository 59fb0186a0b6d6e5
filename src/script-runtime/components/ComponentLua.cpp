#include "src/script-runtime/components/ComponentLua.h"

#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {

namespace {

const char* const kComponentTable = "component";
const char* const kScriptType = "cc.ComponentLua";

// Numbers the components whose script loaded; the first key is "1".
int s_componentCounter = 0;

lua_State* luaState() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

// Pushes registry.component (nil when missing).
void pushComponentTable(lua_State* L) {
    lua_pushstring(L, kComponentTable);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

}  // namespace

ComponentLua* ComponentLua::create(const std::string& scriptFileName) {
    initComponentTable();
    auto* component = new ComponentLua(resolveScriptFileName(scriptFileName));
    component->autorelease();
    return component;
}

ComponentLua::ComponentLua(const std::string& scriptFileName) : _scriptFileName(scriptFileName) {
    initComponentTable();
    _scriptLoaded = loadAndExecuteScript();
}

ComponentLua::~ComponentLua() {
    if (!_scriptLoaded) return;
    // The Lua state may be gone already when the process winds down.
    LuaEngine* luaEngine = LuaEngine::getInstanceIfCreated();
    LuaStack* stack = luaEngine ? luaEngine->getLuaStack() : nullptr;
    if (!stack || !stack->getLuaState()) return;
    lua_State* L = stack->getLuaState();
    pushComponentTable(L);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, _tableKey.c_str());
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// The table belongs to the Lua state: made once per state, so that a state
// made later (a restarted script engine) gets its own.
void ComponentLua::initComponentTable() {
    lua_State* L = luaState();
    pushComponentTable(L);
    bool exists = lua_istable(L, -1);
    lua_pop(L, 1);
    if (exists) return;
    lua_pushstring(L, kComponentTable);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

std::string ComponentLua::resolveScriptFileName(const std::string& name) {
    if (FileUtils::getInstance()->isFileExist(name)) return name;
    const std::string lua = ".lua";
    if (name.size() >= lua.size() && name.compare(name.size() - lua.size(), lua.size(), lua) == 0) {
        return name + "c";
    }
    if (name.size() < 5) return name;
    return name.substr(0, name.size() - 5) + lua;
}

bool ComponentLua::loadAndExecuteScript() {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(_scriptFileName);
    Data data = files->getDataFromFile(fullPath);
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    int top = lua_gettop(L);

    if (data.isNull() || data.getSize() == 0) {
        // Nothing was loaded, so there is no error value to report.
        log("ComponentLua::loadAndExecuteScript: %s", ("cannot read \"" + _scriptFileName + "\"").c_str());
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(data.getBytes());
    if (stack->loadChunkBuffer(L, bytes, static_cast<int>(data.getSize()), fullPath.c_str()) != 0 ||
        lua_pcall(L, 0, 1, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        log("ComponentLua::loadAndExecuteScript: %s", message ? message : "(error object is not a string)");
        lua_settop(L, top);
        return false;
    }
    if (!lua_istable(L, -1)) {
        log("%s should return a table, or the script component can not work currectly", _scriptFileName.c_str());
        lua_settop(L, top);
        return false;
    }
    storeScriptTable();
    lua_settop(L, top);
    return true;
}

// With the script's table on top of the Lua stack.
void ComponentLua::storeScriptTable() {
    lua_State* L = luaState();
    int script = lua_gettop(L);
    _tableKey = std::to_string(++s_componentCounter);

    pushComponentTable(L);
    lua_pushstring(L, _tableKey.c_str());
    lua_pushvalue(L, script);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    // The class metatable is shared by every component: the script's entries
    // make the userdata answer to them, and the last script loaded wins.
    toluafix_push_object(L, static_cast<int>(_ID), &_luaID, this, kScriptType);
    // Stored as a script would, so that the class's one-lookup table and
    // the classes below it see them.
    if (lua_getmetatable(L, -1)) {
        toluafix_push_class_of_metatable(L, -1);
        int metatable = lua_gettop(L);
        if (lua_istable(L, metatable)) {
            lua_pushnil(L);
            while (lua_next(L, script) != 0) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_settable(L, metatable);
            }
        }
    }
    lua_settop(L, script);
}

void* ComponentLua::getScriptObject() const {
    lua_State* L = luaState();
    pushComponentTable(L);
    if (!lua_istable(L, -1)) return nullptr;  // nil stays as the result
    lua_pushstring(L, _tableKey.c_str());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    return nullptr;
}

void ComponentLua::callScriptFunction(const char* name, const float* delta) {
    if (!_scriptLoaded) return;
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    int top = lua_gettop(L);
    getScriptObject();
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_remove(L, -2);
    toluafix_push_object(L, static_cast<int>(_ID), &_luaID, this, kScriptType);
    if (delta) lua_pushnumber(L, *delta);
    stack->executeFunction(delta ? 2 : 1);
    lua_settop(L, top);
}

void ComponentLua::update(float delta) { callScriptFunction("update", &delta); }
void ComponentLua::onEnter() { callScriptFunction("onEnter", nullptr); }
void ComponentLua::onExit() { callScriptFunction("onExit", nullptr); }

}  // namespace engine

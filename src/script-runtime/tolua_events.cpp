// Guards around the binding runtime's metamethods. tolua++ stores its class
// and module events (__index, __newindex, __gc, the operators) in every
// class table and module metatable, where scripts reach them as plain
// functions (`cc.Node.__index`, `obj:__gc()`). The stock events trust the
// Lua core to call them: they index stack slots that only exist with their
// usual argument count and read a userdata's pointer without looking at
// what the userdata is. Every program that uses the script runtime routes
// tolua_classevents and tolua_moduleevents through the functions below
// (linker option --wrap, set by the script runtime's build target), which
// put each event behind a guard: the arguments come in the event's own
// count, and a collector runs only for one of our own userdata, once.
#include <initializer_list>
#include <string>

#include <tolua++.h>

#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/tolua_fix.h"

namespace {

// Calls the stock event that the guard closure holds: a plain C function
// (upvalue 1, light userdata) is called directly, a closure (upvalue 2)
// through Lua.
int callStockEvent(lua_State* L, int results) {
    auto function = reinterpret_cast<lua_CFunction>(lua_touserdata(L, lua_upvalueindex(1)));
    if (function) return function(L);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, results);
    return results;
}

void** bindingStorage(lua_State* L, int index);

// Events of class tables and objects: exactly `count` arguments, and a
// userdata of another library (its memory is no object of ours) gets
// nothing from them.
template <int count>
int guardedEvent(lua_State* L) {
    lua_settop(L, count);
    if (lua_type(L, 1) == LUA_TUSERDATA && !bindingStorage(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    return callStockEvent(L, 1);
}

// Module events index or assign a field of the module table: argument 1
// must be a table.
int guardedModuleIndex(lua_State* L) {
    lua_settop(L, 2);
    if (!lua_istable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    return callStockEvent(L, 1);
}

int guardedModuleNewindex(lua_State* L) {
    lua_settop(L, 3);
    if (!lua_istable(L, 1)) return 0;
    return callStockEvent(L, 0);
}

// The native pointer of a userdata that the binding runtime made (a class
// metatable and room for the pointer); null for anything else.
void** bindingStorage(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*)) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);  // mt super super[mt]
    bool isClass = lua_istable(L, -1);
    lua_pop(L, 3);
    return isClass ? static_cast<void**>(lua_touserdata(L, index)) : nullptr;
}

bool registeredForCollection(lua_State* L, void* pointer) {
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    bool registered = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return registered;
}

// The native pointer whose collector runs now (null: none).
void* s_collecting = nullptr;

// Marks `pointer` as being collected for as long as the object lives (a
// Lua error unwinds through it as a C++ exception).
class Collecting {
public:
    explicit Collecting(void* pointer) : _previous(s_collecting) { s_collecting = pointer; }
    ~Collecting() { s_collecting = _previous; }
    Collecting(const Collecting&) = delete;
    Collecting& operator=(const Collecting&) = delete;

private:
    void* _previous;
};

// __gc: the collector runs for a userdata of ours that Lua owns; afterwards
// its pointer is null, so a script that called `obj:__gc()` gets "invalid
// 'self'" from the next method and the real collection does nothing.
int guardedCollect(lua_State* L) {
    lua_settop(L, 1);
    void** storage = bindingStorage(L, 1);
    if (!storage || !*storage) return 0;
    void* pointer = *storage;
    if (!registeredForCollection(L, pointer)) return 0;
    {
        Collecting collecting(pointer);
        callStockEvent(L, 0);
    }
    if (!registeredForCollection(L, pointer)) *storage = nullptr;
    return 0;
}

// Replaces the event stored under `name` in the table on top of the stack
// by `guard`, which keeps the stock event.
void guardEvent(lua_State* L, const char* name, lua_CFunction guard) {
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    if (!lua_iscfunction(L, -1) || lua_tocfunction(L, -1) == guard) {
        lua_pop(L, 1);
        return;
    }
    bool plain = lua_getupvalue(L, -1, 1) == nullptr;
    if (!plain) lua_pop(L, 1);
    if (plain) {
        lua_pushlightuserdata(L, reinterpret_cast<void*>(lua_tocfunction(L, -1)));
    } else {
        lua_pushlightuserdata(L, nullptr);
    }
    lua_insert(L, -2);  // mt upvalue1 stock
    lua_pushcclosure(L, guard, 2);
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

}  // namespace

bool toluafix_is_binding_userdata(lua_State* L, int index) { return bindingStorage(L, index) != nullptr; }

void* toluafix_collected_object(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*)) return nullptr;
    void* pointer = *static_cast<void**>(lua_touserdata(L, index));
    return pointer && pointer == s_collecting ? pointer : nullptr;
}

void toluafix_guard_class_events(lua_State* L) {
    guardEvent(L, "__index", guardedEvent<2>);
    guardEvent(L, "__newindex", guardedEvent<3>);
    for (const char* op : {"__add", "__sub", "__mul", "__div", "__lt", "__le", "__eq"}) {
        guardEvent(L, op, guardedEvent<2>);
    }
    guardEvent(L, "__gc", guardedCollect);
}

extern "C" void __real_tolua_classevents(lua_State* L);
extern "C" void __wrap_tolua_classevents(lua_State* L) {
    __real_tolua_classevents(L);
    toluafix_guard_class_events(L);
}

namespace {

// A class's ".collector" (upvalue 1): runs only while the binding runtime
// collects the userdata; a script calling it as a plain function destroys
// nothing.
int guardedCollector(lua_State* L) {
    if (!toluafix_collected_object(L, 1)) return 0;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

void guardCollector(lua_State* L, const char* type) {
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, ".collector");
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1) && !(lua_iscfunction(L, -1) && lua_tocfunction(L, -1) == guardedCollector)) {
            lua_pushcclosure(L, guardedCollector, 1);
            lua_pushstring(L, ".collector");
            lua_insert(L, -2);
            lua_rawset(L, -3);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

}  // namespace

extern "C" void __real_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base,
                                    lua_CFunction col);
extern "C" void __wrap_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base,
                                    lua_CFunction col) {
    __real_tolua_cclass(L, lname, name, base, col);
    if (!name) return;
    toluafix_record_class(L, name);
    if (!col) return;
    guardCollector(L, name);
    guardCollector(L, (std::string("const ") + name).c_str());
}

// A variable in a class: the class's objects need the runtime's lookup.
extern "C" void __real_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
extern "C" void __wrap_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set) {
    __real_tolua_variable(L, name, get, set);
    toluafix_class_has_variables(L);
}

extern "C" void __real_tolua_moduleevents(lua_State* L);
extern "C" void __wrap_tolua_moduleevents(lua_State* L) {
    __real_tolua_moduleevents(L);
    guardEvent(L, "__index", guardedModuleIndex);
    guardEvent(L, "__newindex", guardedModuleNewindex);
}

// A function that registration code stores into a class table becomes a
// class function that checks itself (ClassIdentity.h), so that the class's
// objects can keep it among their resolved methods. Events and the
// runtime's dotted fields stay as they are; other tables get the stock
// store.
extern "C" void __real_tolua_function(lua_State* L, const char* name, lua_CFunction func);
extern "C" void __wrap_tolua_function(lua_State* L, const char* name, lua_CFunction func) {
    const bool special = !name || name[0] == '.' || (name[0] == '_' && name[1] == '_');
    if (special || !toluafix_is_class_table(L, -1)) {
        __real_tolua_function(L, name, func);
        return;
    }
    lua_pushstring(L, name);
    toluafix_push_class_function(L, func, nullptr, name, -2, 0);
    lua_rawset(L, -3);
}

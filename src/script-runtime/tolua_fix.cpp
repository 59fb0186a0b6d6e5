#include "src/script-runtime/tolua_fix.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/ScriptTypes.h"

namespace {

const char* const kRefidPtrMapping = "toluafix_refid_ptr_mapping";
const char* const kRefidTypeMapping = "toluafix_refid_type_mapping";
const char* const kRefidFunctionMapping = "toluafix_refid_function_mapping";
const char* const kValueRoot = "tolua_value_root";
const char* const kAdditionsOpened = "toluafix_opened";

// Handler ids come from one process-wide counter and are never reused.
int s_functionRefId = 0;

int absoluteIndex(lua_State* L, int index) {
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

void pushRegistryTable(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Pushes the userdata cache that serves the class metatable at `mtIndex`: its
// own "tolua_ubox", or the shared one of the registry.
void pushUserdataCache(lua_State* L, int mtIndex) {
    mtIndex = absoluteIndex(L, mtIndex);
    if (lua_istable(L, mtIndex)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, mtIndex);
    } else {
        lua_pushnil(L);
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        pushRegistryTable(L, "tolua_ubox");
    }
}

bool isRegisteredType(lua_State* L, const char* type) {
    if (!type) return false;
    luaL_getmetatable(L, type);
    bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    return known;
}

// tolua.isnull(x): true for anything but a userdata that still points at an object.
int tolua_bnd_isnull(lua_State* L) {
    int top = lua_gettop(L);
    bool isNull = true;
    if (top > 0) {
        if (lua_type(L, top) == LUA_TUSERDATA) {
            // A userdata too small for a pointer holds none.
            void** storage = static_cast<void**>(lua_touserdata(L, top));
            isNull = storage == nullptr || lua_objlen(L, top) < sizeof(void*) || *storage == nullptr;
        } else if (lua_type(L, top) == LUA_TLIGHTUSERDATA) {
            isNull = lua_touserdata(L, top) == nullptr;
        }
    }
    lua_pushboolean(L, isNull);
    return 1;
}

int raiseMessage(lua_State* L, const char* message) {
    lua_pushstring(L, message);
    return lua_error(L);
}

// tolua.getcfunction(classOrObject, name): the C function that a script
// replaced, from the ".backup" tables up the metatable chain.
int tolua_bnd_getcfunction(lua_State* L) {
    if (!lua_isstring(L, 2)) return raiseMessage(L, "Invalid argument #2 to getcfunction: string expected.");
    if (!lua_getmetatable(L, 1)) return raiseMessage(L, "Invalid argument #1 to getcfunction: class or object expected.");
    while (lua_istable(L, -1)) {
        lua_pushstring(L, ".backup");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1)) return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
    }
    return 0;
}

// tolua.iskindof(object, typeName)
int tolua_bnd_iskindof(lua_State* L) {
    const char* type = luaL_checklstring(L, 2, nullptr);
    if (!lua_getmetatable(L, 1)) return raiseMessage(L, "Invalid argument #1 to iskindof: class or object expected.");
    lua_pop(L, 1);
    tolua_Error err;
    lua_pushboolean(L, tolua_isusertype(L, 1, type, 0, &err));
    return 1;
}

// True when script type `type` is `base` or one of its subtypes.
bool isKindOfType(lua_State* L, const char* type, const char* base) {
    if (std::strcmp(type, base) == 0) return true;
    pushRegistryTable(L, "tolua_super");
    luaL_getmetatable(L, type);
    lua_rawget(L, -2);
    bool kind = false;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, base);
        lua_rawget(L, -2);
        kind = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return kind;
}

// tolua.inherit(luaObject, nativeObject): the stock function indexes the
// stack from its top and stores into argument 1 unchecked; it gets exactly
// its two arguments, and a table to store into.
int tolua_bnd_inherit(lua_State* L) {
    lua_settop(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

// tolua.setpeer, getpeer, takeownership and releaseownership act on the
// userdata in argument 1: only on one of ours. Another library keeps its
// own state in its userdata's environment (the io library's files, whose
// collector then calls through it).
int tolua_bnd_ownUserdataOnly(lua_State* L) {
    luaL_argcheck(L, toluafix_is_binding_userdata(L, 1), 1, "object of a script class expected");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// tolua.setpeer(object, peer): the peer becomes the userdata's environment,
// which must be a table (nil drops the peer); the stock one stores any value.
// The object's metatable follows (ClassIdentity.h).
int tolua_bnd_setpeer(lua_State* L) {
    lua_settop(L, 2);
    luaL_argcheck(L, toluafix_is_binding_userdata(L, 1), 1, "object of a script class expected");
    luaL_argcheck(L, lua_istable(L, 2) || lua_isnil(L, 2), 2, "table or nil expected");
    toluafix_set_peer(L, 1);
    return 0;
}

// tolua.takeownership(object): hands the object to Lua's collector. Only a
// class that says how to destroy its objects (a ".collector") can be owned
// by Lua; an engine object of any other class belongs to the engine, and
// the stock default would free() what was made with new.
int tolua_bnd_takeownership(lua_State* L) {
    lua_settop(L, 1);
    bool collectable = false;
    if (toluafix_is_binding_userdata(L, 1) && lua_getmetatable(L, 1)) {
        lua_pushstring(L, ".collector");
        lua_rawget(L, -2);
        collectable = lua_isfunction(L, -1);
        lua_pop(L, 2);
    }
    luaL_argcheck(L, collectable, 1, "object of a class that Lua can own expected");
    return tolua_bnd_ownUserdataOnly(L);
}

// tolua.cast(object, typeName): like the stock one, but only for our own
// engine objects, and nil for a type that is not registered.
int tolua_bnd_cast(lua_State* L) {
    const char* type = lua_tostring(L, 2);
    void* object = toluafix_castable_object(L, 1, type);
    if (object) {
        tolua_push_cached_usertype(L, object, type, 0);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// __newindex of class metatables. Upvalue 1 is the stock event, which still
// serves userdata (C++ variables, peer fields). A class table gets the new
// key itself; an inherited C function it overrides is kept in the ".backup"
// of the metatable whose event runs, where `tolua.getcfunction` finds it
// from the class table as well as from its instances.
int class_table_newindex(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE) {
        // A field stored on an object goes into its peer, which the stock
        // event makes on the first one; the object's metatable follows.
        lua_settop(L, 3);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_pushvalue(L, 2);
        lua_insert(L, 1);  // object, event, object, key, value
        lua_call(L, 3, 0);
        toluafix_fit_metatable(L, 1);
        return 0;
    }
    lua_settop(L, 3);
    if (toluafix_set_static_variable(L)) return 0;
    if (lua_getmetatable(L, 1)) {  // t k v mt
        lua_pushvalue(L, -1);      // t k v mt cursor
        while (true) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);  // t k v mt cursor value
            if (!lua_isnil(L, -1)) break;
            lua_pop(L, 1);
            if (!lua_getmetatable(L, -1)) {
                lua_pushnil(L);
                break;
            }
            lua_remove(L, -2);
        }
        if (lua_iscfunction(L, -1)) {  // t k v mt cursor cfunc
            lua_pushstring(L, ".backup");
            lua_rawget(L, 4);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushstring(L, ".backup");
                lua_pushvalue(L, -2);
                lua_rawset(L, 4);
            }
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            bool alreadyKept = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!alreadyKept) {
                lua_pushvalue(L, 2);
                lua_pushvalue(L, -3);
                lua_rawset(L, -3);
            }
        }
        lua_settop(L, 3);
    }
    lua_pushvalue(L, 2);
    lua_insert(L, 2);  // t k k v
    lua_rawset(L, 1);  // t k
    toluafix_class_field_stored(L, 1, 2);
    return 0;
}

}  // namespace

void* toluafix_castable_object(lua_State* L, int index, const char* type) {
    if (!type || !isRegisteredType(L, type) || lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    index = absoluteIndex(L, index);
    // The type test leaves values behind for a userdata of a foreign library.
    const int top = lua_gettop(L);
    tolua_Error err;
    const bool isObject = tolua_isusertype(L, index, "cc.Ref", 0, &err) != 0;
    lua_settop(L, top);
    if (!isObject) return nullptr;
    auto* object = static_cast<engine::Ref*>(tolua_tousertype(L, index, nullptr));
    if (!object) return nullptr;
    // A downcast past what the object is would read beyond it.
    const char* runTimeType = scriptTypeNameOf(object, nullptr);
    bool fits = false;
    if (runTimeType && isRegisteredType(L, runTimeType)) {
        fits = isKindOfType(L, runTimeType, type);
    } else {
        fits = tolua_isusertype(L, index, type, 0, &err) != 0;
        lua_settop(L, top);
    }
    return fits ? object : nullptr;
}

void toluafix_fix_class_newindex(lua_State* L, const char* type) {
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, "__newindex");
    lua_rawget(L, -2);
    bool alreadyFixed = false;
    if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) == class_table_newindex) {
        alreadyFixed = true;
    }
    if (alreadyFixed) {
        lua_pop(L, 2);
        return;
    }
    lua_pushcclosure(L, class_table_newindex, 1);  // mt closure
    lua_pushstring(L, "__newindex");
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void toluafix_open(lua_State* L) {
    int top = lua_gettop(L);
    tolua_open(L);

    pushRegistryTable(L, kValueRoot);
    bool hasRoot = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!hasRoot) {
        lua_pushstring(L, kValueRoot);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }

    // The additions go in once: a registration that opens the runtime again
    // must not take back what later start-up steps built on them (the
    // deprecated API wraps tolua.cast).
    lua_pushstring(L, kAdditionsOpened);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool opened = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (opened) {
        lua_settop(L, top);
        return;
    }
    lua_pushstring(L, kAdditionsOpened);
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        const luaL_Reg additions[] = {
            {"isnull", tolua_bnd_isnull},
            {"getcfunction", tolua_bnd_getcfunction},
            {"iskindof", tolua_bnd_iskindof},
            {"cast", tolua_bnd_cast},
        };
        for (const luaL_Reg& reg : additions) {
            lua_pushstring(L, reg.name);
            lua_pushcfunction(L, reg.func);
            lua_rawset(L, -3);
        }
        const luaL_Reg guarded[] = {
            {"inherit", tolua_bnd_inherit},
            {"setpeer", tolua_bnd_setpeer},
            {"getpeer", tolua_bnd_ownUserdataOnly},
            {"takeownership", tolua_bnd_takeownership},
            {"releaseownership", tolua_bnd_ownUserdataOnly},
        };
        for (const luaL_Reg& reg : guarded) {
            lua_pushstring(L, reg.name);
            lua_pushstring(L, reg.name);
            lua_rawget(L, -3);
            if (lua_iscfunction(L, -1)) {
                lua_pushcclosure(L, reg.func, 1);
                lua_rawset(L, -3);
            } else {
                lua_pop(L, 2);
            }
        }
    }
    lua_settop(L, top);
    toluafix_watch_rawset(L);
    luaL_getmetatable(L, "tolua_commonclass");
    if (lua_istable(L, -1)) toluafix_guard_class_events(L);
    lua_pop(L, 1);
    toluafix_fix_class_newindex(L, "tolua_commonclass");
}

void toluafix_create_tables(lua_State* L) {
    for (const char* key : {kRefidPtrMapping, kRefidTypeMapping, kRefidFunctionMapping}) {
        lua_pushstring(L, key);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

int toluafix_push_object(lua_State* L, int engineId, int* luaReferenceId, engine::Ref* object, const char* type) {
    if (!object || !luaReferenceId) {
        lua_pushnil(L);
        return -1;
    }
    const char* scriptType = scriptTypeNameOf(object, type);
    if (!scriptType) {
        engine::log("[LUA ERROR] push of an object without a script type, ptr: %p", static_cast<void*>(object));
        lua_pushnil(L);
        return -1;
    }
    if (*luaReferenceId == 0) {
        *luaReferenceId = engineId;
        pushRegistryTable(L, kRefidPtrMapping);
        lua_pushinteger(L, engineId);
        lua_pushlightuserdata(L, object);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        pushRegistryTable(L, kRefidTypeMapping);
        lua_pushinteger(L, engineId);
        lua_pushstring(L, scriptType);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    tolua_push_rooted_usertype(L, object, scriptType);
    return 0;
}

int toluafix_drop_object(lua_State* L, int refid) {
    if (refid == 0) return -1;
    int top = lua_gettop(L);

    pushRegistryTable(L, kRefidPtrMapping);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (!ptr) {
        lua_settop(L, top);
        return -2;
    }
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    pushRegistryTable(L, kRefidTypeMapping);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    if (!lua_isstring(L, -1)) {
        std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", refid, ptr);
        lua_settop(L, top);
        return -1;
    }
    std::string type = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    luaL_getmetatable(L, type.c_str());
    pushUserdataCache(L, -1);  // mt ubox
    tolua_unroot_value(L, ptr);

    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);  // mt ubox ud
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return -3;
    }
    void** storage = static_cast<void**>(lua_touserdata(L, -1));
    if (!storage) {
        std::printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", refid, ptr,
                    type.c_str());
        lua_settop(L, top);
        return -1;
    }
    // Drop the peer (fields the scripts attached) and clear the pointer.
    lua_pushnil(L);
    toluafix_set_peer(L, -2);
    *storage = nullptr;
    lua_pop(L, 1);

    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_settop(L, top);
    return 0;
}

int toluafix_keep_function(lua_State* L, int lo, int def) {
    if (!lua_isfunction(L, lo)) return 0;
    lo = absoluteIndex(L, lo);
    ++s_functionRefId;
    pushRegistryTable(L, kRefidFunctionMapping);
    lua_pushinteger(L, s_functionRefId);
    lua_pushvalue(L, lo);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return s_functionRefId;
}

void toluafix_push_function(lua_State* L, int refid) {
    pushRegistryTable(L, kRefidFunctionMapping);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void toluafix_drop_function(lua_State* L, int refid) {
    pushRegistryTable(L, kRefidFunctionMapping);
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, refid);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

bool toluafix_check_function(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (lua_gettop(L) >= lo && lua_isfunction(L, lo)) return true;
    err->index = lo;
    err->array = 0;
    err->type = "[not function]";
    return false;
}

void tolua_push_cached_usertype(lua_State* L, void* ptr, const char* type, int addToRoot) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    luaL_getmetatable(L, type ? type : "");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        engine::log("[LUA ERROR] push of an unregistered type \"%s\", ptr: %p", type ? type : "(null)", ptr);
        lua_pushnil(L);
        return;
    }
    pushUserdataCache(L, -1);  // mt ubox
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);  // mt ubox ud
    bool root = addToRoot != 0;
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = ptr;
        lua_pushlightuserdata(L, ptr);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);  // ubox[ptr] = ud
        lua_pushvalue(L, -3);
        lua_setmetatable(L, -2);
        lua_pushvalue(L, TOLUA_NOPEER);
        lua_setfenv(L, -2);
    } else {
        // Already of this type or a subtype: push it as it is.
        pushRegistryTable(L, "tolua_super");
        lua_getmetatable(L, -2);
        lua_rawget(L, -2);  // mt ubox ud super super[udmt]
        bool isKind = false;
        if (lua_istable(L, -1)) {
            lua_pushstring(L, type);
            lua_rawget(L, -2);
            isKind = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        if (isKind) {
            root = false;
        } else {
            // First seen under a base class: upgrade to the requested class.
            lua_pushvalue(L, -3);
            lua_setmetatable(L, -2);
            toluafix_fit_metatable(L, -1);
        }
    }
    if (root) {
        lua_pushvalue(L, -1);
        tolua_root_value(L, ptr);
    }
    lua_insert(L, -3);
    lua_pop(L, 2);
}

void tolua_push_rooted_usertype(lua_State* L, void* ptr, const char* type) {
    tolua_push_cached_usertype(L, ptr, type, 1);
}

void tolua_root_value(lua_State* L, void* ptr) {
    pushRegistryTable(L, kValueRoot);  // value root
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void tolua_unroot_value(lua_State* L, void* ptr) {
    pushRegistryTable(L, kValueRoot);
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// The stock plain push dereferences a missing class metatable. Every link
// that uses the script runtime routes tolua_pushusertype through this guard
// (linker option --wrap, set by the script runtime's build target).
extern "C" void __real_tolua_pushusertype(lua_State* L, void* value, const char* type);
extern "C" void __wrap_tolua_pushusertype(lua_State* L, void* value, const char* type) {
    if (value && !isRegisteredType(L, type)) {
        engine::log("[LUA ERROR] push of an unregistered type \"%s\", ptr: %p", type ? type : "(null)", value);
        lua_pushnil(L);
        return;
    }
    __real_tolua_pushusertype(L, value, type);
    // The stock push may have upgraded an object that has a peer.
    if (value) toluafix_fit_metatable(L, -1);
}

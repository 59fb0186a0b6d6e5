#include "src/script-runtime/ClassIdentity.h"

#include <cstring>

#include "src/script-runtime/binding/KnownKinds.h"

namespace {

// Registry tables of this file (string keys; only declarations and the
// first question of each kind read them):
//   kinds:     class table → its kinds set
//   peered:    class table → its peered metatable
//   classOf:   peered metatable → its class table
//   runtimeIx: class table → the runtime's own __index of that class
//   variables: class table → true when its objects have variables
//   flat:      class table → its flattened lookup (see below)
//   own:       class table → the fields the class itself defines
const char* const kKinds = "toluafix_kinds";
const char* const kPeered = "toluafix_peered";
const char* const kClassOf = "toluafix_class_of";
const char* const kRuntimeIndex = "toluafix_runtime_index";
const char* const kVariables = "toluafix_variables";
const char* const kFlat = "toluafix_flat";
const char* const kOwn = "toluafix_own";

int absoluteIndex(lua_State* L, int index) {
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// Pushes the registry table `name`, made when missing.
void pushRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes registry[table][key at keyIndex] (nil when absent).
void pushEntry(lua_State* L, const char* table, int keyIndex) {
    keyIndex = absoluteIndex(L, keyIndex);
    pushRegistryTable(L, table);
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// registry[table][key at keyIndex] = value on top (popped).
void setEntry(lua_State* L, const char* table, int keyIndex) {
    keyIndex = absoluteIndex(L, keyIndex);
    pushRegistryTable(L, table);
    lua_pushvalue(L, keyIndex);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// True for a metatable that the runtime knows as a class (the registry
// maps it to its name).
bool isClassMetatable(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    if (!lua_istable(L, index)) return false;
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool named = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return named;
}

// Closing a state frees its class tables, whose addresses the remembered
// answers of the class tests hold: the collector of this userdata, kept in
// the registry of every state with kinds sets, forgets those answers.
const char* const kForgetGuard = "toluafix_known_kinds_guard";

int forgetKnownKinds(lua_State*) {
    engine::lua::known_kinds::forgetAll();
    return 0;
}

void keepForgetGuard(lua_State* L) {
    lua_pushstring(L, kForgetGuard);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool kept = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (kept) return;
    lua_pushstring(L, kForgetGuard);
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, forgetKnownKinds);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the kinds set of the class table at `classIndex`, made (holding
// the class itself) when missing.
void pushKindsOfClass(lua_State* L, int classIndex) {
    classIndex = absoluteIndex(L, classIndex);
    pushEntry(L, kKinds, classIndex);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    keepForgetGuard(L);
    lua_newtable(L);
    lua_pushvalue(L, classIndex);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pushvalue(L, -1);
    setEntry(L, kKinds, classIndex);
}

// Adds the metatable at `member` to the kinds set of every class whose set
// holds the metatable at `like` (a peered metatable joins its class's sets).
void joinKindsOf(lua_State* L, int member, int like) {
    member = absoluteIndex(L, member);
    like = absoluteIndex(L, like);
    pushRegistryTable(L, kKinds);
    lua_pushnil(L);
    while (lua_next(L, -2)) {  // kinds cls set
        lua_pushvalue(L, like);
        lua_rawget(L, -2);
        bool holds = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        if (holds) {
            lua_pushvalue(L, member);
            lua_pushboolean(L, 1);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

bool hasVariables(lua_State* L, int classIndex) {
    pushEntry(L, kVariables, classIndex);
    bool marked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return marked;
}

// The peered metatable's lookup: the peer first (with its own metatable, as
// scripts' class helpers chain them), then the class's lookup (upvalue 1:
// a class table, or the runtime's lookup function).
int peeredIndex(lua_State* L) {
    lua_settop(L, 2);
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        lua_getfenv(L, 1);
        if (lua_istable(L, -1) && !lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1)) return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    if (lua_istable(L, lua_upvalueindex(1))) {
        lua_pushvalue(L, 2);
        lua_gettable(L, lua_upvalueindex(1));
        return 1;
    }
    if (!lua_isfunction(L, lua_upvalueindex(1))) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// Sets the `__index` of the peered metatable at `peeredIndex` after the
// lookup of its class at `classIndex`.
void setPeeredLookup(lua_State* L, int peeredIndexSlot, int classIndex) {
    peeredIndexSlot = absoluteIndex(L, peeredIndexSlot);
    classIndex = absoluteIndex(L, classIndex);
    lua_pushstring(L, "__index");
    lua_pushstring(L, "__index");
    lua_rawget(L, classIndex);
    lua_pushcclosure(L, peeredIndex, 1);
    lua_rawset(L, peeredIndexSlot);
}

// The class's own lookup: the class table when no object of it has
// variables, else the runtime's lookup.
void setClassLookup(lua_State* L, int classIndex) {
    classIndex = absoluteIndex(L, classIndex);
    pushEntry(L, kRuntimeIndex, classIndex);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "__index");
        lua_rawget(L, classIndex);
        if (!lua_isfunction(L, -1)) {
            // Never declared with the runtime's events: nothing to replace.
            lua_pop(L, 1);
            return;
        }
        lua_pushvalue(L, -1);
        setEntry(L, kRuntimeIndex, classIndex);
    }
    lua_pushstring(L, "__index");
    if (hasVariables(L, classIndex)) {
        lua_pushvalue(L, -2);
    } else {
        pushEntry(L, kFlat, classIndex);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_pushvalue(L, classIndex);
        }
    }
    lua_rawset(L, classIndex);
    lua_pop(L, 1);
    // A peered metatable made earlier follows.
    pushEntry(L, kPeered, classIndex);
    if (lua_istable(L, -1)) setPeeredLookup(L, -1, classIndex);
    lua_pop(L, 1);
}

bool startsSpecial(const char* key) { return (key[0] == '_' && key[1] == '_') || key[0] == '.'; }

// Pushes the peered metatable of the class table at `classIndex`, made on
// first use: the class's metamethods and special fields, the class's name
// and kinds, and a lookup that asks the peer first.
void pushPeered(lua_State* L, int classIndex) {
    classIndex = absoluteIndex(L, classIndex);
    pushEntry(L, kPeered, classIndex);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    int peered = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, classIndex)) {
        if (lua_type(L, -2) == LUA_TSTRING && startsSpecial(lua_tostring(L, -2))) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, peered);
        } else {
            lua_pop(L, 1);
        }
    }
    setPeeredLookup(L, peered, classIndex);
    // Its metatable is the class, so that the runtime's walks up the class
    // chain from an object's metatable meet every class.
    lua_pushvalue(L, classIndex);
    lua_setmetatable(L, peered);
    // To the runtime it is the class: the same name and the same bases.
    lua_pushvalue(L, peered);
    lua_pushvalue(L, classIndex);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(L, -1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);  // ... super
    lua_newtable(L);                   // ... super copy
    lua_pushvalue(L, classIndex);
    lua_rawget(L, -3);  // ... super copy bases
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -5);
        }
    }
    lua_pop(L, 1);
    if (name) {
        lua_pushvalue(L, classIndex);
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pushvalue(L, peered);
    lua_insert(L, -2);
    lua_rawset(L, -3);  // super[peered] = copy
    lua_pop(L, 1);
    joinKindsOf(L, peered, classIndex);
    lua_pushvalue(L, peered);
    setEntry(L, kPeered, classIndex);
    lua_pushvalue(L, classIndex);
    setEntry(L, kClassOf, peered);
}


// ---- Flattened lookup -------------------------------------------------------
//
// A declared class table keeps only its events and the runtime's own fields
// ("__…", ".…", "tolua_…"). Everything else it defines (methods, static
// functions, constants) lives in its own-table, and its flat table holds
// the class's own fields together with every inherited one, nearest class
// first. The flat table sits between the class table and its base:
//
//     class table --metatable--> flat table --metatable--> base class table
//
// so an object's method is one lookup in the flat table (the class's
// `__index`), a read on the class table itself finds the same through the
// flat table's `__index` (itself), and the runtime's walks up the metatable
// chain still meet every class and find methods raw on the way. Since the
// class table holds no method, every store into it reaches the flat table's
// `__newindex`, which updates the own-table and the flat tables of the
// class and of every flattened class below it.

// Class fields that objects also read through the flat table: every string
// key but the two lookup events, which belong to the flat table itself.
bool copiedToFlat(lua_State* L, int key) {
    if (lua_type(L, key) != LUA_TSTRING) return false;
    const char* name = lua_tostring(L, key);
    return std::strcmp(name, "__index") != 0 && std::strcmp(name, "__newindex") != 0;
}

// Keys that stay in the class table: events, the runtime's dotted fields
// and its "tolua_…" fields (the object cache), which it reads raw.
bool staysInClass(lua_State* L, int key) {
    if (lua_type(L, key) != LUA_TSTRING) return true;
    const char* name = lua_tostring(L, key);
    return startsSpecial(name) || std::strncmp(name, "tolua_", 6) == 0;
}

// Pushes what the flattened class at `classIndex` answers for `key`: its own
// field, else its nearest flattened base's (nil when none has it).
void pushResolved(lua_State* L, int classIndex, int key) {
    classIndex = absoluteIndex(L, classIndex);
    key = absoluteIndex(L, key);
    const int top = lua_gettop(L);
    lua_pushvalue(L, classIndex);  // cursor
    while (true) {
        pushEntry(L, kOwn, -1);  // cursor own
        if (!lua_istable(L, -1)) break;
        lua_pushvalue(L, key);
        lua_rawget(L, -2);  // cursor own value
        if (!lua_isnil(L, -1)) {
            lua_replace(L, -3);
            lua_pop(L, 1);
            return;
        }
        lua_pop(L, 2);
        pushEntry(L, kFlat, -1);  // cursor flat
        if (!lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
        lua_remove(L, -2);  // base
    }
    lua_settop(L, top);
    lua_pushnil(L);
}

// The flat table's `__newindex`: a store into the class table (upvalue 1)
// of a key it does not hold raw.
int storeClassField(lua_State* L) {
    lua_settop(L, 3);
    const int cls = lua_upvalueindex(1);
    // Only the class itself: a script calling the event by hand stores nothing.
    if (!lua_rawequal(L, 1, cls)) return 0;
    pushEntry(L, kFlat, 1);  // 4: flat
    lua_getmetatable(L, 4);  // 5: base (or nothing)
    if (lua_gettop(L) == 4) lua_pushnil(L);
    if (staysInClass(L, 2)) {
        // As before the class was flattened: the base's event stores it.
        if (lua_istable(L, 5)) {
            lua_pushstring(L, "__newindex");
            lua_rawget(L, 5);
        } else {
            lua_pushnil(L);
        }
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 3);
            lua_call(L, 3, 0);
        } else {
            lua_pop(L, 1);
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 3);
            lua_rawset(L, 1);
        }
        // Objects read the class's events through the flat table too.
        if (copiedToFlat(L, 2)) {
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 2);
            lua_rawget(L, 1);
            lua_rawset(L, 4);
        }
        return 0;
    }
    if (toluafix_set_static_variable(L)) return 0;
    lua_settop(L, 5);
    // A C function the script replaces stays reachable for
    // `tolua.getcfunction`: an inherited one in its base's ".backup", the
    // class's own in the class's ".backup" (which the flat table shares).
    pushEntry(L, kOwn, 1);  // 6: own
    pushResolved(L, 1, 2);  // 7: current
    if (lua_iscfunction(L, 7)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, 6);
        bool own = !lua_isnil(L, -1);
        lua_pop(L, 1);
        int keeper = own || !lua_istable(L, 5) ? 1 : 5;
        lua_pushstring(L, ".backup");
        lua_rawget(L, keeper);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, ".backup");
            lua_pushvalue(L, -2);
            lua_rawset(L, keeper);
            if (keeper == 1) {
                lua_pushstring(L, ".backup");
                lua_pushvalue(L, -2);
                lua_rawset(L, 4);
            }
        }
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 7);
            lua_rawset(L, -4);
        }
    }
    lua_settop(L, 6);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, 6);
    // The class and every flattened class below it see the new answer.
    pushKindsOfClass(L, 1);  // 7: kinds
    lua_pushnil(L);
    while (lua_next(L, 7)) {
        lua_pop(L, 1);
        pushEntry(L, kFlat, -1);  // ... cls flat
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            pushResolved(L, -3, 2);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    return 0;
}

// Gives the declared class at `classIndex` its flat table (once) and moves
// the fields stored raw in it since into its own-table. True when
// anything changed.
bool attachFlat(lua_State* L, int classIndex) {
    classIndex = absoluteIndex(L, classIndex);
    bool changed = false;
    pushEntry(L, kFlat, classIndex);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (!lua_getmetatable(L, classIndex)) return false;  // never declared with a base
        lua_newtable(L);  // base flat
        lua_insert(L, -2);
        lua_setmetatable(L, -2);
        lua_pushstring(L, "__index");
        lua_pushvalue(L, -2);
        lua_rawset(L, -3);
        lua_pushstring(L, "__newindex");
        lua_pushvalue(L, classIndex);
        lua_pushcclosure(L, storeClassField, 1);
        lua_rawset(L, -3);
        lua_pushvalue(L, -1);
        setEntry(L, kFlat, classIndex);
        lua_newtable(L);
        setEntry(L, kOwn, classIndex);
        changed = true;
    } else if (lua_getmetatable(L, classIndex)) {
        // Declared again: the runtime set the base back as its metatable.
        if (!lua_rawequal(L, -1, -2)) {
            lua_setmetatable(L, -2);
            changed = true;
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pushvalue(L, -1);
    lua_setmetatable(L, classIndex);  // flat
    pushEntry(L, kOwn, classIndex);   // flat own
    lua_newtable(L);                  // flat own moved
    lua_pushnil(L);
    while (lua_next(L, classIndex)) {
        if (staysInClass(L, -2)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -5);  // own[k] = v
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, -4);  // moved[k] = true
        changed = true;
    }
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, classIndex);
    }
    lua_pop(L, 3);
    return changed;
}

// Fills the flat table of the flattened class at `classIndex` anew: its
// events, then the own fields of its bases from the root down, then its own.
void rebuildFlat(lua_State* L, int classIndex) {
    classIndex = absoluteIndex(L, classIndex);
    int top = lua_gettop(L);
    pushEntry(L, kFlat, classIndex);
    int flat = lua_gettop(L);
    lua_newtable(L);
    int stale = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, flat)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, stale);
    }
    lua_pushnil(L);
    while (lua_next(L, stale)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, flat);
    }
    lua_pushnil(L);
    while (lua_next(L, classIndex)) {
        if (copiedToFlat(L, -2)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, flat);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pushstring(L, "__index");
    lua_pushvalue(L, flat);
    lua_rawset(L, flat);
    lua_pushstring(L, "__newindex");
    lua_pushvalue(L, classIndex);
    lua_pushcclosure(L, storeClassField, 1);
    lua_rawset(L, flat);
    // The chain of own-tables, nearest first.
    lua_newtable(L);
    int chain = lua_gettop(L);
    int depth = 0;
    lua_pushvalue(L, classIndex);
    while (true) {
        pushEntry(L, kOwn, -1);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 2);
            break;
        }
        lua_rawseti(L, chain, ++depth);
        pushEntry(L, kFlat, -1);
        lua_remove(L, -2);
        if (!lua_getmetatable(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        lua_remove(L, -2);
    }
    for (int level = depth; level >= 1; --level) {
        lua_rawgeti(L, chain, level);
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, flat);
        }
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

}  // namespace

void toluafix_record_class(lua_State* L, const char* scriptName) {
    if (!scriptName) return;
    int top = lua_gettop(L);
    luaL_getmetatable(L, scriptName);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    int cls = lua_gettop(L);
    pushKindsOfClass(L, cls);
    lua_pop(L, 1);
    // The class is a kind of itself for the runtime's own tests too.
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, cls);
    lua_rawget(L, -2);  // super bases
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, cls);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushstring(L, scriptName);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    // Into the kinds set of each base; a base with variables passes them on.
    bool variables = hasVariables(L, cls);
    lua_pushnil(L);
    while (lua_next(L, -2)) {  // super bases name true
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TSTRING || !*lua_tostring(L, -1)) continue;
        luaL_getmetatable(L, lua_tostring(L, -1));
        if (lua_istable(L, -1) && !lua_rawequal(L, -1, cls)) {
            if (hasVariables(L, -1)) variables = true;
            pushKindsOfClass(L, -1);
            lua_pushvalue(L, cls);
            lua_pushboolean(L, 1);
            lua_rawset(L, -3);
            pushEntry(L, kPeered, cls);
            if (lua_istable(L, -1)) {
                lua_pushboolean(L, 1);
                lua_rawset(L, -3);
            } else {
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    if (variables) {
        lua_pushboolean(L, 1);
        setEntry(L, kVariables, cls);
    }
    // Declared again after it was flattened: the runtime made its base its
    // metatable again; the flat table goes back in between.
    pushEntry(L, kFlat, cls);
    if (lua_istable(L, -1) && lua_getmetatable(L, cls)) {
        if (!lua_rawequal(L, -1, -2)) {
            lua_setmetatable(L, -2);
            lua_pushvalue(L, -1);
            lua_setmetatable(L, cls);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    setClassLookup(L, cls);
    lua_settop(L, top);
}

void toluafix_class_has_variables(lua_State* L) {
    int top = lua_gettop(L);
    if (!isClassMetatable(L, top)) return;
    int cls = top;
    if (hasVariables(L, cls)) return;
    // The class and everything below it (its kinds set).
    pushKindsOfClass(L, cls);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_pop(L, 1);
        pushEntry(L, kClassOf, -1);
        bool peered = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!peered) {
            lua_pushboolean(L, 1);
            setEntry(L, kVariables, -2);
            setClassLookup(L, -1);
        }
    }
    lua_settop(L, top);
}

bool toluafix_is_kind(lua_State* L, int index, const void* key, const char* scriptName) {
    const void* metatable = nullptr;
    if (engine::lua::isRememberedKind(L, index, key, &metatable)) return true;
    if (!metatable) return false;
    lua_getmetatable(L, index);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        if (!scriptName) {
            lua_pop(L, 1);
            return false;
        }
        toluafix_remember_kinds(L, key, scriptName);
        lua_pushlightuserdata(L, const_cast<void*>(key));
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 2);
            return false;
        }
    }
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    bool kind = lua_toboolean(L, -1) != 0;
    lua_pop(L, 3);
    if (kind) engine::lua::known_kinds::remember(key, metatable);
    return kind;
}

void toluafix_remember_kinds(lua_State* L, const void* key, const char* scriptName) {
    // Only a declared class's set: it grows with its subclasses.
    luaL_getmetatable(L, scriptName ? scriptName : "");
    if (isClassMetatable(L, -1)) {
        lua_pushlightuserdata(L, const_cast<void*>(key));
        pushKindsOfClass(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pop(L, 1);
}

void toluafix_push_kinds(lua_State* L, const char* scriptName) {
    luaL_getmetatable(L, scriptName ? scriptName : "");
    if (isClassMetatable(L, -1)) {
        pushKindsOfClass(L, -1);
        lua_remove(L, -2);
        return;
    }
    // No such class: nothing is a kind of it.
    lua_pop(L, 1);
    lua_newtable(L);
}

void toluafix_fit_metatable(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return;
    int top = lua_gettop(L) - 1;
    toluafix_push_class_of_metatable(L, -1);  // mt cls
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_getfenv(L, index);
    bool peer = lua_istable(L, -1) && !lua_rawequal(L, -1, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    if (peer) pushPeered(L, -1);
    else lua_pushvalue(L, -1);  // mt cls wanted
    if (!lua_rawequal(L, -1, -3)) {
        lua_pushvalue(L, -1);
        lua_setmetatable(L, index);
    }
    lua_settop(L, top);
}

void toluafix_set_peer(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, LUA_REGISTRYINDEX);
    }
    lua_setfenv(L, index);
    toluafix_fit_metatable(L, index);
}

void toluafix_push_class_of_metatable(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    if (!isClassMetatable(L, index)) {
        lua_pushnil(L);
        return;
    }
    pushEntry(L, kClassOf, index);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, index);
    }
}

void toluafix_mirror_class_field(lua_State* L, int index, int key) {
    if (lua_type(L, key) != LUA_TSTRING || !startsSpecial(lua_tostring(L, key))) return;
    index = absoluteIndex(L, index);
    key = absoluteIndex(L, key);
    bool lookup = std::strcmp(lua_tostring(L, key), "__index") == 0 ||
                  std::strcmp(lua_tostring(L, key), "__newindex") == 0;
    pushEntry(L, kFlat, index);
    if (lua_istable(L, -1) && !lookup) {
        lua_pushvalue(L, key);
        lua_pushvalue(L, key);
        lua_rawget(L, index);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    pushEntry(L, kPeered, index);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, key);
        if (std::strcmp(lua_tostring(L, key), "__index") == 0) {
            // Its own lookup stays: it asks the peer first.
            lua_pop(L, 1);
        } else {
            lua_pushvalue(L, key);
            lua_rawget(L, index);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}

void toluafix_flatten_classes(lua_State* L) {
    int top = lua_gettop(L);
    pushRegistryTable(L, kKinds);
    int kinds = lua_gettop(L);
    lua_newtable(L);
    int classes = lua_gettop(L);
    int count = 0;
    bool changed = false;
    lua_pushnil(L);
    while (lua_next(L, kinds)) {
        lua_pop(L, 1);
        if (!isClassMetatable(L, -1)) continue;
        pushEntry(L, kClassOf, -1);
        bool peered = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (peered) continue;
        if (attachFlat(L, -1)) changed = true;
        pushEntry(L, kFlat, -1);
        bool flat = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (flat) {
            lua_pushvalue(L, -1);
            lua_rawseti(L, classes, ++count);
        }
    }
    if (changed) {
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, classes, i);
            rebuildFlat(L, -1);
            setClassLookup(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
}

void toluafix_class_fields_added(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    int top = lua_gettop(L);
    pushEntry(L, kFlat, index);
    bool flat = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!flat || !attachFlat(L, index)) {
        lua_settop(L, top);
        return;
    }
    pushKindsOfClass(L, index);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_pop(L, 1);
        pushEntry(L, kFlat, -1);
        bool below = lua_istable(L, -1);
        lua_pop(L, 1);
        if (below) rebuildFlat(L, -1);
    }
    lua_settop(L, top);
}

bool toluafix_set_static_variable(lua_State* L) {
    const int top = lua_gettop(L);
    lua_pushstring(L, ".set");
    lua_rawget(L, 1);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (lua_iscfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            lua_call(L, 2, 0);
            lua_settop(L, top);
            return true;
        }
    }
    lua_settop(L, top);
    return false;
}

#include "src/script-runtime/ClassIdentity.h"

#include <cstring>
#include <unordered_set>

#include "src/script-runtime/binding/KnownKinds.h"

namespace {

// Registry tables of this file (string keys; only declarations and the
// first question of each kind read them):
//   kinds:     class table → its kinds set
//   peered:    class table → its peered metatable
//   classOf:   peered metatable → its class table
//   runtimeIx: class table → the runtime's own __index of that class
//   variables: class table → true when its objects have variables
//   resolved:  class table → its resolved methods (see below)
const char* const kKinds = "toluafix_kinds";
const char* const kPeered = "toluafix_peered";
const char* const kClassOf = "toluafix_class_of";
const char* const kRuntimeIndex = "toluafix_runtime_index";
const char* const kVariables = "toluafix_variables";
const char* const kResolved = "toluafix_resolved";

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

void pushResolvedTable(lua_State* L, int classIndex);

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

// The class's own lookup: its resolved methods when no object of it has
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
        pushResolvedTable(L, classIndex);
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


// ---- Resolved methods -------------------------------------------------------
//
// Each class without variables has a resolved-method table, its class
// table's `__index`: the names an object of the class has looked up, with
// what it found. A name it does not hold is resolved by `resolveClassField`
// (the table's own `__index`), which walks the class chain raw, as the
// binding runtime does, and keeps the answer only when it is a class
// function that checks itself (`classFunctionEntry`) found in its own
// class table under its own name.

// Upvalues of a class function.
enum ClassFunctionUpvalue {
    kRecordUpvalue = 1,  // its ClassFunctionRecord (a full userdata)
    kNameUpvalue = 2,    // its name in the class table
    kHomeUpvalue = 3,    // the class table that holds it
    kKindsUpvalue = 4,   // the class's kinds set, or nil
};
constexpr int kClassFunctionUpvalues = 4;

// The bodies that check themselves.
std::unordered_set<lua_CFunction>& selfChecking() {
    static std::unordered_set<lua_CFunction> bodies;
    return bodies;
}

// The record whose body toluafix_stale_class_call runs now.
thread_local const ClassFunctionRecord* t_stalePass = nullptr;

// Deep enough for any class chain; a chain that loops (a script set a
// class's metatable) ends here.
constexpr int kMostClassLevels = 100;

int classFunctionEntry(lua_State* L);

// True when the value at `value`, found in the table at `definer` under the
// key at `key`, is a class function made for exactly that place.
bool isKeepable(lua_State* L, int value, int definer, int key) {
    lua_CFunction function = lua_tocfunction(L, value);
    if (!function || (function != classFunctionEntry && !selfChecking().count(function))) return false;
    lua_getupvalue(L, value, kHomeUpvalue);
    bool home = lua_rawequal(L, -1, definer) != 0;
    lua_pop(L, 1);
    if (!home) return false;
    lua_getupvalue(L, value, kNameUpvalue);
    bool named = lua_rawequal(L, -1, key) != 0;
    lua_pop(L, 1);
    return named;
}

// The resolved table's `__index` (upvalue 1: the class table): what an
// object of the class finds under argument 2.
int resolveClassField(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));  // 3: cursor
    for (int level = 0; level < kMostClassLevels; ++level) {
        lua_pushvalue(L, 2);
        lua_rawget(L, 3);  // 4: value
        if (!lua_isnil(L, 4)) {
            if (lua_istable(L, 1) && isKeepable(L, 4, 3, 2)) {
                lua_pushvalue(L, 2);
                lua_pushvalue(L, 4);
                lua_rawset(L, 1);
            }
            return 1;
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, 3)) break;
        lua_replace(L, 3);
    }
    lua_pushnil(L);
    return 1;
}

// Pushes the resolved table of the class table at `classIndex`, made on
// first use.
void pushResolvedTable(lua_State* L, int classIndex) {
    classIndex = absoluteIndex(L, classIndex);
    pushEntry(L, kResolved, classIndex);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__index");
    lua_pushvalue(L, classIndex);
    lua_pushcclosure(L, resolveClassField, 1);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    setEntry(L, kResolved, classIndex);
}

// Empties the resolved table at `index` (the key at `key`, or every key
// when `key` is 0).
void dropResolved(lua_State* L, int index, int key) {
    index = absoluteIndex(L, index);
    if (key) {
        key = absoluteIndex(L, key);
        lua_pushvalue(L, key);
        lua_pushnil(L);
        lua_rawset(L, index);
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, index)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, index);
    }
}

// Drops the key at `key` (every key when 0) from the resolved tables of the
// class table at `classIndex` and of every class below it.
void dropResolvedBelow(lua_State* L, int classIndex, int key) {
    classIndex = absoluteIndex(L, classIndex);
    if (key) key = absoluteIndex(L, key);
    const int top = lua_gettop(L);
    pushEntry(L, kKinds, classIndex);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    pushRegistryTable(L, kResolved);  // kinds resolvedByClass
    lua_pushnil(L);
    while (lua_next(L, -3)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, -3);  // ... member resolved
        if (lua_istable(L, -1)) dropResolved(L, -1, key);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

// Every class function whose body does not check itself: the check that
// its class table still holds it, then its body.
int classFunctionEntry(lua_State* L) {
    const ClassFunctionRecord* record = toluafix_class_function_record(L);
    if (__builtin_expect(!toluafix_class_function_held(L, record), 0) && !toluafix_stale_pass(record)) {
        return toluafix_stale_class_call(L, record);
    }
    return record->body(L);
}

// rawset(t, k, v) as the base library has it, and a class table written
// this way resolves that name again.
int watchedRawset(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_settop(L, 3);
    lua_pushvalue(L, 2);  // 4: the key, kept
    lua_insert(L, 2);
    lua_rawset(L, 1);  // t key
    if (toluafix_is_class_table(L, 1)) toluafix_class_field_stored(L, 1, 2);
    lua_settop(L, 1);
    return 1;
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

void toluafix_class_field_stored(lua_State* L, int index, int key) {
    index = absoluteIndex(L, index);
    key = absoluteIndex(L, key);
    dropResolvedBelow(L, index, key);
    if (lua_type(L, key) != LUA_TSTRING || !startsSpecial(lua_tostring(L, key))) return;
    pushEntry(L, kPeered, index);
    if (lua_istable(L, -1) && std::strcmp(lua_tostring(L, key), "__index") != 0) {
        // The peered metatable keeps its own lookup: it asks the peer first.
        lua_pushvalue(L, key);
        lua_pushvalue(L, key);
        lua_rawget(L, index);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void toluafix_refresh_class_lookups(lua_State* L) {
    const int top = lua_gettop(L);
    pushRegistryTable(L, kResolved);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        dropResolved(L, -1, 0);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

void toluafix_class_fields_added(lua_State* L, int index) { dropResolvedBelow(L, index, 0); }

bool toluafix_is_class_table(lua_State* L, int index) { return isClassMetatable(L, index); }

void toluafix_push_class_function(lua_State* L, lua_CFunction body, const void* site, const char* name,
                                  int classIndex, int kindsIndex) {
    classIndex = absoluteIndex(L, classIndex);
    if (kindsIndex) kindsIndex = absoluteIndex(L, kindsIndex);
    auto* record = static_cast<ClassFunctionRecord*>(lua_newuserdata(L, sizeof(ClassFunctionRecord)));
    record->body = body;
    record->self = nullptr;
    record->site = site;
    record->lastKind = nullptr;
    lua_pushstring(L, name);
    lua_pushvalue(L, classIndex);
    if (kindsIndex) {
        lua_pushvalue(L, kindsIndex);
    } else {
        lua_pushnil(L);
    }
    lua_pushcclosure(L, selfChecking().count(body) ? body : classFunctionEntry, kClassFunctionUpvalues);
    record->self = lua_topointer(L, -1);
}

void toluafix_mark_self_checking(lua_CFunction body) { selfChecking().insert(body); }

bool toluafix_stale_pass(const ClassFunctionRecord* record) {
    if (t_stalePass != record) return false;
    t_stalePass = nullptr;
    return true;
}

int toluafix_stale_class_call(lua_State* L, const ClassFunctionRecord* record) {
    dropResolvedBelow(L, lua_upvalueindex(kHomeUpvalue), lua_upvalueindex(kNameUpvalue));
    lua_Debug call;
    const bool method = lua_gettop(L) >= 1 && lua_getstack(L, 0, &call) && lua_getinfo(L, "n", &call) &&
                        call.namewhat && std::strcmp(call.namewhat, "method") == 0;
    if (method) {
        const int argc = lua_gettop(L);
        lua_pushvalue(L, lua_upvalueindex(kNameUpvalue));
        lua_gettable(L, 1);
        if (lua_topointer(L, -1) != record->self) {
            if (!lua_isfunction(L, -1)) {
                if (!luaL_getmetafield(L, -1, "__call")) {
                    return luaL_error(L, "attempt to call method '%s' (a %s value)",
                                      lua_tostring(L, lua_upvalueindex(kNameUpvalue)), luaL_typename(L, -1));
                }
                lua_pop(L, 1);
            }
            lua_insert(L, 1);
            lua_call(L, argc, LUA_MULTRET);
            return lua_gettop(L);
        }
        lua_pop(L, 1);
    }
    // A body that checks itself lets this one call pass.
    if (selfChecking().count(record->body)) t_stalePass = record;
    return record->body(L);
}

void toluafix_watch_rawset(lua_State* L) {
    lua_pushcfunction(L, watchedRawset);
    lua_setglobal(L, "rawset");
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

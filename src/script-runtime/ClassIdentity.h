#pragma once
// What a script object is, told by its metatable alone, and how its methods
// are found quickly.
//
// Every script class keeps a kinds set: a table whose keys are the
// metatables of the class itself and of every class below it. A type test
// is then one lookup of the object's metatable in that set, with no names
// compared and no class chain walked; the sets grow as classes are declared.
//
// Class tables are kept as the binding runtime keeps them: each holds the
// functions of its own class (scripts may read, list, copy and raw-write
// them), its metatable is the table of its base class, and objects wear
// their class table as metatable. What makes a method call cheap is the
// class's resolved-method table, the class table's `__index`: it holds what
// an object of the class finds under a name, whichever class up the chain
// defines it, so that `listView:setPosition` is one table hit. A name the
// table does not hold yet is resolved by walking the class chain, and kept
// when what was found is one of the class functions that the bindings made
// (toluafix_push_class_function), which check on every call that the table
// that defines them still holds them. So:
// - stores the runtime sees (a script storing into a class table a name it
//   does not hold, `rawset`, a binding adding functions) drop the names
//   they change from the resolved tables of that class and of every class
//   below it;
// - a store it cannot see, a script replacing a function in the class that
//   defines it (`cc.Node.setPosition = f`), is caught by that function on
//   its next call through a resolved table: it drops itself from them and,
//   when it was called as a method, hands the call to what the object finds
//   now;
// - values that cannot check themselves (functions and fields that scripts
//   store) are never kept: they are found by the walk each time.
// An object with a peer (fields a script put on it, `tolua.setpeer`) wears
// its class's peered metatable instead: the same class to the binding
// runtime, whose `__index` looks in the peer first and then in the class's
// resolved methods. A class whose objects have variables (the binding
// runtime's ".get" fields) keeps the runtime's own lookup, which walks the
// class tables.
#include <tolua++.h>

/// After the binding runtime declared the class `scriptName`: records it in
/// its own kinds set and in those of its bases, and sets its objects'
/// method lookup. Safe to call again.
void toluafix_record_class(lua_State* L, const char* scriptName);

/// What every function stored into a class table by the bindings carries
/// in its upvalue 1 (a full userdata): the binding's C function, the
/// closure's own address and the binding's site (null for functions
/// written by hand).
struct ClassFunctionRecord {
    lua_CFunction body;
    const void* self;
    const void* site;
    /// The metatable of the last self that passed the function's class
    /// test (a class table lives as long as its state, and so does this
    /// record, so the answer stays true).
    mutable const void* lastKind;
};

/// Pushes a function for the class table at `classIndex`, to be stored in
/// it under `name` (the caller stores it). Its upvalues: 1 its
/// ClassFunctionRecord, 2 the name, 3 the class table, 4 the value at
/// `kindsIndex` (nil when 0). A `body` that checks itself (marked with
/// toluafix_mark_self_checking) is the closure's C function; any other runs
/// behind an entry that checks that the class table still holds this very
/// function under that name.
void toluafix_push_class_function(lua_State* L, lua_CFunction body, const void* site, const char* name,
                                  int classIndex, int kindsIndex);

/// `body` begins with the check of the class function it runs in: it calls
/// toluafix_class_function_held first and hands a failed check to
/// toluafix_stale_class_call.
void toluafix_mark_self_checking(lua_CFunction body);

/// The record of the running class function (upvalue 1).
inline const ClassFunctionRecord* toluafix_class_function_record(lua_State* L) {
    return static_cast<const ClassFunctionRecord*>(lua_touserdata(L, lua_upvalueindex(1)));
}

/// Whether the class table (upvalue 3) still holds the running class
/// function under its name (upvalue 2). Costs four calls of the Lua API.
__attribute__((always_inline)) inline bool toluafix_class_function_held(lua_State* L,
                                                                         const ClassFunctionRecord* record) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_rawget(L, lua_upvalueindex(3));
    const bool held = lua_topointer(L, -1) == record->self;
    lua_settop(L, -2);
    return held;
}

/// A class function its class table no longer holds was called: a script
/// replaced or removed it there, so resolved tables may still hold it. It
/// is dropped from them; a method call then goes to what the object finds
/// now under the name, any other call (a local that kept it,
/// `tolua.getcfunction`, a table that copied it) runs the body, which
/// then passes its check once (toluafix_stale_pass).
int toluafix_stale_class_call(lua_State* L, const ClassFunctionRecord* record);
/// True (once) when toluafix_stale_class_call runs `record`'s body.
bool toluafix_stale_pass(const ClassFunctionRecord* record);

/// Registration code stored fields into class tables with raw sets: every
/// class's resolved methods are dropped and found again on use. Runs after
/// each registration list.
void toluafix_refresh_class_lookups(lua_State* L);

/// After a binding stored fields raw into the class table at `index`: the
/// resolved methods of that class and of every class below it are dropped.
void toluafix_class_fields_added(lua_State* L, int index);

/// After the value at `key` was stored into the class table at `index`
/// (by a script, through the class's `__newindex` or `rawset`): that name
/// is resolved again for the class and every class below it, and a
/// metamethod or special field ("__…", ".…") is mirrored into the class's
/// peered metatable, which the Lua core reads directly.
void toluafix_class_field_stored(lua_State* L, int index, int key);

/// A store of (class table, key, value) at stack slots 1-3 into a static
/// variable the binding declared in that class: calls its setter and says
/// so; false (nothing done) for any other key.
bool toluafix_set_static_variable(lua_State* L);

/// After a variable was declared in the class table on top of the stack:
/// that class and the classes below it go back to the runtime's lookup,
/// which knows variables.
void toluafix_class_has_variables(lua_State* L);

/// True for a table that the runtime knows as a class (a class table or a
/// peered metatable).
bool toluafix_is_class_table(lua_State* L, int index);

/// True when the value at `index` (positive) is a userdata whose class is
/// `scriptName` or below it. `key` is any address that stands for that
/// class (the address of the name's literal will do): the class's kinds set
/// is kept in the registry under it, so after the first question each
/// answer is two table lookups. A null `scriptName` asks only what is known
/// under `key` already (false when nothing is); toluafix_remember_kinds
/// fills it.
bool toluafix_is_kind(lua_State* L, int index, const void* key, const char* scriptName);
void toluafix_remember_kinds(lua_State* L, const void* key, const char* scriptName);

/// Pushes the kinds set of the class `scriptName` (a new empty set when the
/// class is not declared yet; it fills when it is).
void toluafix_push_kinds(lua_State* L, const char* scriptName);

/// Gives the userdata at `index` the metatable that fits it: its class's
/// peered metatable when it has a peer table, its class table when not.
/// Anything else is left alone.
void toluafix_fit_metatable(lua_State* L, int index);

/// Sets the table on top of the stack as the peer of the userdata at
/// `index` (nil: no peer) and pops it; the metatable follows.
void toluafix_set_peer(lua_State* L, int index);

/// The class table behind a metatable of the runtime: the metatable itself,
/// or the class of a peered metatable. Pushes it (nil for anything else).
void toluafix_push_class_of_metatable(lua_State* L, int index);

/// Replaces the global `rawset` by one that also tells the class lookups
/// when a script raw-writes a class table. Once per state.
void toluafix_watch_rawset(lua_State* L);

#pragma once
// What a script object is, told by its metatable alone.
//
// Every script class keeps a kinds set: a table whose keys are the
// metatables of the class itself and of every class below it. A type test
// is then one lookup of the object's metatable in that set, with no names
// compared and no class chain walked; the sets grow as classes are declared.
//
// Method lookup is one table hit: once flattened, a class table holds only
// its events and the runtime's own fields, and its flat table (the class's
// `__index`, and its metatable, with the base class table above it) holds
// the class's own fields together with every inherited one. Stores into a
// class table reach the flat table's `__newindex`, which brings the flat
// tables of that class and of every class below it up to date. An object
// with a peer (fields a script put on it, `tolua.setpeer`) wears its
// class's peered metatable instead: the same class to the binding runtime,
// whose `__index` looks in the peer first. A class whose objects have
// variables (the binding runtime's ".get" fields) keeps the runtime's own
// lookup, which finds the methods in the flat tables on its walk.
#include <tolua++.h>

/// After the binding runtime declared the class `scriptName`: records it in
/// its own kinds set and in those of its bases, and sets its objects'
/// method lookup (its class table until it is flattened, its flat table
/// after). Safe to call again, also after it was flattened.
void toluafix_record_class(lua_State* L, const char* scriptName);

/// Gives every declared class its flattened lookup: the methods and other
/// plain fields move out of the class table into a table that holds them
/// with all inherited ones, so an object finds any method in one lookup.
/// Stores into a class table afterwards (a script adding or replacing a
/// function) reach every class below it. Runs after each registration list;
/// fields a binding stored raw into a class table since move on the next run.
void toluafix_flatten_classes(lua_State* L);

/// After a binding stored fields raw into the class table at `index`: they
/// move into its flattened lookup and reach the classes below it (nothing
/// to do for a class not flattened yet).
void toluafix_class_fields_added(lua_State* L, int index);

/// A store of (class table, key, value) at stack slots 1-3 into a static
/// variable the binding declared in that class: calls its setter and says
/// so; false (nothing done) for any other key.
bool toluafix_set_static_variable(lua_State* L);

/// After a variable was declared in the class table on top of the stack:
/// that class and the classes below it go back to the runtime's lookup,
/// which knows variables.
void toluafix_class_has_variables(lua_State* L);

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

/// After a script stored `key` in the class table at `index`: a metamethod
/// or special field ("__…", ".…") is mirrored into the class's peered
/// metatable, which the Lua core reads directly.
void toluafix_mirror_class_field(lua_State* L, int index, int key);

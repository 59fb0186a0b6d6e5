#pragma once
// Reference ids and our additions to the binding runtime (tolua++).
//
// Engine objects cross into Lua as one userdata per object, cached in the
// registry table "tolua_ubox" and kept alive in "tolua_value_root" until the
// engine destroys the object; then the userdata's pointer becomes null so
// that `tolua.isnull` reports it. Lua functions that native code keeps live in
// "toluafix_refid_function_mapping" under integer handler ids.
#include <tolua++.h>

namespace engine {
class Ref;
}

/// Opens the binding runtime once per state (stock `tolua_open`) and adds
/// what it lacks: "tolua_value_root", `tolua.isnull`, `tolua.getcfunction`,
/// `tolua.iskindof`, a `tolua.cast` that answers nil for an unknown type and
/// the corrected `__newindex` of the common class. Safe to call again.
void toluafix_open(lua_State* L);

/// Creates (or replaces) the three reference-id tables of the registry.
void toluafix_create_tables(lua_State* L);

/// Pushes an engine object under the script type of its run-time class (or
/// `type` when that class is not registered). Null object or null id
/// pointer: pushes nil and returns -1. Does not retain the object.
int toluafix_push_object(lua_State* L, int engineId, int* luaReferenceId, engine::Ref* object, const char* type);

/// Forgets a destroyed object: its entries go, its userdata's pointer becomes
/// null and its peer is dropped. 0 on success, -1/-2/-3 when something was
/// missing (reported on standard output).
int toluafix_drop_object(lua_State* L, int refid);

/// Keeps the function at `lo` under a new handler id; 0 (nothing kept) when
/// the value there is not a function.
int toluafix_keep_function(lua_State* L, int lo, int def);
/// Pushes the function kept under `refid` (nil when there is none).
void toluafix_push_function(lua_State* L, int refid);
void toluafix_drop_function(lua_State* L, int refid);
/// True when the argument at `lo` is a function; otherwise fills `err` for
/// `tolua_error` and returns false.
bool toluafix_check_function(lua_State* L, int lo, const char* type, int def, tolua_Error* err);

/// Pushes `ptr` as a userdata of `type` through the shared cache: one
/// userdata per pointer, upgraded when pushed under a subclass. A type that
/// is not registered pushes nil and logs. With `addToRoot` the userdata is
/// kept alive in "tolua_value_root".
void tolua_push_cached_usertype(lua_State* L, void* ptr, const char* type, int addToRoot);
void tolua_push_rooted_usertype(lua_State* L, void* ptr, const char* type);
/// Stores the value on top of the stack in "tolua_value_root" under `ptr`
/// and pops it.
void tolua_root_value(lua_State* L, void* ptr);
void tolua_unroot_value(lua_State* L, void* ptr);

/// The engine object at `index` when `tolua.cast` may hand it out as script
/// type `type`: a userdata of one of our engine classes (kinds of "cc.Ref")
/// whose object still exists, cast to a registered class that the object is
/// (its run-time class or one of its bases; for an object whose run-time
/// class is not registered, the class it was pushed as or a base). Null
/// otherwise: a foreign userdata's memory is no engine object.
void* toluafix_castable_object(lua_State* L, int index, const char* type);

/// Installs the corrected `__newindex` on the class metatable `type`: a new
/// key on a class table is stored in that table (stock recurses until the C
/// stack overflows), and an inherited C function that a script replaces is
/// kept in ".backup" for `tolua.getcfunction`.
void toluafix_fix_class_newindex(lua_State* L, const char* type);

/// Puts the class events of the metatable on top of the stack behind
/// guards (their own argument count; __gc only for our own userdata, once).
/// Every class gets them when the binding runtime makes its metatable.
void toluafix_guard_class_events(lua_State* L);

/// For a class's ".collector": the native object of the userdata at `index`
/// when the binding runtime collects exactly that userdata now; null when
/// anything else calls it (a script reaches ".collector" as a plain
/// function), so that nothing is destroyed that Lua does not own or that
/// its collection would destroy again.
void* toluafix_collected_object(lua_State* L, int index);

/// True for a userdata that the binding runtime made (one of our script
/// classes); false for anything else, a userdata of another library too.
bool toluafix_is_binding_userdata(lua_State* L, int index);

#pragma once
// Script type names of native classes, the one class-declaration helper of
// every register function, and the pushes of objects by run-time type.
#include <string>
#include <typeinfo>
#include <unordered_map>

#include <tolua++.h>

#include "engine/base/Ref.h"
#include "src/script-runtime/tolua_fix.h"

/// Run-time type name (typeid(T).name()) → script type name ("cc.Node").
extern std::unordered_map<std::string, std::string> scriptTypeByNativeName;
/// Bare class name ("Node") → script type name ("cc.Node").
extern std::unordered_map<std::string, std::string> scriptTypeByClassName;

/// Null for a null object; else the script type of the object's run-time
/// class when that class is registered, else `defaultType`.
const char* scriptTypeNameOf(const engine::Ref* object, const char* defaultType);

/// Declares the class `scriptName` (such as "cc.Node") under the bare name
/// `className` in the module on top of the Lua stack, with its base class
/// (declared first; "" or null for none). It records the class in both
/// script type maps under `nativeName`, removes the class's own userdata
/// cache so that every push meets the shared one, and installs the corrected
/// `__newindex`. Follow with tolua_beginmodule(L, className) to add functions.
void declareScriptClass(lua_State* L, const char* className, const char* scriptName, const char* baseName,
                        const char* nativeName, lua_CFunction collector = nullptr);

/// Declares a class as declareScriptClass does but leaves it out of the
/// script type maps: the extras' classes (cc.Crypto, cc.HTTPRequest, ...),
/// which live under bare names inside the module "cc".
void declareUnmappedClass(lua_State* L, const char* className, const char* scriptName, const char* baseName,
                          lua_CFunction collector = nullptr);

template <class T>
void declareScriptClass(lua_State* L, const char* className, const char* scriptName, const char* baseName,
                        lua_CFunction collector = nullptr) {
    declareScriptClass(L, className, scriptName, baseName, typeid(T).name(), collector);
}

/// Enters a native class under its run-time type name and its bare name in
/// both script type maps (a class that another class's registration
/// declared, pushed under this name too).
void mapScriptType(const std::type_info& type, const char* className, const char* scriptName);

/// True when the global "_G" is a table; then it is left pushed (the table
/// that register functions declare their classes in).
bool pushGlobalsTable(lua_State* L);

/// A new table of the registered objects of `objects` (any range of object
/// pointers), at indices 1, 2, ...; null and unregistered ones are left out
/// without a gap.
template <class Range>
void objectVectorToLua(lua_State* L, const Range& objects) {
    if (!L) return;
    lua_newtable(L);
    int index = 1;
    for (auto* object : objects) {
        if (!object) continue;
        auto it = scriptTypeByNativeName.find(typeid(*object).name());
        if (it == scriptTypeByNativeName.end()) continue;
        lua_pushinteger(L, index++);
        toluafix_push_object(L, object->_ID, &object->_luaID, object, it->second.c_str());
        lua_rawset(L, -3);
    }
}

/// A new table of the registered objects of a string-keyed map, under their keys.
template <class Map>
void objectMapToLua(lua_State* L, const Map& objects) {
    if (!L) return;
    lua_newtable(L);
    for (const auto& entry : objects) {
        auto* object = entry.second;
        if (!object) continue;
        auto it = scriptTypeByNativeName.find(typeid(*object).name());
        if (it == scriptTypeByNativeName.end()) continue;
        lua_pushstring(L, std::string(entry.first).c_str());
        toluafix_push_object(L, object->_ID, &object->_luaID, object, it->second.c_str());
        lua_rawset(L, -3);
    }
}

/// Pushes an object of a class that is not reference counted, with the plain
/// (unrooted) push: the script type of T when registered, else `typeName`.
template <class T>
void objectToLua(lua_State* L, const char* typeName, T* pointer) {
    if (!pointer) {
        lua_pushnil(L);
        return;
    }
    auto it = scriptTypeByNativeName.find(typeid(T).name());
    const char* type = it != scriptTypeByNativeName.end() ? it->second.c_str() : typeName;
    tolua_pushusertype(L, static_cast<void*>(pointer), type);
}

/*
 * Keeps two process-wide maps that give the script type name of a native class, one keyed by
 * run-time type name and one by bare class name. declareScriptClass and mapScriptType fill them,
 * and scriptTypeNameOf and the push templates read them. Declaring a class checks that its base
 * was declared first, names both usertypes to tolua and declares the class. It then deletes the
 * class's own "tolua_ubox" field and that of its "const " twin, so pushes find the shared cache,
 * and installs the corrected __newindex on both.
 */
#include "src/script-runtime/ScriptTypes.h"

#include <string>

#include "engine/base/Log.h"

std::unordered_map<std::string, std::string> scriptTypeByNativeName;
std::unordered_map<std::string, std::string> scriptTypeByClassName;

const char* scriptTypeNameOf(const engine::Ref* object, const char* defaultType) {
    if (!object) return nullptr;
    // typeid on the dereferenced Ref gives the most-derived class, so a Sprite passed as Ref*
    // finds its own script type; a class never mapped gets defaultType.
    auto it = scriptTypeByNativeName.find(typeid(*object).name());
    return it != scriptTypeByNativeName.end() ? it->second.c_str() : defaultType;
}

namespace {

// A class metatable that has no metatable of its own was only named as a
// usertype, never declared as a class with its base.
bool isDeclaredClass(lua_State* L, const char* scriptName) {
    luaL_getmetatable(L, scriptName);
    // lua_getmetatable pushes only when a metatable exists, so two values are on the stack when
    // declared and one otherwise; the settop below pops exactly those.
    bool declared = lua_istable(L, -1) && lua_getmetatable(L, -1);
    lua_settop(L, lua_gettop(L) - (declared ? 2 : 1));
    return declared;
}

void removeOwnUserdataCache(lua_State* L, const std::string& type) {
    luaL_getmetatable(L, type.c_str());
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace

void declareUnmappedClass(lua_State* L, const char* className, const char* scriptName, const char* baseName,
                          lua_CFunction collector) {
    // A null base is turned into "" because tolua_cclass takes a string for "no base".
    const char* base = baseName ? baseName : "";
    if (*base) {
        // A base declared after its subclass would miss from the subclass's
        // kinds the bases above it.
        if (!isDeclaredClass(L, base)) {
            engine::log("[LUA ERROR] class \"%s\" is declared before its base \"%s\"", scriptName, base);
        }
        // An out-of-order base is only logged: it is still named as a usertype and the declaration
        // goes on.
        tolua_usertype(L, base);
    }
    tolua_usertype(L, scriptName);
    tolua_cclass(L, className, scriptName, base, collector);

    std::string constName = std::string("const ") + scriptName;
    removeOwnUserdataCache(L, scriptName);
    removeOwnUserdataCache(L, constName);
    toluafix_fix_class_newindex(L, scriptName);
    toluafix_fix_class_newindex(L, constName.c_str());
}

void declareScriptClass(lua_State* L, const char* className, const char* scriptName, const char* baseName,
                        const char* nativeName, lua_CFunction collector) {
    declareUnmappedClass(L, className, scriptName, baseName, collector);
    // A null nativeName leaves the native map as it was; declaring a name again overwrites its
    // earlier entry.
    if (nativeName) scriptTypeByNativeName[nativeName] = scriptName;
    scriptTypeByClassName[className] = scriptName;
}

void mapScriptType(const std::type_info& type, const char* className, const char* scriptName) {
    scriptTypeByNativeName[type.name()] = scriptName;
    scriptTypeByClassName[className] = scriptName;
}

bool pushGlobalsTable(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// The earlier script API's casts: old scripts name classes as "CCSprite" or
// as a bare "Sprite"; tolua.cast maps both to the script types of today.
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "src/engine-bindings/deprecated/DeprecatedBindings.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

namespace {

// Old class names that keep their own meaning and go to the runtime's cast.
const char* const kKeptOldNames[] = {"CCBAnimationManager", "CCString", "CCPoint", "CCRect", "CCSize", "CCArray"};

bool isOldPrefixedName(const std::string& name) {
    if (name.compare(0, 2, "CC") != 0) return false;
    for (const char* kept : kKeptOldNames) {
        if (name.find(kept) != std::string::npos) return false;
    }
    return true;
}

bool isRegisteredType(lua_State* L, const char* type) {
    luaL_getmetatable(L, type);
    bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

// tolua.cast(object, typeName). Upvalue 1 is the runtime's own cast.
int deprecatedCast(lua_State* L) {
    std::string name = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    if (isOldPrefixedName(name)) {
        // "CCSprite" is "Sprite" without the prefix; its script type is the
        // one the bare class name maps to ("cc.Sprite"). A name that maps to
        // nothing casts to nil.
        std::string bare = name.substr(2);
        std::string type = bare;
        if (!isRegisteredType(L, type.c_str())) {
            auto it = scriptTypeByClassName.find(bare);
            type = it != scriptTypeByClassName.end() ? it->second : std::string();
        }
        void* object = type.empty() ? nullptr : toluafix_castable_object(L, 1, type.c_str());
        if (object) {
            tolua_push_cached_usertype(L, object, type.c_str(), 0);
        } else {
            lua_pushnil(L);
        }
        return 1;
    }
    auto it = scriptTypeByClassName.find(name);
    if (it != scriptTypeByClassName.end() && it->second != name) {
        engine::log("Cast name %s doesn't include modular name which it belongs to,please add the modular name",
                    name.c_str());
        lua_pushstring(L, it->second.c_str());
        lua_replace(L, 2);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

int registerDeprecatedMethods(lua_State* L) {
    if (!L) return 0;
    // The array-based constructors of the old API were added to classes
    // registered under bare names ("Menu", "Sequence", ...); no class has such
    // a name here, so there is nothing to add to.
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "cast");
        lua_pushstring(L, "cast");
        lua_rawget(L, -3);
        lua_pushcclosure(L, deprecatedCast, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return 0;
}

/*
 * Reads both shapes of setBlendFunc for any class whose objects carry the blend protocol.
 * setBlendFuncForClass picks the shape by stack size: exactly three values is the deprecated
 * (self, src, dst) form, and anything else goes to setBlendFuncTable, which checks self and reads
 * {src, dst} through luaToBlendFunc. Both reach the engine object through blendTarget, a dynamic
 * cast from the Ref in argument 1, and set nothing when that cast fails.
 */
#include "src/engine-bindings/common/BlendFunc.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/skeleton/BlendProtocol.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"

using binding::argumentCount;
using binding::Count;
using binding::Gone;
using binding::raiseCount;
using binding::raiseGone;
using binding::raiseTypeError;

namespace glbind {
namespace {

// The blend-function object behind argument 1 (null when it is gone or the
// class has no blend function).
engine::BlendProtocol* blendTarget(lua_State* L) {
    auto* object = static_cast<engine::Ref*>(tolua_tousertype(L, 1, nullptr));
    return object ? dynamic_cast<engine::BlendProtocol*>(object) : nullptr;
}

// The one-table form {src, dst}, as every blend-function class takes it.
int setBlendFuncTable(lua_State* L, const char* className) {
    // Drops a three-character prefix: "cc.Sprite" gives "Sprite", so errors are named
    // "lua_engine_Sprite_setBlendFunc" and "cc.Sprite:setBlendFunc".
    const std::string method = std::string(className).substr(3);  // "cc.Sprite" -> "Sprite"
    const std::string binding = "lua_engine_" + method + "_setBlendFunc";
    const std::string scriptName = std::string(className) + ":setBlendFunc";
    tolua_Error err;
    if (!tolua_isusertype(L, 1, className, 0, &err)) return raiseTypeError(L, binding.c_str(), &err);
    if (!tolua_tousertype(L, 1, nullptr)) return raiseGone(L, binding.c_str(), Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, scriptName.c_str(), argc, 1, Count::Generated);
    engine::BlendFunc blendFunc;
    if (!luaToBlendFunc(L, 2, &blendFunc, scriptName.c_str())) return 0;
    // An object without the blend protocol sets nothing but still returns self.
    if (engine::BlendProtocol* target = blendTarget(L)) target->setBlendFunc(blendFunc);
    // Leaves self alone on the stack, so the single return value is self and calls can be chained.
    lua_settop(L, 1);
    return 1;
}

}  // namespace

int setBlendFuncForClass(lua_State* L, const char* className) {
    // The count decides the form: exactly three values is (self, src, dst); anything else,
    // including the usual (self, table), is the table form.
    if (lua_gettop(L) != 3) return setBlendFuncTable(L, className);
    if (!className || !*className) return 0;
    tolua_Error err;
    if (!tolua_isusertype(L, 1, className, 0, &err)) return raiseTypeError(L, "tolua_engine_setBlendFunc", &err);
    engine::log("setBlendFunc of %s will deprecate two int parameter form,"
                "please pass a table like {src = xx, dst = xx} as a parameter",
                className);
    char scriptName[256];
    std::snprintf(scriptName, sizeof(scriptName), "%s%s", className, ":setBlendFunc");
    int src = 0, dst = 0;
    if (!luaToInt32(L, 2, &src, scriptName)) return 0;
    if (!luaToInt32(L, 3, &dst, scriptName)) return 0;
    // An object that is gone has nothing left to set.
    engine::BlendProtocol* target = blendTarget(L);
    if (!target) return 0;
    engine::BlendFunc blendFunc;
    blendFunc.src = static_cast<unsigned int>(src);
    blendFunc.dst = static_cast<unsigned int>(dst);
    target->setBlendFunc(blendFunc);
    // The numeric form returns nothing, unlike the table form.
    return 0;
}

}  // namespace glbind

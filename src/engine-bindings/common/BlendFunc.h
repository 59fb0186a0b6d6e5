#pragma once
// "setBlendFunc" of the blend-function classes (sprites, batch nodes, drawing
// nodes, colour layers, particle systems, ...): one reading of both forms,
// which each family's row calls with its class's script name.
#include <tolua++.h>

namespace glbind {

/// The call of "setBlendFunc" on an object of `className` ("cc.Sprite"): the
/// deprecated two-number form (self, src, dst) logs its notice and sets the
/// function; any other shape is the one-table form {src = ..., dst = ...},
/// tested and named as the generated binding of the class
/// ("lua_engine_Sprite_setBlendFunc"), which returns self.
int setBlendFuncForClass(lua_State* L, const char* className);

}  // namespace glbind

/// Defines corebind::table(), the one-row table {"setBlendFunc"} of the
/// class `scriptName` for the core manual registration's extender row.
#define BLEND_FUNC_ROW(table, scriptName)                                                                     \
    const luaL_Reg* corebind::table() {                                                                       \
        static const luaL_Reg functions[] = {                                                                 \
            {"setBlendFunc", [](lua_State* L) { return glbind::setBlendFuncForClass(L, scriptName); }},        \
            {nullptr, nullptr}};                                                                              \
        return functions;                                                                                     \
    }

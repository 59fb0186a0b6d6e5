// The label constructor that takes two shapes: "createWithTTF" with a
// configuration table or with a font file.
#include <string>

#include "engine/scene/Label.h"
#include "src/engine-bindings/label/LabelBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;

namespace {

// createWithTTF (configuration table, text [, horizontal alignment [, maximum line width]]).
int lua_engine_Label_createWithTTF_config(lua_State* L) {
    int argc = argumentCount(L);
    if (argc < 1 || argc > 4) return raiseCount(L, "cc.Label:createWithTTF", argc, 2, Count::Creator);
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "cc.Label", 0, &err) || !tolua_istable(L, 2, 0, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !tolua_isnumber(L, 4, 1, &err) || !tolua_isnumber(L, 5, 1, &err)) {
        return raiseTypeError(L, "lua_engine_Label_createWithTTF", &err);
    }
    engine::TTFConfig config;
    std::string text;
    bool ok = luaToTTFConfig(L, 2, &config, "cc.Label:createWithTTF");
    ok = luaToStdString(L, 3, &text, "cc.Label:createWithTTF") && ok;
    if (!ok) return 0;
    auto alignment = static_cast<engine::TextHAlignment>(lua_gettop(L) >= 4 ? static_cast<int>(lua_tonumber(L, 4)) : 1);
    int maxLineWidth = lua_gettop(L) >= 5 ? static_cast<int>(lua_tonumber(L, 5)) : 0;
    pushObject(L, engine::Label::createWithTTF(config, text, alignment, maxLineWidth), "cc.Label");
    return 1;
}

// createWithTTF (text, font file, size [, dimensions [, horizontal [, vertical]]]);
// any other shape is the configuration form.
int lua_engine_Label_createWithTTF(lua_State* L) {
    int top = lua_gettop(L);
    tolua_Error err;
    bool fontFileForm = top >= 4 && top <= 7 && tolua_isusertable(L, 1, "cc.Label", 0, &err) &&
                        tolua_isstring(L, 2, 0, &err) && tolua_isstring(L, 3, 0, &err) &&
                        tolua_isnumber(L, 4, 0, &err) && tolua_istable(L, 5, 1, &err) &&
                        tolua_isnumber(L, 6, 1, &err) && tolua_isnumber(L, 7, 1, &err);
    if (!fontFileForm) return lua_engine_Label_createWithTTF_config(L);
    std::string text = textArgument(L, 2);
    std::string fontFile = textArgument(L, 3);
    auto fontSize = static_cast<float>(lua_tonumber(L, 4));
    engine::Size dimensions = engine::Size::ZERO;
    if (lua_istable(L, 5)) luaToSize(L, 5, &dimensions, "cc.Label:createWithTTF");
    auto hAlignment = static_cast<engine::TextHAlignment>(top >= 6 ? static_cast<int>(lua_tonumber(L, 6)) : 0);
    auto vAlignment = static_cast<engine::TextVAlignment>(top >= 7 ? static_cast<int>(lua_tonumber(L, 7)) : 0);
    pushObject(L, engine::Label::createWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment),
               "cc.Label");
    return 1;
}

}  // namespace

namespace corebind {

// Stored twice on purpose: the font-file form replaces the configuration
// form and falls back to it.
const luaL_Reg* labelManualMethods() {
    static const luaL_Reg functions[] = {{"createWithTTF", lua_engine_Label_createWithTTF_config},
                                         {"createWithTTF", lua_engine_Label_createWithTTF},
                                         {nullptr, nullptr}};
    return functions;
}

}  // namespace corebind

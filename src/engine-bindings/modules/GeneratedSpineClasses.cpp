// Stand-in for the engine's generated "sp" classes.
#include "engine/lua/ClassRegistrar.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace modules;

namespace {

// The table form: setBlendFunc({src = ..., dst = ...}).
int lua_engine_spine_SkeletonRenderer_setBlendFunc(lua_State* L) {
    auto* self = checkSelf<spine::SkeletonAnimation>(L, "sp.SkeletonRenderer",
                                                     "lua_engine_spine_SkeletonRenderer_setBlendFunc", GoneSelf::Cobj,
                                                     "lua_engine_spine_SkeletonRenderer_setBlendFunc");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return raise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "sp.SkeletonRenderer:setBlendFunc",
                     argc, 1);
    }
    engine::BlendFunc blend;
    if (!luaToBlendFunc(L, 2, &blend, "sp.SkeletonRenderer:setBlendFunc")) return 0;
    self->setBlendFunc(blend);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_spine_SkeletonRenderer_getBlendFunc(lua_State* L) {
    auto* self = checkSelf<spine::SkeletonAnimation>(L, "sp.SkeletonRenderer",
                                                     "lua_engine_spine_SkeletonRenderer_getBlendFunc", GoneSelf::Cobj,
                                                     "lua_engine_spine_SkeletonRenderer_getBlendFunc");
    blendFuncToLua(L, self->getBlendFunc());
    return 1;
}

const luaL_Reg kRendererFunctions[] = {
    {"setBlendFunc", lua_engine_spine_SkeletonRenderer_setBlendFunc},
    {"getBlendFunc", lua_engine_spine_SkeletonRenderer_getBlendFunc},
    {nullptr, nullptr},
};
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_all_engine_spine(lua_State* L) {
    if (!L) return 0;
    const engine::lua::ClassBinding classes[] = {
        {"SkeletonRenderer", "sp.SkeletonRenderer", "cc.Node", nullptr, kRendererFunctions},
        {"SkeletonAnimation", "sp.SkeletonAnimation", "sp.SkeletonRenderer", &typeid(spine::SkeletonAnimation),
         kNoFunctions},
    };
    engine::lua::registerClasses(L, "sp", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

// Stand-in for the engine's generated "ccs" classes and cc.CSLoader.
#include "engine/lua/ClassRegistrar.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/Armature.h"
#include "engine/studio/CSLoader.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"

using namespace modules;

namespace {

int lua_engine_studio_Armature_getAnimation(lua_State* L) {
    auto* self = checkSelf<studio::Armature>(L, "ccs.Armature", "lua_engine_studio_Armature_getAnimation",
                                             GoneSelf::Cobj, "lua_engine_studio_Armature_getAnimation");
    pushObject(L, self->getAnimation(), "ccs.ArmatureAnimation");
    return 1;
}

int lua_engine_studio_ArmatureDataManager_getInstance(lua_State* L) {
    tolua_pushusertype(L, studio::ArmatureDataManager::getInstance(), "ccs.ArmatureDataManager");
    return 1;
}

const luaL_Reg kArmatureFunctions[] = {
    {"create", generatedCreate<studio::Armature>},
    {"getAnimation", lua_engine_studio_Armature_getAnimation},
    {nullptr, nullptr},
};
const luaL_Reg kCreateFunctionsBone[] = {{"create", generatedCreate<studio::Bone>}, {nullptr, nullptr}};
const luaL_Reg kCreateFunctionsFrame[] = {{"create", generatedCreate<studio::timeline::Frame>}, {nullptr, nullptr}};
const luaL_Reg kCreateFunctionsTimeline[] = {
    {"create", generatedCreate<studio::timeline::ActionTimeline>},
    {nullptr, nullptr},
};
const luaL_Reg kDataManagerFunctions[] = {
    {"getInstance", lua_engine_studio_ArmatureDataManager_getInstance},
    {nullptr, nullptr},
};
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_all_engine_studio(lua_State* L) {
    if (!L) return 0;
    const engine::lua::ClassBinding classes[] = {
        {"Bone", "ccs.Bone", "cc.Node", &typeid(studio::Bone), kCreateFunctionsBone},
        {"Armature", "ccs.Armature", "cc.Node", &typeid(studio::Armature), kArmatureFunctions},
        {"ArmatureAnimation", "ccs.ArmatureAnimation", "cc.Ref", &typeid(studio::ArmatureAnimation), kNoFunctions},
        {"ArmatureDataManager", "ccs.ArmatureDataManager", "", &typeid(studio::ArmatureDataManager),
         kDataManagerFunctions},
        {"Frame", "ccs.Frame", "cc.Ref", &typeid(studio::timeline::Frame), kCreateFunctionsFrame},
        {"ActionTimeline", "ccs.ActionTimeline", "cc.Ref", &typeid(studio::timeline::ActionTimeline),
         kCreateFunctionsTimeline},
        {"ActionTimelineCache", "ccs.ActionTimelineCache", "", &typeid(studio::timeline::ActionTimelineCache),
         kNoFunctions},
    };
    engine::lua::registerClasses(L, "ccs", classes, sizeof(classes) / sizeof(classes[0]));
    const engine::lua::ClassBinding loader[] = {
        {"CSLoader", "cc.CSLoader", "", &typeid(engine::CSLoader), kNoFunctions},
    };
    engine::lua::registerClasses(L, "cc", loader, 1);
    return 1;
}

// Stand-in for the engine's generated "ccexp" audio classes.
#include "engine/audio/AudioEngine.h"
#include "engine/lua/ClassRegistrar.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"

using engine::experimental::AudioEngine;
using engine::experimental::AudioProfile;

namespace {

int lua_engine_audioengine_AudioEngine_play2d(lua_State* L) {
    const char* path = luaL_checkstring(L, 2);
    lua_pushinteger(L, AudioEngine::play2d(path));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getDefaultProfile(lua_State* L) {
    tolua_pushusertype(L, AudioEngine::getDefaultProfile(), "ccexp.AudioProfile");
    return 1;
}

const luaL_Reg kAudioEngineFunctions[] = {
    {"play2d", lua_engine_audioengine_AudioEngine_play2d},
    {"getDefaultProfile", lua_engine_audioengine_AudioEngine_getDefaultProfile},
    {nullptr, nullptr},
};
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_all_engine_audioengine(lua_State* L) {
    if (!L) return 0;
    const engine::lua::ClassBinding classes[] = {
        {"AudioProfile", "ccexp.AudioProfile", "", &typeid(AudioProfile), kNoFunctions},
        {"AudioEngine", "ccexp.AudioEngine", "", &typeid(AudioEngine), kAudioEngineFunctions},
    };
    engine::lua::registerClasses(L, "ccexp", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

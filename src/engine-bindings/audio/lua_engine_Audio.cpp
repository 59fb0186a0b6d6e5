// Script classes "ccexp.AudioEngine" (static functions only) and
// "ccexp.AudioProfile" (made by scripts with new, freed by the collector).
#include <string>
#include <unordered_set>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/engine-bindings/audio/AudioBindings.h"
#include "src/script-runtime/tolua_fix.h"

using engine::experimental::AudioEngine;
using engine::experimental::AudioProfile;
using namespace engine::lua;

namespace {

const char kProfileType[] = "ccexp.AudioProfile";

// play2d(path [, loop [, volume [, profile]]]).
int playOnce(const std::string& path) { return AudioEngine::play2d(path); }
int playLooped(const std::string& path, bool loop) { return AudioEngine::play2d(path, loop); }
int playAtVolume(const std::string& path, bool loop, float volume) { return AudioEngine::play2d(path, loop, volume); }

// getProfile(audio id) or getProfile(profile name): a number is an id (a
// numeric string is a name); nil when there is none.
int lua_engine_AudioEngine_getProfile(lua_State* L) {
    checkClassArgument(L);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    AudioProfile* profile = nullptr;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        profile = AudioEngine::getProfile(lowInt32(lua_tonumber(L, 2)));
    } else {
        std::string name;
        if (!Arg<std::string>::get(L, 2, &name)) {
            tolua_Error err;
            Arg<std::string>::test(L, 2, &err);
            return raiseArgumentError(L, &err);
        }
        profile = AudioEngine::getProfile(name);
    }
    Push<AudioProfile*>::push(L, profile);
    return 1;
}

// The profiles scripts made with `new`: the only ones the collector frees,
// whoever handed them to it (tolua.takeownership reaches every profile).
std::unordered_set<AudioProfile*>& scriptMadeProfiles() {
    // Never destroyed: a state closed at exit still collects its profiles.
    static auto* profiles = new std::unordered_set<AudioProfile*>();
    return *profiles;
}

int lua_engine_AudioProfile_constructor(lua_State* L) {
    auto* profile = new AudioProfile();
    scriptMadeProfiles().insert(profile);
    tolua_pushusertype(L, profile, kProfileType);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// True, and no longer so, when Lua owned the object at `pointer` (the
// binding runtime's collection table held it): its owner frees it now.
bool takeFromLua(lua_State* L, void* pointer) {
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (owned) {
        lua_pushlightuserdata(L, pointer);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return owned;
}

// Frees the profile once: the userdata forgets it, so a script that calls
// the collector itself (it is reachable as a field) cannot free it twice.
// Only a script-made profile is freed: anything else (another userdata, the
// engine's default profile) is left alone.
int lua_engine_AudioProfile_finalize(lua_State* L) {
    // The type test also passes nil: ask for a userdata first.
    tolua_Error err;
    if (lua_type(L, 1) != LUA_TUSERDATA || !tolua_isusertype(L, 1, kProfileType, 0, &err)) return 0;
    void** slot = static_cast<void**>(lua_touserdata(L, 1));
    if (!*slot) return 0;
    // The binding runtime's own collection has already taken the object
    // out of its table; a script's call has not.
    if (!toluafix_collected_object(L, 1) && !takeFromLua(L, *slot)) return 0;
    auto* profile = static_cast<AudioProfile*>(*slot);
    if (scriptMadeProfiles().erase(profile) == 0) return 0;  // the engine's
    delete profile;
    *slot = nullptr;
    return 0;
}

using AE = AudioEngine;

const luaL_Reg kAudioEngineFunctions[] = {
    {"play2d", classForms<OnClass<&playOnce>, OnClass<&playLooped>, OnClass<&playAtVolume>, OnClass<&AE::play2d>>},
    {"pause", bindClass<&AE::pause>},
    {"pauseAll", bindClass<&AE::pauseAll>},
    {"resume", bindClass<&AE::resume>},
    {"resumeAll", bindClass<&AE::resumeAll>},
    {"stop", bindClass<&AE::stop>},
    {"stopAll", bindClass<&AE::stopAll>},
    {"setEnabled", bindClass<&AE::setEnabled>},
    {"isEnabled", bindClass<&AE::isEnabled>},
    {"setLoop", bindClass<&AE::setLoop>},
    {"isLoop", bindClass<&AE::isLoop>},
    {"setVolume", bindClass<&AE::setVolume>},
    {"getVolume", bindClass<&AE::getVolume>},
    {"setCurrentTime", bindClass<&AE::setCurrentTime>},
    {"getCurrentTime", bindClass<&AE::getCurrentTime>},
    {"getDuration", bindClass<&AE::getDuration>},
    {"getState", bindClass<&AE::getState>},
    {"getMaxAudioInstance", bindClass<&AE::getMaxAudioInstance>},
    {"setMaxAudioInstance", bindClass<&AE::setMaxAudioInstance>},
    {"getPlayingAudioCount", bindClass<&AE::getPlayingAudioCount>},
    {"uncache", bindClass<&AE::uncache>},
    {"uncacheAll", bindClass<&AE::uncacheAll>},
    {"lazyInit", bindClass<&AE::lazyInit>},
    {"end", bindClass<&AE::end>},
    {"getDefaultProfile", bindClass<&AE::getDefaultProfile>},
    {"getProfile", lua_engine_AudioEngine_getProfile},
    {nullptr, nullptr},
};
// The older interface's forms with their later arguments left out.
using engine::SimpleAudioEngine;
using Simple = SimpleAudioEngine;
using Path = const std::string&;
void playMusicOnce(Simple* self, Path file) { self->playBackgroundMusic(file); }
void stopMusicKeepingData(Simple* self) { self->stopBackgroundMusic(); }
int playEffectOnce(Simple* self, Path file) { return self->playEffect(file); }
int playEffectLooped(Simple* self, Path file, bool loop) { return self->playEffect(file, loop); }
int playEffectPitched(Simple* self, Path file, bool loop, float pitch) { return self->playEffect(file, loop, pitch); }
int playEffectPanned(Simple* self, Path file, bool loop, float pitch, float pan) {
    return self->playEffect(file, loop, pitch, pan);
}

#define SIMPLE_AUDIO_MUSIC_ROWS(prefix)                                                                       \
    {"preload" prefix, bind<&Simple::preloadBackgroundMusic>},                                                \
    {"play" prefix, forms<WithSelf<&playMusicOnce>, Member<&Simple::playBackgroundMusic>>},                  \
    {"stop" prefix, forms<WithSelf<&stopMusicKeepingData>, Member<&Simple::stopBackgroundMusic>>},           \
    {"pause" prefix, bind<&Simple::pauseBackgroundMusic>},                                                    \
    {"resume" prefix, bind<&Simple::resumeBackgroundMusic>},                                                  \
    {"rewind" prefix, bind<&Simple::rewindBackgroundMusic>},                                                  \
    {"willPlay" prefix, bind<&Simple::willPlayBackgroundMusic>},                                              \
    {"is" prefix "Playing", bind<&Simple::isBackgroundMusicPlaying>},                                         \
    {"get" prefix "Volume", bind<&Simple::getBackgroundMusicVolume>},                                         \
    {"set" prefix "Volume", bind<&Simple::setBackgroundMusicVolume>}

// Scripts know the music functions by two names: "playMusic" and "playBackgroundMusic".
const luaL_Reg kSimpleAudioEngineFunctions[] = {
    {"getInstance", bindClass<&Simple::getInstance>},
    {"end", bindClass<&Simple::end>},
    SIMPLE_AUDIO_MUSIC_ROWS("Music"),
    SIMPLE_AUDIO_MUSIC_ROWS("BackgroundMusic"),
    {"getEffectsVolume", bind<&Simple::getEffectsVolume>},
    {"setEffectsVolume", bind<&Simple::setEffectsVolume>},
    {"playEffect", forms<WithSelf<&playEffectOnce>, WithSelf<&playEffectLooped>, WithSelf<&playEffectPitched>,
                         WithSelf<&playEffectPanned>, Member<&Simple::playEffect>>},
    {"pauseEffect", bind<&Simple::pauseEffect>},
    {"pauseAllEffects", bind<&Simple::pauseAllEffects>},
    {"resumeEffect", bind<&Simple::resumeEffect>},
    {"resumeAllEffects", bind<&Simple::resumeAllEffects>},
    {"stopEffect", bind<&Simple::stopEffect>},
    {"stopAllEffects", bind<&Simple::stopAllEffects>},
    {"preloadEffect", bind<&Simple::preloadEffect>},
    {"unloadEffect", bind<&Simple::unloadEffect>},
    {nullptr, nullptr},
};
#undef SIMPLE_AUDIO_MUSIC_ROWS

const luaL_Reg kAudioProfileFunctions[] = {
    {"new", lua_engine_AudioProfile_constructor},
    {nullptr, nullptr},
};

// Script-made profiles are freed when Lua collects them.
void setProfileCollector(lua_State* L) {
    luaL_getmetatable(L, kProfileType);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, lua_engine_AudioProfile_finalize);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace

int register_engine_audio_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"AudioProfile", kProfileType, "", &typeid(AudioProfile), kAudioProfileFunctions},
        {"AudioEngine", "ccexp.AudioEngine", "", &typeid(AudioEngine), kAudioEngineFunctions},
    };
    registerClasses(L, "ccexp", classes, sizeof(classes) / sizeof(classes[0]));
    setProfileCollector(L);
    const ClassBinding older[] = {
        {"SimpleAudioEngine", "cc.SimpleAudioEngine", "", &typeid(SimpleAudioEngine), kSimpleAudioEngineFunctions},
    };
    registerClasses(L, "cc", older, 1);
    return 1;
}

// Stand-in for the engine's generated "ccexp" audio classes: AudioProfile
// (made by scripts with new, freed by the collector) and the static
// functions of AudioEngine.
#include <string>
#include <unordered_set>

#include "engine/audio/AudioEngine.h"
#include "engine/lua/ClassRegistrar.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"
#include "src/engine-bindings/modules/OneShotScriptHandler.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/tolua_fix.h"

using engine::experimental::AudioEngine;
using engine::experimental::AudioProfile;
using namespace modules;
using namespace binding;

namespace {

// These are the script type names. kEngineType is checked on every static call, and kProfileType
// is the type under which profiles are pushed and tested.
const char* const kEngineType = "ccexp.AudioEngine";
const char* const kProfileType = "ccexp.AudioProfile";

// The class test and argument count of a static function: the count of the
// arguments after the class table, or -1 after raising.
int staticArguments(lua_State* L, const char* bindingName, const char* scriptName, int least, int most) {
    // Every function here is called on the class rather than on an instance, so slot 1 is tested
    // as the ccexp.AudioEngine class table.
    checkClassTable(L, kEngineType, bindingName);
    // The class table is not counted. For example, ccexp.AudioEngine:play2d("a.mp3", true) fills
    // three stack slots and gives argc 2.
    int argc = lua_gettop(L) - 1;
    if (argc < least || argc > most) return raise(L, "%s has wrong number of arguments: %d, was expecting %d \n", scriptName, argc, least);
    return argc;
}

// All conversion failures below report the C binding name through this one message.
int invalidArguments(lua_State* L, const char* bindingName) {
    return raise(L, "invalid arguments in function '%s'", bindingName);
}

// The id-taking functions all have the id as their first argument, so the slot is fixed at 2, just
// after the class table.
int audioIdArgument(lua_State* L, const char* bindingName, const char* scriptName) {
    int audioID = 0;
    if (!luaToInt32(L, 2, &audioID, scriptName)) invalidArguments(L, bindingName);
    return audioID;
}

// Expands to the binding name and the script name as two literals. For example,
// AUDIO_BINDING("pause") gives "lua_engine_audioengine_AudioEngine_pause",
// "ccexp.AudioEngine:pause".
#define AUDIO_BINDING(name) "lua_engine_audioengine_AudioEngine_" name, "ccexp.AudioEngine:" name

int lua_engine_audioengine_AudioEngine_play2d(lua_State* L) {
    const char* binding = "lua_engine_audioengine_AudioEngine_play2d";
    // play2d accepts 1 to 4 arguments: the path, then the optional loop flag, volume and profile.
    int argc = staticArguments(L, AUDIO_BINDING("play2d"), 1, 4);
    std::string filePath;
    bool loop = false;
    // These defaults apply when optional arguments are left out: no looping, volume 1.0 and a null
    // profile.
    double volume = 1.0;
    AudioProfile* profile = nullptr;
    // Each later conversion runs only while ok is still true and only if the script passed that
    // argument. For example, play2d("a.mp3", true) reads the path and the loop flag, and keeps
    // volume 1.0 and the null profile.
    bool ok = luaToStdString(L, 2, &filePath, "ccexp.AudioEngine:play2d");
    if (ok && argc >= 2) ok = luaToBoolean(L, 3, &loop, "ccexp.AudioEngine:play2d");
    if (ok && argc >= 3) ok = luaToNumber(L, 4, &volume, "ccexp.AudioEngine:play2d");
    if (ok && argc >= 4) {
        // Slot 5 must pass luaIsUsertypeOrNil for ccexp.AudioProfile before tolua_tousertype takes
        // its pointer.
        ok = luaIsUsertypeOrNil(L, 5, kProfileType, false);
        if (ok) profile = static_cast<AudioProfile*>(tolua_tousertype(L, 5, nullptr));
    }
    if (!ok) return invalidArguments(L, binding);
    // The volume is narrowed from the Lua double to float. The returned integer is the audio id
    // that the id functions below take.
    lua_pushinteger(L, AudioEngine::play2d(filePath, loop, static_cast<float>(volume), profile));
    return 1;
}

// The functions of one audio id and no result.
template <void (*Function)(int)>
int idFunction(lua_State* L, const char* binding, const char* scriptName) {
    // Exactly one argument, the audio id, is accepted.
    staticArguments(L, binding, scriptName, 1, 1);
    Function(audioIdArgument(L, binding, scriptName));
    return 0;
}

// Each line fixes the engine's static function as a template argument at compile time. Another
// one-id action needs only such a line and a table row.
int lua_engine_audioengine_AudioEngine_pause(lua_State* L) { return idFunction<AudioEngine::pause>(L, AUDIO_BINDING("pause")); }
int lua_engine_audioengine_AudioEngine_resume(lua_State* L) { return idFunction<AudioEngine::resume>(L, AUDIO_BINDING("resume")); }
int lua_engine_audioengine_AudioEngine_stop(lua_State* L) { return idFunction<AudioEngine::stop>(L, AUDIO_BINDING("stop")); }

// The functions without arguments and results.
template <void (*Function)()>
int plainFunction(lua_State* L, const char* binding, const char* scriptName) {
    // Exactly zero arguments are accepted after the class table.
    staticArguments(L, binding, scriptName, 0, 0);
    Function();
    return 0;
}

int lua_engine_audioengine_AudioEngine_pauseAll(lua_State* L) { return plainFunction<AudioEngine::pauseAll>(L, AUDIO_BINDING("pauseAll")); }
int lua_engine_audioengine_AudioEngine_resumeAll(lua_State* L) { return plainFunction<AudioEngine::resumeAll>(L, AUDIO_BINDING("resumeAll")); }
int lua_engine_audioengine_AudioEngine_stopAll(lua_State* L) { return plainFunction<AudioEngine::stopAll>(L, AUDIO_BINDING("stopAll")); }
int lua_engine_audioengine_AudioEngine_uncacheAll(lua_State* L) { return plainFunction<AudioEngine::uncacheAll>(L, AUDIO_BINDING("uncacheAll")); }
// end is a reserved word in Lua, so scripts must write ccexp.AudioEngine["end"](ccexp.AudioEngine)
// rather than use method syntax.
int lua_engine_audioengine_AudioEngine_end(lua_State* L) { return plainFunction<AudioEngine::end>(L, AUDIO_BINDING("end")); }

int lua_engine_audioengine_AudioEngine_lazyInit(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("lazyInit"), 0, 0);
    lua_pushboolean(L, AudioEngine::lazyInit());
    return 1;
}

int lua_engine_audioengine_AudioEngine_setLoop(lua_State* L) {
    const char* binding = "lua_engine_audioengine_AudioEngine_setLoop";
    // The id is read from slot 2 and the flag from slot 3. A flag that fails luaToBoolean raises
    // the error before setLoop runs.
    staticArguments(L, AUDIO_BINDING("setLoop"), 2, 2);
    int audioID = audioIdArgument(L, AUDIO_BINDING("setLoop"));
    bool loop = false;
    if (!luaToBoolean(L, 3, &loop, "ccexp.AudioEngine:setLoop")) return invalidArguments(L, binding);
    AudioEngine::setLoop(audioID, loop);
    return 0;
}

int lua_engine_audioengine_AudioEngine_isLoop(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("isLoop"), 1, 1);
    lua_pushboolean(L, AudioEngine::isLoop(audioIdArgument(L, AUDIO_BINDING("isLoop"))));
    return 1;
}

int lua_engine_audioengine_AudioEngine_setVolume(lua_State* L) {
    const char* binding = "lua_engine_audioengine_AudioEngine_setVolume";
    staticArguments(L, AUDIO_BINDING("setVolume"), 2, 2);
    int audioID = audioIdArgument(L, AUDIO_BINDING("setVolume"));
    double volume = 0;
    // A volume that does not convert to a number raises the error before the engine is called. The
    // double is then narrowed to float.
    if (!luaToNumber(L, 3, &volume, "ccexp.AudioEngine:setVolume")) return invalidArguments(L, binding);
    AudioEngine::setVolume(audioID, static_cast<float>(volume));
    return 0;
}

int lua_engine_audioengine_AudioEngine_getVolume(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("getVolume"), 1, 1);
    lua_pushnumber(L, AudioEngine::getVolume(audioIdArgument(L, AUDIO_BINDING("getVolume"))));
    return 1;
}

int lua_engine_audioengine_AudioEngine_setCurrentTime(lua_State* L) {
    const char* binding = "lua_engine_audioengine_AudioEngine_setCurrentTime";
    staticArguments(L, AUDIO_BINDING("setCurrentTime"), 2, 2);
    int audioID = audioIdArgument(L, AUDIO_BINDING("setCurrentTime"));
    double seconds = 0;
    if (!luaToNumber(L, 3, &seconds, "ccexp.AudioEngine:setCurrentTime")) return invalidArguments(L, binding);
    // Unlike the other setters, setCurrentTime hands the engine's boolean result back to the
    // script.
    lua_pushboolean(L, AudioEngine::setCurrentTime(audioID, static_cast<float>(seconds)));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getCurrentTime(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("getCurrentTime"), 1, 1);
    lua_pushnumber(L, AudioEngine::getCurrentTime(audioIdArgument(L, AUDIO_BINDING("getCurrentTime"))));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getDuration(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("getDuration"), 1, 1);
    lua_pushnumber(L, AudioEngine::getDuration(audioIdArgument(L, AUDIO_BINDING("getDuration"))));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getState(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("getState"), 1, 1);
    // The playback state enumeration goes to Lua as its integer value.
    lua_pushinteger(L, static_cast<int>(AudioEngine::getState(audioIdArgument(L, AUDIO_BINDING("getState")))));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getMaxAudioInstance(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("getMaxAudioInstance"), 0, 0);
    lua_pushinteger(L, AudioEngine::getMaxAudioInstance());
    return 1;
}

int lua_engine_audioengine_AudioEngine_setMaxAudioInstance(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("setMaxAudioInstance"), 1, 1);
    // The new limit is read with the same slot-2 integer reader the id functions use, and the
    // engine's boolean result is returned.
    lua_pushboolean(L, AudioEngine::setMaxAudioInstance(audioIdArgument(L, AUDIO_BINDING("setMaxAudioInstance"))));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getPlayingAudioCount(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("getPlayingAudioCount"), 0, 0);
    lua_pushinteger(L, AudioEngine::getPlayingAudioCount());
    return 1;
}

int lua_engine_audioengine_AudioEngine_uncache(lua_State* L) {
    const char* binding = "lua_engine_audioengine_AudioEngine_uncache";
    staticArguments(L, AUDIO_BINDING("uncache"), 1, 1);
    std::string filePath;
    // The path is converted through luaToStdString. If the conversion fails, the error is raised
    // and the cache is left alone.
    if (!luaToStdString(L, 2, &filePath, "ccexp.AudioEngine:uncache")) return invalidArguments(L, binding);
    AudioEngine::uncache(filePath);
    return 0;
}

// preload(path [, function(isSuccess)]): the function runs once.
int lua_engine_audioengine_AudioEngine_preload(lua_State* L) {
    const char* binding = "lua_engine_audioengine_AudioEngine_preload";
    // argc is 1 or 2, and only with 2 does slot 3 have to hold a function.
    int argc = staticArguments(L, AUDIO_BINDING("preload"), 1, 2);
    std::string filePath;
    if (!luaToStdString(L, 2, &filePath, "ccexp.AudioEngine:preload")) return invalidArguments(L, binding);
    std::function<void(bool)> callback;
    if (argc == 2) {
        checkFunction(L, 3, binding);
        // The function at slot 3 is kept through toluafix_keep_function and passed to
        // OneShotScriptHandler::take. The lambda below holds its own copy of the resulting
        // handler.
        auto handler = OneShotScriptHandler::take(toluafix_keep_function(L, 3, 0));
        callback = [handler](bool loaded) {
            // The 1 matches the single value the pusher places on the stack: the load result as a
            // boolean.
            handler->call(1, [loaded](engine::LuaStack* stack) { stack->pushBoolean(loaded); });
        };
    }
    // Without a function, the callback stays an empty std::function and is passed to the engine as
    // it is.
    AudioEngine::preload(filePath, callback);
    return 0;
}

int lua_engine_audioengine_AudioEngine_getDefaultProfile(lua_State* L) {
    staticArguments(L, AUDIO_BINDING("getDefaultProfile"), 0, 0);
    // The default profile is pushed but never added to scriptMadeProfiles, so the finalizer below
    // leaves it alone.
    tolua_pushusertype(L, AudioEngine::getDefaultProfile(), kProfileType);
    return 1;
}

// getProfile(audio id) or getProfile(profile name); nil when there is none.
int lua_engine_audioengine_AudioEngine_getProfile(lua_State* L) {
    const char* binding = "lua_engine_audioengine_AudioEngine_getProfile";
    staticArguments(L, AUDIO_BINDING("getProfile"), 1, 1);
    AudioProfile* profile = nullptr;
    // lua_type reports LUA_TNUMBER only for actual numbers. A numeric string such as "3" therefore
    // takes the name path.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        profile = AudioEngine::getProfile(audioIdArgument(L, AUDIO_BINDING("getProfile")));
    } else {
        std::string name;
        if (!luaToStdString(L, 2, &name, "ccexp.AudioEngine:getProfile")) return invalidArguments(L, binding);
        profile = AudioEngine::getProfile(name);
    }
    if (profile) {
        tolua_pushusertype(L, profile, kProfileType);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

#undef AUDIO_BINDING

// The profiles scripts made with `new`: the only ones the collector frees,
// whoever handed them to it (tolua.takeownership reaches every profile).
std::unordered_set<AudioProfile*>& scriptMadeProfiles() {
    // Never destroyed: a state closed at exit still collects its profiles.
    static auto* profiles = new std::unordered_set<AudioProfile*>();
    // The same set outlives every state, so profiles from any state can be recognised in it.
    return *profiles;
}

int lua_engine_audioengine_AudioProfile_constructor(lua_State* L) {
    // The profile is recorded in the set before it is pushed, because the finalizer deletes only
    // pointers found in scriptMadeProfiles.
    auto* profile = new AudioProfile();
    scriptMadeProfiles().insert(profile);
    tolua_pushusertype(L, profile, kProfileType);
    // lua_gettop is the index of the userdata just pushed. Registering it hands the object's
    // collection to Lua.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// True, and no longer so, when Lua owned the object at `pointer` (the
// binding runtime's collection table held it): its owner frees it now.
bool takeFromLua(lua_State* L, void* pointer) {
    // The tolua_gc table is fetched from the registry with raw access, which skips any
    // metamethods. If it is absent, nothing counts as owned and the result is false.
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // Entries are keyed by the object's address as light userdata, and any non-nil value means Lua
    // owns the object.
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (owned) {
        // Setting the entry to nil moves ownership out of Lua, so a later lookup of the same
        // pointer returns false.
        lua_pushlightuserdata(L, pointer);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    // Pops the table, leaving the stack as it was on entry in both the owned and the not-owned
    // case.
    lua_pop(L, 1);
    return owned;
}

// Frees the profile once: the userdata forgets it, so a script that calls
// the collector itself (it is reachable as a field) cannot free it twice.
// Only a script-made profile is freed: anything else (another userdata, the
// engine's default profile) is left alone.
int lua_engine_audioengine_AudioProfile_finalize(lua_State* L) {
    // The type test also passes nil: ask for a userdata first.
    tolua_Error err;
    // A userdata of any other type returns without being touched.
    if (lua_type(L, 1) != LUA_TUSERDATA || !tolua_isusertype(L, 1, kProfileType, 0, &err)) return 0;
    // The userdata's block holds the object's address. A null value there means the profile was
    // already freed through this userdata.
    void** slot = static_cast<void**>(lua_touserdata(L, 1));
    if (!*slot) return 0;
    // The binding runtime's own collection has already taken the object
    // out of its table; a script's call has not.
    if (!toluafix_collected_object(L, 1) && !takeFromLua(L, *slot)) return 0;
    auto* profile = static_cast<AudioProfile*>(*slot);
    // erase returns the number of elements removed, so a result of 0 means the profile did not
    // come from the constructor above.
    if (scriptMadeProfiles().erase(profile) == 0) return 0;  // the engine's
    // After the delete, the slot is cleared, so a second call stops at the null test above.
    delete profile;
    *slot = nullptr;
    return 0;
}

// These are the static functions of ccexp.AudioEngine. Every wrapper starts with the class-table
// test in staticArguments.
const luaL_Reg kAudioEngineFunctions[] = {
    {"play2d", lua_engine_audioengine_AudioEngine_play2d},
    {"pause", lua_engine_audioengine_AudioEngine_pause},
    {"pauseAll", lua_engine_audioengine_AudioEngine_pauseAll},
    {"resume", lua_engine_audioengine_AudioEngine_resume},
    {"resumeAll", lua_engine_audioengine_AudioEngine_resumeAll},
    {"stop", lua_engine_audioengine_AudioEngine_stop},
    {"stopAll", lua_engine_audioengine_AudioEngine_stopAll},
    {"setLoop", lua_engine_audioengine_AudioEngine_setLoop},
    {"isLoop", lua_engine_audioengine_AudioEngine_isLoop},
    {"setVolume", lua_engine_audioengine_AudioEngine_setVolume},
    {"getVolume", lua_engine_audioengine_AudioEngine_getVolume},
    {"setCurrentTime", lua_engine_audioengine_AudioEngine_setCurrentTime},
    {"getCurrentTime", lua_engine_audioengine_AudioEngine_getCurrentTime},
    {"getDuration", lua_engine_audioengine_AudioEngine_getDuration},
    {"getState", lua_engine_audioengine_AudioEngine_getState},
    {"getMaxAudioInstance", lua_engine_audioengine_AudioEngine_getMaxAudioInstance},
    {"setMaxAudioInstance", lua_engine_audioengine_AudioEngine_setMaxAudioInstance},
    {"getPlayingAudioCount", lua_engine_audioengine_AudioEngine_getPlayingAudioCount},
    {"preload", lua_engine_audioengine_AudioEngine_preload},
    {"uncache", lua_engine_audioengine_AudioEngine_uncache},
    {"uncacheAll", lua_engine_audioengine_AudioEngine_uncacheAll},
    {"lazyInit", lua_engine_audioengine_AudioEngine_lazyInit},
    {"end", lua_engine_audioengine_AudioEngine_end},
    {"getDefaultProfile", lua_engine_audioengine_AudioEngine_getDefaultProfile},
    {"getProfile", lua_engine_audioengine_AudioEngine_getProfile},
    {nullptr, nullptr},
};
// new is the only entry, and the profiles it makes are the ones the finalizer may delete.
const luaL_Reg kAudioProfileFunctions[] = {
    {"new", lua_engine_audioengine_AudioProfile_constructor},
    {nullptr, nullptr},
};

// Script-made profiles are freed when Lua collects them.
void setProfileCollector(lua_State* L) {
    // The metatable of ccexp.AudioProfile must already exist, which registerClasses guarantees. If
    // it is missing, the finalizer is not installed.
    luaL_getmetatable(L, kProfileType);
    if (lua_istable(L, -1)) {
        // The finalizer is stored with a raw set under the ".collector" key of that metatable.
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, lua_engine_audioengine_AudioProfile_finalize);
        lua_rawset(L, -3);
    }
    // Pops the metatable, or the nil that was pushed when it is missing.
    lua_pop(L, 1);
}

}  // namespace

int register_all_engine_audioengine(lua_State* L) {
    // Returns 0 without registering anything when the state is null, and 1 after both classes are
    // registered.
    if (!L) return 0;
    const engine::lua::ClassBinding classes[] = {
        {"AudioProfile", kProfileType, "", &typeid(AudioProfile), kAudioProfileFunctions},
        {"AudioEngine", kEngineType, "", &typeid(AudioEngine), kAudioEngineFunctions},
    };
    engine::lua::registerClasses(L, "ccexp", classes, sizeof(classes) / sizeof(classes[0]));
    // This must run after registerClasses so that the ccexp.AudioProfile metatable exists to
    // receive the finalizer.
    setProfileCollector(L);
    return 1;
}

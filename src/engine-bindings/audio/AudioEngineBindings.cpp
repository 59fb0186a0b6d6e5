// Hand-written additions to ccexp.AudioProfile and ccexp.AudioEngine: the
// profile's fields as script variables, and the functions that take a
// script function (a sound's finish callback, preload's completion).
#include <string>

#include "engine/audio/AudioEngine.h"
#include "src/engine-bindings/audio/AudioBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/audio/OneShotScriptHandler.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"

using engine::experimental::AudioEngine;
using engine::experimental::AudioProfile;
using namespace modules;
using namespace binding;

namespace {

// Both the registry key under which the profile class table is found when its fields are added,
// and the type each profile accessor tests argument 1 against.
const char* const kProfileType = "ccexp.AudioProfile";

AudioProfile* profileSelf(lua_State* L, const char* bindingName) {
    return checkSelf<AudioProfile>(L, kProfileType, bindingName, Gone::Self, bindingName);
}

// A setter changes nothing unless exactly one value follows self.
bool oneValueFollows(lua_State* L) { return lua_gettop(L) - 1 == 1; }

// lua_pushlstring takes the stored size, so a name holding zero bytes comes back whole rather than
// cut at the first one.
int lua_get_AudioProfile_name(lua_State* L) {
    AudioProfile* self = profileSelf(L, "lua_get_AudioProfile_name");
    lua_pushlstring(L, self->name.data(), self->name.size());
    return 1;
}

int lua_set_AudioProfile_name(lua_State* L) {
    AudioProfile* self = profileSelf(L, "lua_set_AudioProfile_name");
    if (!oneValueFollows(L)) return 0;
    tolua_Error err;
    // tolua_isstring also passes nil and numbers; lua_tolstring turns a number into its text, so
    // name = 5 stores "5".
    if (!tolua_isstring(L, 2, 0, &err)) return raiseTypeError(L, "lua_set_AudioProfile_name", &err);
    size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    self->name.assign(text ? text : "", length);  // nil: no name
    return 0;
}

int lua_get_AudioProfile_maxInstances(lua_State* L) {
    AudioProfile* self = profileSelf(L, "lua_get_AudioProfile_maxInstances");
    lua_pushnumber(L, self->maxInstances);
    return 1;
}

int lua_set_AudioProfile_maxInstances(lua_State* L) {
    AudioProfile* self = profileSelf(L, "lua_set_AudioProfile_maxInstances");
    if (!oneValueFollows(L)) return 0;
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err)) return raiseTypeError(L, "lua_set_AudioProfile_maxInstances", &err);
    // Truncated toward zero through a 64-bit integer, then taken modulo 2^32 by the unsigned cast:
    // 3.9 stores 3 and -1 stores 4294967295.
    self->maxInstances = static_cast<unsigned int>(static_cast<long long>(lua_tonumber(L, 2)));
    return 0;
}

int lua_get_AudioProfile_minDelay(lua_State* L) {
    AudioProfile* self = profileSelf(L, "lua_get_AudioProfile_minDelay");
    lua_pushnumber(L, self->minDelay);
    return 1;
}

int lua_set_AudioProfile_minDelay(lua_State* L) {
    AudioProfile* self = profileSelf(L, "lua_set_AudioProfile_minDelay");
    if (!oneValueFollows(L)) return 0;
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err)) return raiseTypeError(L, "lua_set_AudioProfile_minDelay", &err);
    self->minDelay = lua_tonumber(L, 2);
    return 0;
}

int lua_engine_audioengine_AudioEngine_setFinishCallback(lua_State* L) {
    const char* bindingName = "lua_engine_audioengine_AudioEngine_setFinishCallback";
    checkClassTable(L, "ccexp.AudioEngine", bindingName);
    // Argument 1 is the class table, so argc counts only the id and the function.
    int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return raiseCount(L, "ccexp.AudioEngine:setFinishCallback", argc, 2, Count::Creator);
    }
    int audioID = 0;
    // When luaToInt32 rejects the id, no callback is set and no value is returned.
    if (!luaToInt32(L, 2, &audioID, "ccexp.AudioEngine:setFinishCallback")) return 0;
    checkFunction(L, 3, bindingName);
    // Called once, then its id is released; released too when the callback
    // is replaced, the sound stops first or the id plays nothing.
    auto handler = OneShotScriptHandler::take(toluafix_keep_function(L, 3, 0));
    // The lambda holds the handler's shared pointer by value, so however often the engine copies
    // the callback the Lua function stays kept until the last copy is destroyed, whose destructor
    // then releases the id if the function never ran.
    AudioEngine::setFinishCallback(audioID, [handler](int id, const std::string& filePath) {
        // filePath is captured by reference because call runs push before it returns, while the
        // engine's argument is still alive; the two values pushed match the count of 2.
        handler->call(2, [id, &filePath](engine::LuaStack* stack) {
            stack->pushInt(id);
            stack->pushString(filePath.c_str(), static_cast<int>(filePath.size()));
        });
    });
    return 0;
}

// preload(path [, function(isSuccess)]): the function runs once.
int lua_engine_AudioEngine_preload(lua_State* L) {
    const char* bindingName = "lua_engine_AudioEngine_preload";
    checkClassTable(L, "ccexp.AudioEngine", bindingName);
    int argc = argumentCount(L);
    // One or two values after the class table: the path, then an optional completion function.
    if (argc < 1 || argc > 2) return raiseCount(L, "ccexp.AudioEngine:preload", argc, 1, Count::Generated);
    tolua_Error err;
    if (!tolua_isstring(L, 2, 0, &err)) return raiseTypeError(L, bindingName, &err);
    size_t length = 0;
    const char* path = lua_tolstring(L, 2, &length);
    // A nil path passes the string test with a null pointer and becomes an empty string.
    std::string filePath(path ? path : "", path ? length : 0);
    // Stays empty when no function is given, so preload gets an empty std::function.
    std::function<void(bool)> callback;
    if (argc == 2) {
        checkFunction(L, 3, bindingName);
        auto handler = OneShotScriptHandler::take(toluafix_keep_function(L, 3, 0));
        callback = [handler](bool loaded) {
            handler->call(1, [loaded](engine::LuaStack* stack) { stack->pushBoolean(loaded); });
        };
    }
    AudioEngine::preload(filePath, callback);
    return 0;
}

}  // namespace

int registerAudioEngineModule(lua_State* L) {
    // Without a state or a globals table nothing is registered; otherwise the globals table stays
    // on top of the stack for the class registration and is popped at the end.
    if (!L || !pushGlobalsTable(L)) return 1;
    register_engine_audio_classes(L);
    lua_pushstring(L, kProfileType);
    // The registration above must come first: this raw registry lookup finds the profile class
    // table only once it is registered.
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        // tolua_variable adds each field to the table on top of the stack, the class table just
        // fetched.
        tolua_variable(L, "name", lua_get_AudioProfile_name, lua_set_AudioProfile_name);
        tolua_variable(L, "maxInstances", lua_get_AudioProfile_maxInstances, lua_set_AudioProfile_maxInstances);
        tolua_variable(L, "minDelay", lua_get_AudioProfile_minDelay, lua_set_AudioProfile_minDelay);
    }
    // Pops the class table, or the nil left when it was not found.
    lua_pop(L, 1);
    const luaL_Reg engineFunctions[] = {
        {"setFinishCallback", lua_engine_audioengine_AudioEngine_setFinishCallback},
        {"preload", lua_engine_AudioEngine_preload},
        {nullptr, nullptr},
    };
    extendClass(L, "ccexp.AudioEngine", engineFunctions);
    lua_pop(L, 1);
    return 1;
}

// Hand-written additions to sp.SkeletonAnimation: the script-aware
// constructor, the animation queue, the two-number setBlendFunc and the Lua
// handlers of the animation-state events.
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "src/engine-bindings/skeleton/SkeletonBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/skeleton/SkeletonEvents.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/skeleton/LuaSkeletonAnimation.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

const char* const kSkeletonType = "sp.SkeletonAnimation";

// Script event type (0 to 5) → name in the event table and handler kind.
struct SkeletonEventType {
    const char* name;
    ScriptHandlerKind kind;
};
const SkeletonEventType kEventTypes[] = {
    {"start", ScriptHandlerKind::SkeletonStart},
    {"interrupt", ScriptHandlerKind::SkeletonInterrupt},
    {"end", ScriptHandlerKind::SkeletonEnd},
    {"complete", ScriptHandlerKind::SkeletonComplete},
    {"dispose", ScriptHandlerKind::SkeletonDispose},
    {"event", ScriptHandlerKind::SkeletonEvent},
};
const int kEventTypeCount = 6;

// Sets (or, with handler 0, clears) the runtime listener of a script event type.
void setListener(spine::SkeletonAnimation* node, int type, int handler) {
    spine::StartListener entryListener;
    if (handler != 0) {
        entryListener = [node, handler, type](spTrackEntry* entry) {
            pushSkeletonEvent(node, handler, type, entry, nullptr);
        };
    }
    switch (type) {
        case 0: node->setStartListener(entryListener); break;
        case 1: node->setInterruptListener(entryListener); break;
        case 2: node->setEndListener(entryListener); break;
        case 3: node->setCompleteListener(entryListener); break;
        case 4: node->setDisposeListener(entryListener); break;
        case 5:
            if (handler == 0) {
                node->setEventListener(nullptr);
            } else {
                node->setEventListener([node, handler](spTrackEntry* entry, spEvent* event) {
                    pushSkeletonEvent(node, handler, 5, entry, event);
                });
            }
            break;
        default: break;
    }
}

int lua_engine_spine_SkeletonAnimation_createWithFile(lua_State* L) {
    const char* bindingName = "createWithFile";
    checkClassTable(L, kSkeletonType, bindingName);
    int argc = lua_gettop(L) - 1;
    if (argc != 2 && argc != 3) {
        return raiseFunctionCount(L, "createWithFile", "SkeletonAnimation", argc, 2);
    }
    tolua_Error err;
    if (!tolua_isstring(L, 2, 0, &err) || !tolua_isstring(L, 3, 0, &err) ||
        (argc == 3 && !tolua_isnumber(L, 4, 0, &err))) {
        return raiseTypeError(L, bindingName, &err);
    }
    std::string skeletonFile = tolua_tocppstring(L, 2, "");
    std::string atlasFile = tolua_tocppstring(L, 3, "");
    float scale = argc == 3 ? static_cast<float>(lua_tonumber(L, 4)) : 1.0f;
    LuaSkeletonAnimation* node = LuaSkeletonAnimation::createWithFile(skeletonFile, atlasFile, scale);
    pushObject(L, node, kSkeletonType);
    return 1;
}

int lua_engine_spine_SkeletonAnimation_registerSpineEventHandler(lua_State* L) {
    const char* bindingName = "registerSpineEventHandler";
    auto* node = static_cast<spine::SkeletonAnimation*>(selfObjectOrNull(L, kSkeletonType, bindingName));
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err)) {
        return raiseTypeError(L, bindingName, &err);
    }
    if (!node) return 0;
    int handler = toluafix_keep_function(L, 2, 0);
    int type = static_cast<int>(lua_tonumber(L, 3));
    if (type < 0 || type >= kEventTypeCount) return 0;
    setListener(node, type, handler);
    ScriptHandlerMgr::getInstance()->addObjectHandler(node, handler, kEventTypes[type].kind);
    return 0;
}

int lua_engine_spine_SkeletonAnimation_unregisterSpineEventHandler(lua_State* L) {
    auto* node = static_cast<spine::SkeletonAnimation*>(selfObjectOrNull(L, kSkeletonType, "unregisterScriptHandler"));
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        return raiseTypeError(L, "unregisterScriptHandler", &err);
    }
    if (!node) return 0;
    int type = static_cast<int>(lua_tonumber(L, 2));
    // A type the runtime does not have has no listener and no handler.
    if (type < 0 || type >= kEventTypeCount) return 0;
    setListener(node, type, 0);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(node, kEventTypes[type].kind);
    return 0;
}

// The generated table form, from the renderer's class table.
int callRendererSetBlendFunc(lua_State* L) {
    int argc = lua_gettop(L);
    lua_pushstring(L, "sp.SkeletonRenderer");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "setBlendFunc");
        lua_gettable(L, -2);
        lua_remove(L, -2);
    }
    if (!lua_isfunction(L, -1)) return luaL_error(L, "setBlendFunc of sp.SkeletonRenderer is not registered");
    lua_insert(L, 1);
    lua_call(L, argc, LUA_MULTRET);
    return lua_gettop(L);
}

int lua_engine_spine_SkeletonAnimation_setBlendFunc(lua_State* L) {
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return callRendererSetBlendFunc(L);
    auto* node = static_cast<spine::SkeletonAnimation*>(selfObjectOrNull(L, kSkeletonType, "setBlendFunc"));
    engine::log("setBlendFunc of %s will deprecate two int parameter form,please pass a table like {src = xx, dst = "
                "xx} as a parameter",
                kSkeletonType);
    std::string functionName = std::string(kSkeletonType) + ":setBlendFunc";
    int src = 0;
    int dst = 0;
    bool ok = luaToInt32(L, 2, &src, functionName.c_str());
    ok = luaToInt32(L, 3, &dst, functionName.c_str()) && ok;
    // A node that is gone has nothing to set.
    if (!ok || !node) return 0;
    node->setBlendFunc({static_cast<unsigned int>(src), static_cast<unsigned int>(dst)});
    return 0;
}

// addAnimation (3 or 4 arguments) and setAnimation (exactly 3).
int queueAnimation(lua_State* L, bool add) {
    const char* bindingName =
        add ? "lua_engine_spine_SkeletonAnimation_addAnimation" : "lua_engine_spine_SkeletonAnimation_setAnimation";
    const char* functionName = add ? "sp.SkeletonAnimation:addAnimation" : "sp.SkeletonAnimation:setAnimation";
    auto* node = checkSelf<spine::SkeletonAnimation>(L, kSkeletonType, bindingName, Gone::Cobj, bindingName);
    int argc = lua_gettop(L) - 1;
    if (argc != 3 && !(add && argc == 4)) {
        return raiseCount(L, add ? "addAnimation" : "setAnimation", argc, 3, Count::Generated);
    }
    int trackIndex = 0;
    std::string name;
    bool loop = false;
    double delay = 0;
    bool ok = luaToInt32(L, 2, &trackIndex, functionName);
    ok = ok && luaToStdString(L, 3, &name, functionName);
    ok = ok && luaToBoolean(L, 4, &loop, functionName);
    if (argc == 4) ok = ok && luaToNumber(L, 5, &delay, functionName);
    if (!ok) return 0;
    // Listeners may run during the call: they empty the Lua stack, and a
    // script may drop the node. Self comes back from the saved pointer.
    node->retain();
    if (add) {
        node->addAnimation(trackIndex, name, loop, static_cast<float>(delay));
    } else {
        node->setAnimation(trackIndex, name, loop);
    }
    lua_settop(L, 0);
    pushObject(L, node, kSkeletonType);
    node->autorelease();
    return 1;
}

int lua_engine_spine_SkeletonAnimation_addAnimation(lua_State* L) { return queueAnimation(L, true); }
int lua_engine_spine_SkeletonAnimation_setAnimation(lua_State* L) { return queueAnimation(L, false); }

}  // namespace

int pushSkeletonEvent(spine::SkeletonAnimation* node, int handler, int type, spTrackEntry* entry, spEvent* event) {
    if (!node || handler == 0) return 0;
    auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    engine::LuaStack* stack = scriptEngine ? scriptEngine->getLuaStack() : nullptr;
    if (!stack || !stack->getLuaState()) return 0;

    LuaBoxedValueDict table;
    table["type"] = LuaBoxedValue::stringValue(type >= 0 && type < kEventTypeCount ? kEventTypes[type].name : "");
    int trackIndex = 0;
    std::string animation;
    int loopCount = 0;
    if (entry) {
        trackIndex = entry->trackIndex;
        if (entry->animation) animation = entry->animation->name;
        // An animation of no length has no loops (and must not divide by zero).
        loopCount = spine::loopCountOf(entry->trackTime, entry->animationEnd);
    }
    table["trackIndex"] = LuaBoxedValue::intValue(trackIndex);
    table["animation"] = LuaBoxedValue::stringValue(animation);
    table["loopCount"] = LuaBoxedValue::intValue(loopCount);
    if (type == 5 && event) {
        LuaBoxedValueDict eventData;
        eventData["name"] = LuaBoxedValue::stringValue(event->data ? event->data->name : std::string());
        eventData["intValue"] = LuaBoxedValue::intValue(event->intValue);
        eventData["floatValue"] = LuaBoxedValue::floatValue(event->floatValue);
        eventData["stringValue"] = LuaBoxedValue::stringValue(event->stringValue);
        table["eventData"] = LuaBoxedValue::dictValue(eventData);
    }
    stack->pushLuaBoxedValueDict(table);
    return stack->executeFunctionByHandler(handler, 1);
}

int registerSkeletonModule(lua_State* L) {
    if (!L || !pushGlobalsTable(L)) return 1;
    register_all_engine_spine(L);
    const luaL_Reg functions[] = {
        {"create", lua_engine_spine_SkeletonAnimation_createWithFile},
        {"registerSpineEventHandler", lua_engine_spine_SkeletonAnimation_registerSpineEventHandler},
        {"unregisterSpineEventHandler", lua_engine_spine_SkeletonAnimation_unregisterSpineEventHandler},
        {"setBlendFunc", lua_engine_spine_SkeletonAnimation_setBlendFunc},
        {"addAnimation", lua_engine_spine_SkeletonAnimation_addAnimation},
        {"setAnimation", lua_engine_spine_SkeletonAnimation_setAnimation},
        {nullptr, nullptr},
    };
    extendClass(L, kSkeletonType, functions);
    mapScriptType(typeid(LuaSkeletonAnimation), "SkeletonAnimation", kSkeletonType);
    lua_pop(L, 1);
    return 1;
}

// Hand-written additions to the studio classes ("ccs" and cc.CSLoader): the
// methods that take Lua functions as callbacks, the bone flags, the timeline
// cache, and the script class ccs.CustomGUIReader.
#include <string>

#include "engine/base/Vector.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/ActionTimelineCache.h"
#include "engine/studio/Armature.h"
#include "engine/studio/ArmatureDataManager.h"
#include "engine/studio/CSLoader.h"
#include "src/engine-bindings/studio/CustomGUIReader.h"
#include "src/engine-bindings/studio/StudioBindings.h"
#include "src/engine-bindings/studio/LuaArmatureWrapper.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

// A new wrapper with the handler recorded under it (kind ArmatureEvent),
// held by a one-element vector that retains it.
engine::Vector<engine::Ref*> wrapHandler(int handler) {
    auto* wrapper = new LuaArmatureWrapper();
    // The wrapper is autoreleased, and the holder's retain is what keeps it alive.
    wrapper->autorelease();
    engine::Vector<engine::Ref*> holder;
    holder.pushBack(wrapper);
    // Each wrapper gets exactly one ArmatureEvent handler; the wrapper's destructor removes it.
    ScriptHandlerMgr::getInstance()->addObjectHandler(wrapper, handler, ScriptHandlerKind::ArmatureEvent);
    return holder;
}

void sendArmatureEvent(engine::Ref* wrapper, int type, void* eventData) {
    auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    if (!scriptEngine) return;
    engine::LuaArmatureWrapperEventData wrapperData{type, eventData};
    // Both event structures live on this stack and are valid only during handleEvent.
    engine::BasicScriptEventData data(wrapper, &wrapperData);
    scriptEngine->handleEvent(ScriptHandlerKind::ArmatureEvent, &data);
}

// The self, count and function tests of the armature-animation callbacks;
// the kept handler id.
studio::ArmatureAnimation* armatureCallbackArguments(lua_State* L, const char* name, const char* goneName, int* handler) {
    auto* self = checkSelf<studio::ArmatureAnimation>(L, "ccs.ArmatureAnimation", name, Gone::Self, goneName);
    // Counts arguments after self; these callbacks take exactly one, a Lua function at position 2.
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return raiseFunctionCount(L, name, "ArmatureAnimation", argc, 1),
               nullptr;
    }
    checkFunction(L, 2, name);
    *handler = toluafix_keep_function(L, 2, 0);
    return self;
}

int lua_engine_ArmatureAnimation_setMovementEventCallFunc(lua_State* L) {
    int handler = 0;
    auto* self = armatureCallbackArguments(L, "setMovementEventCallFunc",
                                           "lua_engine_ArmatureAnimation_setMovementEventCallFunc", &handler);
    engine::Vector<engine::Ref*> holder = wrapHandler(handler);
    // The lambda holds a copy of holder, so the wrapper lives as long as this callback stays set.
    self->setMovementEventCallFunc([holder, handler](studio::Armature* armature, studio::MovementEventType type,
                                                     const std::string& movementID) {
        // An id of 0 means no handler was kept, and then no event is sent.
        if (handler == 0) return;
        // The movement type is sent to Lua as an int.
        engine::LuaArmatureMovementEventData movement{armature, static_cast<int>(type), movementID};
        sendArmatureEvent(holder.at(0), engine::LuaArmatureWrapperEventData::MOVEMENT_EVENT, &movement);
    });
    return 0;
}

int lua_engine_ArmatureAnimation_setFrameEventCallFunc(lua_State* L) {
    int handler = 0;
    auto* self = armatureCallbackArguments(L, "setFrameEventCallFunc",
                                           "lua_engine_ArmatureAnimation_setFrameEventCallFunc", &handler);
    engine::Vector<engine::Ref*> holder = wrapHandler(handler);
    self->setFrameEventCallFunc([holder, handler](studio::Bone* bone, const std::string& frameEventName,
                                                  int originFrameIndex, int currentFrameIndex) {
        if (handler == 0) return;
        // Both frame indices are forwarded as given.
        engine::LuaArmatureFrameEventData frame{bone, frameEventName, originFrameIndex, currentFrameIndex};
        sendArmatureEvent(holder.at(0), engine::LuaArmatureWrapperEventData::FRAME_EVENT, &frame);
    });
    return 0;
}

int lua_engine_ArmatureDataManager_addArmatureFileInfoAsyncCallFunc(lua_State* L) {
    const char* name = "addArmatureFileInfoAsync";
    auto* self = checkSelf<studio::ArmatureDataManager>(L, "ccs.ArmatureDataManager", name, Gone::Self, "lua_engine_ArmatureDataManager_addArmatureFileInfoAsyncCallFunc");
    int argc = lua_gettop(L) - 1;
    // Two arguments: a configuration file and a function; four: image, plist, configuration file
    // and function.
    if (argc != 2 && argc != 4) {
        return raiseFunctionCount(L, "addArmatureFileInfoAsync", "ArmatureDataManager", argc, 2);
    }
    tolua_Error err;
    // Every argument before the last must be a string; the last one, at position argc + 1, must be
    // a function.
    for (int lo = 2; lo <= argc; ++lo) {
        if (!tolua_isstring(L, lo, 0, &err)) return raiseTypeError(L, name, &err);
    }
    checkFunction(L, argc + 1, name);
    std::string paths[3];
    // Fills argc - 1 paths: paths[0] for two arguments, paths[0] to paths[2] for four.
    for (int i = 0; i < argc - 1; ++i) paths[i] = tolua_tocppstring(L, 2 + i, "");
    int handler = toluafix_keep_function(L, argc + 1, 0);

    auto* wrapper = new LuaArmatureWrapper();
    wrapper->autorelease();
    ScriptHandlerMgr::getInstance()->addObjectHandler(wrapper, handler, ScriptHandlerKind::ArmatureEvent);
    // The member pointer is cast to the schedule selector type that the data manager accepts.
    auto progress = static_cast<studio::ArmatureDataManager::SEL_SCHEDULE>(&LuaArmatureWrapper::onDataLoadProgress);
    if (argc == 2) {
        self->addArmatureFileInfoAsync(paths[0], wrapper, progress);
    } else {
        self->addArmatureFileInfoAsync(paths[0], paths[1], paths[2], wrapper, progress);
    }
    return 0;
}

int lua_engine_extension_Bone_getIgnoreMovementBoneData(lua_State* L) {
    auto* self = checkSelf<studio::Bone>(L, "ccs.Bone", "getIgnoreMovementBoneData", Gone::Self, "lua_engine_extension_Bone_getIgnoreMovementBoneData");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        // Two blanks before "has" in this one's text.
        return raiseFunctionCount(L, "getIgnoreMovementBoneData", "Bone ", argc, 0);
    }
    lua_pushboolean(L, self->getIgnoreMovementBoneData());
    return 1;
}

int lua_engine_extension_Bone_setIgnoreMovementBoneData(lua_State* L) {
    const char* name = "setIgnoreMovementBoneData";
    auto* self = checkSelf<studio::Bone>(L, "ccs.Bone", name, Gone::Self, "lua_engine_extension_Bone_setIgnoreMovementBoneData");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        // Two blanks before "has" in this one's text.
        return raiseFunctionCount(L, "setIgnoreMovementBoneData", "Bone ", argc, 1);
    }
    tolua_Error err;
    // Only a real boolean is accepted; a number or nil raises a type error.
    if (!tolua_isboolean(L, 2, 0, &err)) return raiseTypeError(L, name, &err);
    self->setIgnoreMovementBoneData(lua_toboolean(L, 2) != 0);
    return 0;
}

int lua_engine_studio_ActionTimelineCache_getInstance(lua_State* L) {
    checkClassTable(L, "ccs.ActionTimelineCache", "lua_engine_studio_ActionTimelineCache_getInstance");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseCount(L, "ccs.ActionTimelineCache:getInstance", argc, 0, Count::Creator);
    }
    // Pushes the shared cache instance; the call takes no arguments.
    tolua_pushusertype(L, studio::timeline::ActionTimelineCache::getInstance(), "ccs.ActionTimelineCache");
    return 1;
}

// The self, count and function tests of the timeline callbacks; the kept handler id.
studio::timeline::ActionTimeline* timelineCallbackArguments(lua_State* L, const char* name, const char* goneName,
                                                            int* handler) {
    auto* self =
        checkSelf<studio::timeline::ActionTimeline>(L, "ccs.ActionTimeline", name, Gone::Self, goneName);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return raiseFunctionCount(L, name, "ActionTimeline", argc, 1),
               nullptr;
    }
    checkFunction(L, 2, name);
    *handler = toluafix_keep_function(L, 2, 0);
    return self;
}

int lua_engine_ActionTimeline_setFrameEventCallFunc(lua_State* L) {
    int handler = 0;
    auto* self = timelineCallbackArguments(L, "setFrameEventCallFunc", "lua_engine_ActionTimeline_setFrameEventCallFunc",
                                           &handler);
    self->setFrameEventCallFunc([state = engineStateOf(L), handler](studio::timeline::Frame* frame) {
        // The frame is pushed under the type name that scriptTypeNameOf gives, with "ccs.Frame" as
        // the fallback passed to it.
        callHandler(state, handler, 1, false,
                    [&](lua_State* S) { pushObject(S, frame, scriptTypeNameOf(frame, "ccs.Frame")); });
    });
    return 0;
}

int lua_engine_ActionTimeline_setLastFrameCallFunc(lua_State* L) {
    int handler = 0;
    auto* self = timelineCallbackArguments(L, "setLastFrameCallFunc", "lua_engine_ActionTimeline_setLastFrameCallFunc",
                                           &handler);
    self->setLastFrameCallFunc([state = engineStateOf(L), handler]() {
        // The last-frame handler is called with no arguments.
        callHandler(state, handler, 0, false, [](lua_State*) {});
    });
    return 0;
}

int lua_engine_CSLoader_createTimeline(lua_State* L) {
    checkClassTable(L, "cc.CSLoader", "lua_engine_CSLoader_createTimeline");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return raiseCount(L, "cc.CSLoader:createTimeline", argc, 1, Count::Creator);
    }
    std::string fileName;
    // A file name that fails to convert returns no results.
    if (!luaToStdString(L, 2, &fileName, "cc.CSLoader:createTimeline")) return 0;
    studio::timeline::ActionTimeline* timeline = engine::CSLoader::createTimeline(fileName);
    pushObject(L, timeline, "ccs.ActionTimeline");
    return 1;
}

int lua_engine_csloader_CSLoader_createNode(lua_State* L) {
    const char* name = "lua_engine_csloader_CSLoader_createNode";
    checkClassTable(L, "cc.CSLoader", name);
    int argc = lua_gettop(L) - 1;
    tolua_Error err;
    // A string file name is required, and an optional Lua function may follow it.
    if ((argc != 1 && argc != 2) || !tolua_isstring(L, 2, 0, &err)) {
        return raiseCount(L, "cc.CSLoader:createNode", argc, 1, Count::Plain);
    }
    std::string fileName = tolua_tocppstring(L, 2, "");
    if (argc == 1) {
        pushObject(L, engine::CSLoader::createNode(fileName), "cc.Node");
        return 1;
    }
    checkFunction(L, 3, name);
    int handler = toluafix_keep_function(L, 3, 0);
    engine::Node* node = engine::CSLoader::createNode(fileName, [state = engineStateOf(L), handler](engine::Ref* object) {
        // Null objects are skipped, so the handler only ever receives real objects.
        if (!object) return;
        callHandler(state, handler, 1, false,
                    [&](lua_State* S) { pushObject(S, object, scriptTypeNameOf(object, "cc.Ref")); });
    });
    if (node) {
        // Tying the id to the node releases it together with the node.
        ScriptHandlerMgr::getInstance()->addCustomHandler(node, handler);
    } else if (auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated()) {
        // No node to release it with: the function's id goes now.
        scriptEngine->removeScriptHandler(handler);
    }
    // A null node is still pushed, after its handler id was removed above.
    pushObject(L, node, "cc.Node");
    return 1;
}

int lua_engine_CustomGUIReader_create(lua_State* L) {
    const char* name = "lua_engine_CustomGUIReader_create";
    checkClassTable(L, "ccs.CustomGUIReader", name);
    int argc = lua_gettop(L) - 1;
    tolua_Error err;
    // Takes exactly three arguments: a class name string, a create function and a property
    // function.
    if (argc != 3 || !tolua_isstring(L, 2, 0, &err)) {
        return raiseCount(L, "ccs.CustomGUIReader:create", argc, 3, Count::Plain);
    }
    checkFunction(L, 3, name);
    checkFunction(L, 4, name);
    std::string className = tolua_tocppstring(L, 2, "");
    int createFunc = toluafix_keep_function(L, 3, 0);
    // Both ids go to the reader, whose destructor removes them.
    int setPropsFunc = toluafix_keep_function(L, 4, 0);
    studio::CustomGUIReader* reader = studio::CustomGUIReader::create(className, createFunc, setPropsFunc);
    pushObject(L, reader, "ccs.CustomGUIReader");
    return 1;
}

}  // namespace

int registerAnimationEditorModule(lua_State* L) {
    // Returns 1 without registering anything if L is null or the globals table cannot be pushed.
    if (!L || !pushGlobalsTable(L)) return 1;
    // The generated studio bindings are registered first; the manual methods below are added to
    // those classes.
    register_all_engine_studio(L);

    const luaL_Reg armatureAnimation[] = {
        {"setMovementEventCallFunc", lua_engine_ArmatureAnimation_setMovementEventCallFunc},
        {"setFrameEventCallFunc", lua_engine_ArmatureAnimation_setFrameEventCallFunc},
        {nullptr, nullptr},
    };
    const luaL_Reg dataManager[] = {
        {"addArmatureFileInfoAsync", lua_engine_ArmatureDataManager_addArmatureFileInfoAsyncCallFunc},
        {nullptr, nullptr},
    };
    const luaL_Reg bone[] = {
        {"setIgnoreMovementBoneData", lua_engine_extension_Bone_setIgnoreMovementBoneData},
        {"getIgnoreMovementBoneData", lua_engine_extension_Bone_getIgnoreMovementBoneData},
        {nullptr, nullptr},
    };
    const luaL_Reg timelineCache[] = {
        {"getInstance", lua_engine_studio_ActionTimelineCache_getInstance},
        {nullptr, nullptr},
    };
    const luaL_Reg timeline[] = {
        {"setFrameEventCallFunc", lua_engine_ActionTimeline_setFrameEventCallFunc},
        {"setLastFrameCallFunc", lua_engine_ActionTimeline_setLastFrameCallFunc},
        {nullptr, nullptr},
    };
    const luaL_Reg loader[] = {
        {"createTimeline", lua_engine_CSLoader_createTimeline},
        {"createNode", lua_engine_csloader_CSLoader_createNode},
        {nullptr, nullptr},
    };
    extendClass(L, "ccs.ArmatureAnimation", armatureAnimation);
    extendClass(L, "ccs.ArmatureDataManager", dataManager);
    extendClass(L, "ccs.Bone", bone);
    extendClass(L, "ccs.ActionTimelineCache", timelineCache);
    extendClass(L, "ccs.ActionTimeline", timeline);
    extendClass(L, "cc.CSLoader", loader);

    // Makes sure the "ccs" module exists, then declares CustomGUIReader inside it with create as
    // its only static function.
    tolua_module(L, "ccs", 0);
    tolua_beginmodule(L, "ccs");
    declareScriptClass<studio::CustomGUIReader>(L, "CustomGUIReader", "ccs.CustomGUIReader", "cc.Ref");
    tolua_beginmodule(L, "CustomGUIReader");
    tolua_function(L, "create", lua_engine_CustomGUIReader_create);
    tolua_endmodule(L);
    // The two endmodule calls close CustomGUIReader and "ccs", in reverse order of opening.
    tolua_endmodule(L);

    // Pops the globals table that pushGlobalsTable pushed.
    lua_pop(L, 1);
    return 1;
}

// Hand-written additions to sp.SkeletonAnimation: the script-aware
// constructors, the animation queue, the two-number setBlendFunc, the Lua
// handlers of the animation-state events (for the node and for one track
// entry), and what scripts read of the skeleton (entries, animations,
// bones, slots) as tables.
#include <cmath>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "src/engine-bindings/skeleton/SkeletonBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/skeleton/SkeletonEvents.h"
#include "src/engine-bindings/skeleton/SkeletonTables.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/skeleton/LuaSkeletonAnimation.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

// The script class name used for type checks, error messages and every object pushed back to Lua.
const char* const kSkeletonType = "sp.SkeletonAnimation";

// Script event type (0 to 5) → name in the event table and handler kind.
struct SkeletonEventType {
    // Key stored in the event table's "type" field for this event type.
    const char* name;
    // Kind under which the handler is recorded in ScriptHandlerMgr, so each event type holds its
    // own handler on a node.
    ScriptHandlerKind kind;
};
// Each entry's position is the script event type number, and setListener's switch uses the same
// numbers, so the order here must match it.
const SkeletonEventType kEventTypes[] = {
    {"start", ScriptHandlerKind::SkeletonStart},
    {"interrupt", ScriptHandlerKind::SkeletonInterrupt},
    {"end", ScriptHandlerKind::SkeletonEnd},
    {"complete", ScriptHandlerKind::SkeletonComplete},
    {"dispose", ScriptHandlerKind::SkeletonDispose},
    {"event", ScriptHandlerKind::SkeletonEvent},
};
// Must equal the number of entries in kEventTypes; every range check against a script-supplied
// type uses it.
const int kEventTypeCount = 6;

// Sets (or, with handler 0, clears) the runtime listener of a script event type.
void setListener(spine::SkeletonAnimation* node, int type, int handler) {
    // Left empty when handler is 0, so cases 0 to 4 set an empty listener, which clears them.
    spine::StartListener entryListener;
    if (handler != 0) {
        // The lambda captures the raw node pointer and the handler id, so it must not outlive the
        // node.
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
        // The event listener takes the spEvent as well, so it is built separately and cleared with
        // nullptr.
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

// Sets the node's listener of a script event type to call the handler and
// records the handler for the node under the type's kind (releasing one
// recorded before); handler 0 clears the listener and releases the handler.
void registerHandler(spine::SkeletonAnimation* node, int type, int handler) {
    // The listener is set before the handler is recorded; type must be in 0 to 5, because
    // kEventTypes is indexed with it unchecked.
    setListener(node, type, handler);
    if (handler == 0) {
        // Clearing goes by kind alone, so whatever handler was recorded for this type on the node
        // is released.
        ScriptHandlerMgr::getInstance()->removeObjectHandler(node, kEventTypes[type].kind);
    } else {
        ScriptHandlerMgr::getInstance()->addObjectHandler(node, handler, kEventTypes[type].kind);
    }
}

// A handler id owned by an engine callback: released when the last copy of
// the callback goes (an entry's listener goes with its entry).
class OwnedHandler {
public:
    // A handler id of 0 stands for none and is never released.
    explicit OwnedHandler(int handler) : _handler(handler) {}
    // Does nothing when the script engine was never created or has already gone.
    ~OwnedHandler() {
        auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
        if (scriptEngine && _handler != 0) scriptEngine->removeScriptHandler(_handler);
    }
    // Copies are deleted, so the only sharing is through the shared_ptr that the listeners
    // capture, and the handler is released once.
    OwnedHandler(const OwnedHandler&) = delete;
    OwnedHandler& operator=(const OwnedHandler&) = delete;
    int id() const { return _handler; }

private:
    int _handler;
};

// Sets (or, with handler 0, clears) an entry's own listener of a script
// event type.
void setEntryListener(spine::SkeletonAnimation* node, spTrackEntry* entry, int type, int handler) {
    // With handler 0, owned is null and the listener built below stays empty, which clears the
    // entry's listener.
    auto owned = handler != 0 ? std::make_shared<OwnedHandler>(handler) : nullptr;
    if (type == 5) {
        spine::EventListener listener;
        if (owned) {
            // Every copy of the listener shares owned, so the handler outlives a single copy and
            // goes when the last one does.
            listener = [node, owned](spTrackEntry* e, spEvent* event) { pushSkeletonEvent(node, owned->id(), 5, e, event); };
        }
        node->setTrackEventListener(entry, listener);
        return;
    }
    spine::StartListener listener;
    // type is captured by value so that the same lambda serves types 0 to 4.
    if (owned) listener = [node, owned, type](spTrackEntry* e) { pushSkeletonEvent(node, owned->id(), type, e, nullptr); };
    switch (type) {
        case 0: node->setTrackStartListener(entry, listener); break;
        case 1: node->setTrackInterruptListener(entry, listener); break;
        case 2: node->setTrackEndListener(entry, listener); break;
        case 3: node->setTrackCompleteListener(entry, listener); break;
        case 4: node->setTrackDisposeListener(entry, listener); break;
        // Out-of-range types set nothing; owned is then released when this function returns.
        default: break;
    }
}

int lua_engine_spine_SkeletonAnimation_createWithFile(lua_State* L) {
    // Script name of this binding, used in the class check and in type errors.
    const char* bindingName = "createWithFile";
    checkClassTable(L, kSkeletonType, bindingName);
    // Index 1 is the class table, so argc counts only (skeleton file, atlas file[, scale]).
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
    // The scale defaults to 1 when only the two file paths are given.
    float scale = argc == 3 ? static_cast<float>(lua_tonumber(L, 4)) : 1.0f;
    LuaSkeletonAnimation* node = LuaSkeletonAnimation::createWithFile(skeletonFile, atlasFile, scale);
    // The node goes back to Lua as sp.SkeletonAnimation even though the object is a
    // LuaSkeletonAnimation.
    pushObject(L, node, kSkeletonType);
    return 1;
}

int lua_engine_spine_SkeletonAnimation_registerSpineEventHandler(lua_State* L) {
    const char* bindingName = "registerSpineEventHandler";
    // Null when self is gone; the argument checks still run first, so a bad call raises even on a
    // gone node.
    auto* node = static_cast<spine::SkeletonAnimation*>(selfObjectOrNull(L, kSkeletonType, bindingName));
    tolua_Error err;
    // Takes exactly (function, type), and tolua_isnoobj rejects any third argument.
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err)) {
        return raiseTypeError(L, bindingName, &err);
    }
    if (!node) return 0;
    int handler = toluafix_keep_function(L, 2, 0);
    // The cast truncates toward zero, so a type of 2.7 registers an end handler (type 2).
    int type = static_cast<int>(lua_tonumber(L, 3));
    // Types outside 0 to 5 register nothing and give no error.
    if (type < 0 || type >= kEventTypeCount) return 0;
    registerHandler(node, type, handler);
    return 0;
}

int lua_engine_spine_SkeletonAnimation_unregisterSpineEventHandler(lua_State* L) {
    auto* node = static_cast<spine::SkeletonAnimation*>(selfObjectOrNull(L, kSkeletonType, "unregisterScriptHandler"));
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        return raiseTypeError(L, "unregisterScriptHandler", &err);
    }
    if (!node) return 0;
    // Truncated the same way as in registration, so the same number clears the same type.
    int type = static_cast<int>(lua_tonumber(L, 2));
    // A type the runtime does not have has no listener and no handler.
    if (type < 0 || type >= kEventTypeCount) return 0;
    registerHandler(node, type, 0);
    return 0;
}

// The generated table form, from the renderer's class table.
int callRendererSetBlendFunc(lua_State* L) {
    // Counts every value on the stack, self included, because all of them are passed on.
    int argc = lua_gettop(L);
    // The renderer's class table is looked up in the registry by its script name.
    lua_pushstring(L, "sp.SkeletonRenderer");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "setBlendFunc");
        lua_gettable(L, -2);
        // Drops the class table, leaving the function, or the registry value if it was not a
        // table, on top.
        lua_remove(L, -2);
    }
    if (!lua_isfunction(L, -1)) return luaL_error(L, "setBlendFunc of sp.SkeletonRenderer is not registered");
    // Moves the function below the arguments: [self, t, fn] becomes [fn, self, t], ready for
    // lua_call.
    lua_insert(L, 1);
    // Called with all the original values, and every result is kept.
    lua_call(L, argc, LUA_MULTRET);
    // Returns whatever the renderer's setBlendFunc left on the stack, since the stack held only
    // the call.
    return lua_gettop(L);
}

int lua_engine_spine_SkeletonAnimation_setBlendFunc(lua_State* L) {
    int argc = lua_gettop(L) - 1;
    // Any call without exactly two numbers goes to the renderer's table form, e.g.
    // setBlendFunc({src = s, dst = d}) with argc 1.
    if (argc != 2) return callRendererSetBlendFunc(L);
    auto* node = static_cast<spine::SkeletonAnimation*>(selfObjectOrNull(L, kSkeletonType, "setBlendFunc"));
    // The deprecation message is logged on every two-number call, before the arguments or the node
    // are checked.
    engine::log("setBlendFunc of %s will deprecate two int parameter form,please pass a table like {src = xx, dst = "
                "xx} as a parameter",
                kSkeletonType);
    std::string functionName = std::string(kSkeletonType) + ":setBlendFunc";
    int src = 0;
    int dst = 0;
    bool ok = luaToInt32(L, 2, &src, functionName.c_str());
    // Both conversions run, because ok comes last, so both bad arguments are reported.
    ok = luaToInt32(L, 3, &dst, functionName.c_str()) && ok;
    // A node that is gone has nothing to set.
    if (!ok || !node) return 0;
    // The ints are cast to unsigned for the blend function's source and destination factors.
    node->setBlendFunc({static_cast<unsigned int>(src), static_cast<unsigned int>(dst)});
    return 0;
}

// addAnimation (3 or 4 arguments) and setAnimation (exactly 3).
int queueAnimation(lua_State* L, bool add) {
    // The binding name is used for the self check; the function name is used for conversion
    // errors.
    const char* bindingName =
        add ? "lua_engine_spine_SkeletonAnimation_addAnimation" : "lua_engine_spine_SkeletonAnimation_setAnimation";
    const char* functionName = add ? "sp.SkeletonAnimation:addAnimation" : "sp.SkeletonAnimation:setAnimation";
    auto* node = checkSelf<spine::SkeletonAnimation>(L, kSkeletonType, bindingName, Gone::Cobj, bindingName);
    int argc = lua_gettop(L) - 1;
    // setAnimation takes (track, name, loop); addAnimation takes the same or adds a delay as a
    // fourth argument.
    if (argc != 3 && !(add && argc == 4)) {
        return raiseCount(L, add ? "addAnimation" : "setAnimation", argc, 3, Count::Generated);
    }
    int trackIndex = 0;
    std::string name;
    bool loop = false;
    double delay = 0;
    // Each conversion runs only if the ones before it succeeded, so only the first bad argument is
    // reported.
    bool ok = luaToInt32(L, 2, &trackIndex, functionName);
    ok = ok && luaToStdString(L, 3, &name, functionName);
    ok = ok && luaToBoolean(L, 4, &loop, functionName);
    // The delay is read only for the four-argument addAnimation, so setAnimation never reads a
    // fifth argument.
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
    // Whatever listeners left on the stack is discarded, so the node is the only result.
    lua_settop(L, 0);
    pushObject(L, node, kSkeletonType);
    // Balances the retain above without releasing the node while it is being returned.
    node->autorelease();
    return 1;
}

int lua_engine_spine_SkeletonAnimation_addAnimation(lua_State* L) { return queueAnimation(L, true); }
int lua_engine_spine_SkeletonAnimation_setAnimation(lua_State* L) { return queueAnimation(L, false); }


// createWithJsonFile and createWithBinaryFile: (skeleton file, atlas file[, scale]).
int createFromFiles(lua_State* L, bool binary) {
    // Only the binding name and the loader differ between the two creators.
    const char* bindingName = binary ? "lua_engine_spine_SkeletonAnimation_createWithBinaryFile"
                                     : "lua_engine_spine_SkeletonAnimation_createWithJsonFile";
    checkClassTable(L, kSkeletonType, bindingName);
    int argc = argumentCount(L);
    // argumentCount leaves the class table out, so the accepted forms are (skeleton file, atlas
    // file[, scale]).
    if (argc != 2 && argc != 3) {
        return raiseCount(L, binary ? "sp.SkeletonAnimation:createWithBinaryFile" : "sp.SkeletonAnimation:createWithJsonFile",
                          argc, 2, Count::Creator);
    }
    tolua_Error err;
    if (!isStringArgument(L, 2, &err) || !isStringArgument(L, 3, &err) ||
        (argc == 3 && !tolua_isnumber(L, 4, 0, &err))) {
        return raiseTypeError(L, bindingName, &err);
    }
    // Both paths were checked as strings above, so lua_tostring does not return null here.
    std::string skeletonFile = lua_tostring(L, 2);
    std::string atlasFile = lua_tostring(L, 3);
    float scale = argc == 3 ? static_cast<float>(lua_tonumber(L, 4)) : 1.0f;
    // The JSON form loads through createWithFile, the same loader that "create" reaches.
    LuaSkeletonAnimation* node = binary ? LuaSkeletonAnimation::createWithBinaryFile(skeletonFile, atlasFile, scale)
                                        : LuaSkeletonAnimation::createWithFile(skeletonFile, atlasFile, scale);
    // Returns the new node as sp.SkeletonAnimation.
    return returnObject(L, node, kSkeletonType);
}

int lua_engine_spine_SkeletonAnimation_createWithJsonFile(lua_State* L) { return createFromFiles(L, false); }
int lua_engine_spine_SkeletonAnimation_createWithBinaryFile(lua_State* L) { return createFromFiles(L, true); }

spine::SkeletonAnimation* skeletonSelf(lua_State* L, const char* bindingName) {
    // Shared self check for the bindings that follow; a gone node is reported as Gone::Cobj.
    return checkSelf<spine::SkeletonAnimation>(L, kSkeletonType, bindingName, Gone::Cobj);
}

// The entry a queue call made (found by its serial: listeners that ran
// during the call may have replaced it), as a table; nil when it is gone.
int returnEntry(lua_State* L, spine::SkeletonAnimation* node, uint64_t serial) {
    // Clears the stack first, so the entry table or nil is the only result.
    lua_settop(L, 0);
    // A listener may have replaced or disposed of the entry during the call, so it is looked up by
    // serial, never held as a pointer.
    spTrackEntry* entry = node->findEntry(serial);
    if (entry) {
        pushTrackEntryTable(L, *entry);
    } else {
        lua_pushnil(L);
    }
    // Releases the retain the caller took before the queue call, so callers must retain the node
    // before calling this.
    node->release();
    return 1;
}

// setEmptyAnimation(track, mix) and addEmptyAnimation(track, mix[, delay]):
// the entry made.
int queueEmptyAnimation(lua_State* L, bool add) {
    const char* bindingName = add ? "lua_engine_spine_SkeletonAnimation_addEmptyAnimation"
                                  : "lua_engine_spine_SkeletonAnimation_setEmptyAnimation";
    auto* node = skeletonSelf(L, bindingName);
    int argc = argumentCount(L);
    // setEmptyAnimation takes (track, mix); addEmptyAnimation may add a delay.
    if (argc != 2 && !(add && argc == 3)) {
        return raiseCount(L, add ? "sp.SkeletonAnimation:addEmptyAnimation" : "sp.SkeletonAnimation:setEmptyAnimation",
                          argc, 2, Count::Generated);
    }
    // Checks every given argument, from index 2 up to argc + 1, as a number.
    for (int i = 2; i <= argc + 1; ++i) checkNumber(L, i, bindingName);
    // The track number is truncated to an int, so 1.9 means track 1.
    const int trackIndex = truncatedInt(lua_tonumber(L, 2));
    const float mix = static_cast<float>(lua_tonumber(L, 3));
    // Without a third argument the delay is 0.
    const float delay = argc == 3 ? static_cast<float>(lua_tonumber(L, 4)) : 0.0f;
    // Taken before the queue call, so it is the serial that returnEntry looks the new entry up by.
    const uint64_t serial = spine::AnimationState::nextSerial();
    // Keeps the node alive through the call; returnEntry releases it.
    node->retain();
    if (add) {
        node->addEmptyAnimation(trackIndex, mix, delay);
    } else {
        node->setEmptyAnimation(trackIndex, mix);
    }
    return returnEntry(L, node, serial);
}

int lua_engine_spine_SkeletonAnimation_setEmptyAnimation(lua_State* L) { return queueEmptyAnimation(L, false); }
int lua_engine_spine_SkeletonAnimation_addEmptyAnimation(lua_State* L) { return queueEmptyAnimation(L, true); }

int lua_engine_spine_SkeletonAnimation_getCurrent(lua_State* L) {
    const char* bindingName = "lua_engine_spine_SkeletonAnimation_getCurrent";
    auto* node = skeletonSelf(L, bindingName);
    int argc = argumentCount(L);
    // Takes at most one argument, the track; with none, track 0 is read.
    if (argc > 1) return raiseCount(L, "sp.SkeletonAnimation:getCurrent", argc, 1, Count::Generated);
    if (argc == 1) checkNumber(L, 2, bindingName);
    spTrackEntry* entry = node->getCurrent(argc == 1 ? truncatedInt(lua_tonumber(L, 2)) : 0);
    // A track with nothing playing gives nil.
    if (!entry) {
        lua_pushnil(L);
        return 1;
    }
    // The entry goes back as a table; its id is what the track listener setters later use to find
    // it.
    pushTrackEntryTable(L, *entry);
    return 1;
}

// findAnimation, findBone, findSlot: (name) → a table, or nil.
enum class Lookup { Animation, Bone, Slot };

int findByName(lua_State* L, Lookup what) {
    // Indexed by the Lookup value, so this order must match the enum.
    static const char* const names[] = {"findAnimation", "findBone", "findSlot"};
    const std::string function = names[static_cast<int>(what)];
    const std::string bindingName = "lua_engine_spine_SkeletonAnimation_" + function;
    auto* node = skeletonSelf(L, bindingName.c_str());
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, ("sp.SkeletonAnimation:" + function).c_str(), argc, 1, Count::Generated);
    tolua_Error err;
    if (!isStringArgument(L, 2, &err)) return raiseTypeError(L, bindingName.c_str(), &err);
    const std::string name = lua_tostring(L, 2);
    // nil is pushed first and a found item's table is pushed above it; returning 1 gives the top,
    // so a found item gives its table and a miss gives nil.
    lua_pushnil(L);
    if (what == Lookup::Animation) {
        if (spAnimation* animation = node->findAnimation(name)) pushAnimationTable(L, *animation);
    } else if (what == Lookup::Bone) {
        // Bones and slots are read together with their skeleton, which is passed along to build
        // their tables.
        if (spine::Bone* bone = node->findBone(name)) pushBoneTable(L, *node->getSkeleton(), *bone);
    } else if (spine::Slot* slot = node->findSlot(name)) {
        pushSlotTable(L, *node->getSkeleton(), *slot);
    }
    return 1;
}

int lua_engine_spine_SkeletonAnimation_findAnimation(lua_State* L) { return findByName(L, Lookup::Animation); }
int lua_engine_spine_SkeletonAnimation_findBone(lua_State* L) { return findByName(L, Lookup::Bone); }
int lua_engine_spine_SkeletonAnimation_findSlot(lua_State* L) { return findByName(L, Lookup::Slot); }

// The node's listener setters: (function) sets the listener of the type as
// registerSpineEventHandler does, (nil) clears it as unregister does.
template <int Type>
int setNodeListener(lua_State* L) {
    // Indexed by Type, which follows the event type numbers 0 to 5 of kEventTypes.
    static const char* const names[] = {"setStartListener",    "setInterruptListener", "setEndListener",
                                        "setCompleteListener", "setDisposeListener",   "setEventListener"};
    const std::string bindingName = std::string("lua_engine_spine_SkeletonAnimation_") + names[Type];
    auto* node = skeletonSelf(L, bindingName.c_str());
    int argc = argumentCount(L);
    if (argc != 1) {
        return raiseCount(L, (std::string("sp.SkeletonAnimation:") + names[Type]).c_str(), argc, 1, Count::Generated);
    }
    // An explicit nil clears both the listener and the recorded handler.
    if (lua_isnil(L, 2)) {
        registerHandler(node, Type, 0);
        return returnSelf(L);
    }
    // Anything else must be a function, kept as a new handler id.
    checkFunction(L, 2, bindingName.c_str());
    registerHandler(node, Type, toluafix_keep_function(L, 2, 0));
    // Returns self, so setter calls can be chained.
    return returnSelf(L);
}

// The entry listener setters: (entry, function), or (entry, nil) to clear.
// The entry is a table from getCurrent or the empty-animation calls; an
// entry that is gone by now takes nothing (logged).
template <int Type>
int setEntryListenerFunction(lua_State* L) {
    static const char* const names[] = {"setTrackStartListener",    "setTrackInterruptListener",
                                        "setTrackEndListener",      "setTrackCompleteListener",
                                        "setTrackDisposeListener",  "setTrackEventListener"};
    const std::string bindingName = std::string("lua_engine_spine_SkeletonAnimation_") + names[Type];
    auto* node = skeletonSelf(L, bindingName.c_str());
    int argc = argumentCount(L);
    if (argc != 2) {
        return raiseCount(L, (std::string("sp.SkeletonAnimation:") + names[Type]).c_str(), argc, 2, Count::Generated);
    }
    tolua_Error err;
    if (!tolua_istable(L, 2, 0, &err)) return raiseTypeError(L, bindingName.c_str(), &err);
    // Only the numeric id field of the entry table is used to find the entry.
    lua_getfield(L, 2, "id");
    const bool hasId = lua_type(L, -1) == LUA_TNUMBER;
    const double id = lua_tonumber(L, -1);
    lua_pop(L, 1);
    // A table with no numeric id is an invalid argument, not a gone entry.
    if (!hasId) return raiseInvalidArguments(L, bindingName.c_str());
    const bool clear = lua_isnil(L, 3);
    // The function is checked before the entry is looked up, so a bad function raises even when
    // the entry is gone.
    if (!clear) checkFunction(L, 3, bindingName.c_str());
    // Ids below 1 are never looked up and count as gone; larger ids are truncated to an integer
    // serial.
    spTrackEntry* entry = id >= 1 ? node->findEntry(static_cast<uint64_t>(id)) : nullptr;
    if (!entry) {
        engine::log("Spine: %s: the track entry is gone", names[Type]);
        return returnSelf(L);
    }
    // The script function is kept only once the entry is found, so nothing is kept for a gone
    // entry.
    setEntryListener(node, entry, Type, clear ? 0 : toluafix_keep_function(L, 3, 0));
    return returnSelf(L);
}

int lua_engine_spine_SkeletonAnimation_setEmptyAnimations(lua_State* L) {
    const char* bindingName = "lua_engine_spine_SkeletonAnimation_setEmptyAnimations";
    auto* node = skeletonSelf(L, bindingName);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "sp.SkeletonAnimation:setEmptyAnimations", argc, 1, Count::Generated);
    checkNumber(L, 2, bindingName);
    // One mix duration is used for the empty animation set on the tracks.
    const float mix = static_cast<float>(lua_tonumber(L, 2));
    // Listeners may run and drop the node: self comes back from the pointer.
    node->retain();
    // Takes the retain above through the call; autorelease below balances it.
    node->setEmptyAnimations(mix);
    lua_settop(L, 0);
    pushObject(L, node, kSkeletonType);
    node->autorelease();
    return 1;
}

}  // namespace

int pushSkeletonEvent(spine::SkeletonAnimation* node, int handler, int type, spTrackEntry* entry, spEvent* event) {
    // A null node or handler 0 calls nothing and returns 0.
    if (!node || handler == 0) return 0;
    auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    engine::LuaStack* stack = scriptEngine ? scriptEngine->getLuaStack() : nullptr;
    // Without a running engine and Lua state nothing is called.
    if (!stack || !stack->getLuaState()) return 0;

    LuaBoxedValueDict table;
    // The type becomes its name from kEventTypes, or an empty string when it is outside 0 to 5.
    table["type"] = LuaBoxedValue::stringValue(type >= 0 && type < kEventTypeCount ? kEventTypes[type].name : "");
    int trackIndex = 0;
    std::string animation;
    int loopCount = 0;
    // With no entry, the table still carries track 0, an empty animation name and loop count 0.
    if (entry) {
        trackIndex = entry->trackIndex;
        if (entry->animation) animation = entry->animation->name;
        // An animation of no length has no loops (and must not divide by zero).
        loopCount = spine::loopCountOf(entry->trackTime, entry->animationEnd);
    }
    table["trackIndex"] = LuaBoxedValue::intValue(trackIndex);
    table["animation"] = LuaBoxedValue::stringValue(animation);
    table["loopCount"] = LuaBoxedValue::intValue(loopCount);
    // Only an event of type 5 that has an spEvent carries eventData.
    if (type == 5 && event) {
        LuaBoxedValueDict eventData;
        // An event with no data gives an empty name.
        eventData["name"] = LuaBoxedValue::stringValue(event->data ? event->data->name : std::string());
        eventData["intValue"] = LuaBoxedValue::intValue(event->intValue);
        eventData["floatValue"] = LuaBoxedValue::floatValue(event->floatValue);
        eventData["stringValue"] = LuaBoxedValue::stringValue(event->stringValue);
        table["eventData"] = LuaBoxedValue::dictValue(eventData);
    }
    stack->pushLuaBoxedValueDict(table);
    // The table is the handler's one argument, and the handler's result is returned.
    return stack->executeFunctionByHandler(handler, 1);
}

int registerSkeletonModule(lua_State* L) {
    // Returns 1 without registering anything when there is no state or the globals table cannot be
    // pushed.
    if (!L || !pushGlobalsTable(L)) return 1;
    // The generated class must exist before extendClass can add to it.
    register_all_engine_spine(L);
    const luaL_Reg functions[] = {
        {"create", lua_engine_spine_SkeletonAnimation_createWithFile},
        {"registerSpineEventHandler", lua_engine_spine_SkeletonAnimation_registerSpineEventHandler},
        {"unregisterSpineEventHandler", lua_engine_spine_SkeletonAnimation_unregisterSpineEventHandler},
        {"setBlendFunc", lua_engine_spine_SkeletonAnimation_setBlendFunc},
        {"addAnimation", lua_engine_spine_SkeletonAnimation_addAnimation},
        {"setAnimation", lua_engine_spine_SkeletonAnimation_setAnimation},
        {"createWithJsonFile", lua_engine_spine_SkeletonAnimation_createWithJsonFile},
        {"createWithBinaryFile", lua_engine_spine_SkeletonAnimation_createWithBinaryFile},
        {"setEmptyAnimation", lua_engine_spine_SkeletonAnimation_setEmptyAnimation},
        {"addEmptyAnimation", lua_engine_spine_SkeletonAnimation_addEmptyAnimation},
        {"setEmptyAnimations", lua_engine_spine_SkeletonAnimation_setEmptyAnimations},
        {"getCurrent", lua_engine_spine_SkeletonAnimation_getCurrent},
        {"findAnimation", lua_engine_spine_SkeletonAnimation_findAnimation},
        {"findBone", lua_engine_spine_SkeletonAnimation_findBone},
        {"findSlot", lua_engine_spine_SkeletonAnimation_findSlot},
        {"setStartListener", setNodeListener<0>},
        {"setInterruptListener", setNodeListener<1>},
        {"setEndListener", setNodeListener<2>},
        {"setCompleteListener", setNodeListener<3>},
        {"setDisposeListener", setNodeListener<4>},
        {"setEventListener", setNodeListener<5>},
        {"setTrackStartListener", setEntryListenerFunction<0>},
        {"setTrackInterruptListener", setEntryListenerFunction<1>},
        {"setTrackEndListener", setEntryListenerFunction<2>},
        {"setTrackCompleteListener", setEntryListenerFunction<3>},
        {"setTrackDisposeListener", setEntryListenerFunction<4>},
        {"setTrackEventListener", setEntryListenerFunction<5>},
        {nullptr, nullptr},
    };
    // Adds the hand-written functions to the class that register_all_engine_spine created.
    extendClass(L, kSkeletonType, functions);
    // Links the LuaSkeletonAnimation type to the sp.SkeletonAnimation script class.
    mapScriptType(typeid(LuaSkeletonAnimation), "SkeletonAnimation", kSkeletonType);
    // Pops the globals table that pushGlobalsTable pushed.
    lua_pop(L, 1);
    return 1;
}

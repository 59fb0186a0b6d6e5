// Handler functions of the event-listener classes: "create",
// "registerScriptHandler" and "clone" of the keyboard, mouse and touch
// listeners, and the handler-taking "create" of the acceleration and custom
// listeners.
#include <string>
#include <vector>

#include "engine/events/EventListener.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/events/EventBindings.h"
#include "src/engine-bindings/events/LuaEventListeners.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

using engine::EventListener;
using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

using K = ScriptHandlerKind;

/// One of the four input listener classes: its names, the engine's create,
/// and its handler kinds in the order a clone copies them.
struct ListenerClass {
    // Script class name, the key used for pushObject and the class checks, and the part before ":"
    // in count errors; for kKeyboard, "cc.EventListenerKeyboard:create".
    const char* scriptName;  // "cc.EventListenerKeyboard"
    // The bare class name, placed inside the binding names built by bindingName.
    const char* bareName;    // "EventListenerKeyboard"
    // The engine factory that createListener and cloneListener both call; a null result makes
    // those functions return no value.
    EventListener* (*create)();
    // The handler kinds this class accepts; registerListenerHandler checks against them and
    // cloneListener walks them.
    std::vector<K> kinds;
};

// Builds the binding name passed to the class and self checks; for kKeyboard and "create" it gives
// "tolua_engine_EventListenerKeyboard_create".
std::string bindingName(const ListenerClass& c, const char* function) {
    return std::string("tolua_engine_") + c.bareName + "_" + function;
}

// Builds the name used in count errors; for kMouse and "clone" it gives
// "cc.EventListenerMouse:clone".
std::string scriptName(const ListenerClass& c, const char* function) {
    return std::string(c.scriptName) + ":" + function;
}

// Linear search, at most four kinds per class; an empty kinds list answers false for every kind.
bool hasKind(const ListenerClass& c, K kind) {
    for (K k : c.kinds)
        if (k == kind) return true;
    return false;
}

// One instance per ListenerClass; C must be a namespace-scope object, as the four k* constants
// below are.
template <const ListenerClass& C>
int createListener(lua_State* L) {
    if (!L) return 0;
    checkClassTable(L, C.scriptName, bindingName(C, "create").c_str());
    // Index 1 holds the class table, so argc counts only the script's arguments; a call with no
    // arguments gives argc 0.
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return raiseCount(L, scriptName(C, "create").c_str(), argc, 0, Count::Manual);
    EventListener* listener = C.create();
    // A refused creation returns no values, so the script gets nil from the call.
    if (!listener) return 0;
    pushObject(L, listener, C.scriptName);
    return 1;
}

template <const ListenerClass& C>
int registerListenerHandler(lua_State* L) {
    if (!L) return 0;
    std::string binding = bindingName(C, "registerScriptHandler");
    // Self is checked before the argument count, so a bad self is reported even when the count is
    // also wrong.
    auto* self = checkSelf<EventListener>(L, C.scriptName, binding.c_str(), Gone::Self);
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return raiseCount(L, scriptName(C, "registerScriptHandler").c_str(), argc, 2, Count::Manual);
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 3, 0, &err)) {
        return raiseTypeError(L, binding.c_str(), &err);
    }
    // The number at index 3 is cast to a handler kind without a range check; hasKind below is the
    // only filter.
    auto kind = static_cast<K>(truncatedInt(tolua_tonumber(L, 3, 0)));
    // A kind the listener does not have changes nothing; no handler id is
    // taken for it, so none is left behind without an owner.
    if (!hasKind(C, kind)) return 0;
    // The function is kept only after every check has passed, so a rejected call leaves no stored
    // function behind.
    int handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, kind);
    // Records the handler before the forwarder is installed, so when the forwarder's slot fires it
    // finds the handler.
    engine::setScriptForwarder(self, kind);
    return 0;
}

template <const ListenerClass& C>
int cloneListener(lua_State* L) {
    if (!L) return 0;
    auto* self = checkSelf<EventListener>(L, C.scriptName, bindingName(C, "clone").c_str(), Gone::Self);
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return raiseCount(L, scriptName(C, "clone").c_str(), argc, 0, Count::Manual);
    // The copy starts as a fresh listener from the factory; only the script handlers are carried
    // over, not other settings of self.
    EventListener* copy = C.create();
    if (!copy) return 0;
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    for (K kind : C.kinds) {
        // Zero means self has no handler of this kind, and that kind is left unset on the copy.
        int handler = handlers->getObjectHandler(self, kind);
        if (handler == 0) continue;
        // The copy gets a handler id of its own, so releasing either listener's handler leaves the
        // other's working; a non-positive id skips the kind.
        int newHandler = engine::LuaEngine::getInstance()->reallocateScriptHandler(handler);
        if (newHandler <= 0) continue;
        handlers->addObjectHandler(copy, newHandler, kind);
        engine::setScriptForwarder(copy, kind);
    }
    // reallocateScriptHandler empties the Lua stack; the copy is pushed afresh.
    lua_settop(L, 0);
    pushObject(L, copy, C.scriptName);
    return 1;
}

EventListener* createKeyboard() { return engine::EventListenerKeyboard::create(); }
EventListener* createMouse() { return engine::EventListenerMouse::create(); }
EventListener* createTouchOneByOne() { return engine::EventListenerTouchOneByOne::create(); }
EventListener* createTouchAllAtOnce() { return engine::EventListenerTouchAllAtOnce::create(); }

const ListenerClass kKeyboard{"cc.EventListenerKeyboard", "EventListenerKeyboard", createKeyboard,
                              {K::EventKeyboardPressed, K::EventKeyboardReleased}};
const ListenerClass kMouse{"cc.EventListenerMouse", "EventListenerMouse", createMouse,
                           {K::EventMouseDown, K::EventMouseMove, K::EventMouseScroll, K::EventMouseUp}};
const ListenerClass kTouchOneByOne{
    "cc.EventListenerTouchOneByOne", "EventListenerTouchOneByOne", createTouchOneByOne,
    {K::EventTouchBegan, K::EventTouchMoved, K::EventTouchEnded, K::EventTouchCancelled}};
const ListenerClass kTouchAllAtOnce{
    "cc.EventListenerTouchAllAtOnce", "EventListenerTouchAllAtOnce", createTouchAllAtOnce,
    {K::EventTouchesBegan, K::EventTouchesMoved, K::EventTouchesEnded, K::EventTouchesCancelled}};

template <const ListenerClass& C>
struct InputListenerMethods {
    // One static array per listener class, so the pointers returned by the corebind accessors stay
    // valid for the life of the program.
    static const luaL_Reg table[];
};

template <const ListenerClass& C>
const luaL_Reg InputListenerMethods<C>::table[] = {
    {"create", createListener<C>},
    {"registerScriptHandler", registerListenerHandler<C>},
    {"clone", cloneListener<C>},
    {nullptr, nullptr},
};

// Unlike the input listeners, the handler is a create argument, because
// LuaEventListenerAcceleration::create builds the forwarding callback in; no setScriptForwarder
// call is needed.
int tolua_engine_LuaEventListenerAcceleration_create(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_LuaEventListenerAcceleration_create";
    checkClassTable(L, "cc.EventListenerAcceleration", binding);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseCount(L, "cc.EventListenerAcceleration:create", argc, 1, Count::Manual);
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err)) return raiseTypeError(L, binding, &err);
    engine::EventListenerAcceleration* listener = engine::LuaEventListenerAcceleration::create();
    // When creation fails the script gets an explicit nil, and no handler id has been taken yet.
    if (!listener) {
        lua_pushnil(L);
        return 1;
    }
    int handler = toluafix_keep_function(L, 2, 0);
    // Recorded under the listener with kind EventAcceleration, which is the kind the built-in
    // callback forwards with.
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, K::EventAcceleration);
    pushObject(L, listener, "cc.EventListenerAcceleration");
    return 1;
}

// Arguments: index 2 is the event name (a string) and index 3 is the handler; the name is read
// only after both types pass.
int tolua_engine_LuaEventListenerCustom_create(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_LuaEventListenerCustom_create";
    checkClassTable(L, "cc.EventListenerCustom", binding);
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return raiseCount(L, "cc.EventListenerCustom:create", argc, 2, Count::Manual);
    tolua_Error err;
    if (!isStringArgument(L, 2, &err) || !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    std::string eventName = textArgument(L, 2);
    engine::EventListenerCustom* listener = engine::LuaEventListenerCustom::create(eventName);
    if (!listener) {
        lua_pushnil(L);
        return 1;
    }
    int handler = toluafix_keep_function(L, 3, 0);
    // Recorded under kind EventCustom, the kind the callback made by
    // LuaEventListenerCustom::create forwards with.
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, K::EventCustom);
    pushObject(L, listener, "cc.EventListenerCustom");
    return 1;
}

// The acceleration and custom classes expose only "create"; they have no registerScriptHandler or
// clone here.
const luaL_Reg kAccelerationMethods[] = {
    {"create", tolua_engine_LuaEventListenerAcceleration_create},
    {nullptr, nullptr},
};

const luaL_Reg kCustomMethods[] = {
    {"create", tolua_engine_LuaEventListenerCustom_create},
    {nullptr, nullptr},
};

}  // namespace

// Each accessor hands out a static table, with null name and function as its end marker.
const luaL_Reg* corebind::eventListenerKeyboardManualMethods() { return InputListenerMethods<kKeyboard>::table; }
const luaL_Reg* corebind::eventListenerMouseManualMethods() { return InputListenerMethods<kMouse>::table; }
const luaL_Reg* corebind::eventListenerTouchOneByOneManualMethods() {
    return InputListenerMethods<kTouchOneByOne>::table;
}
const luaL_Reg* corebind::eventListenerTouchAllAtOnceManualMethods() {
    return InputListenerMethods<kTouchAllAtOnce>::table;
}
const luaL_Reg* corebind::eventListenerAccelerationManualMethods() { return kAccelerationMethods; }
const luaL_Reg* corebind::eventListenerCustomManualMethods() { return kCustomMethods; }

// Script classes of the event layer: "cc.Touch", "cc.Event" and the kinds a
// script can build and dispatch (custom, touch, mouse and keyboard events),
// "cc.EventListener" and its kinds, "cc.EventDispatcher". The listeners'
// "create" and "registerScriptHandler" come from the hand-written bindings.
#include "src/engine-bindings/events/EventBindings.h"

#include "src/script-runtime/ClassIdentity.h"

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "src/engine-bindings/events/LuaEventListeners.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/tolua_fix.h"
#include "engine/scene/Node.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Arguments are taken by value and then passed to the constructor. The object is autoreleased, so
// the caller holds no reference of its own and must retain it to keep it past the current release
// pass.
template <class T, class... A>
T* autoreleasedNew(A... args) {
    auto* object = new T(args...);
    object->autorelease();
    return object;
}

// These factories back the "new" entries of the tables below.
Touch* newTouch() { return autoreleasedNew<Touch>(); }
EventCustom* newEventCustom(const std::string& name) { return autoreleasedNew<EventCustom>(name); }
EventTouch* newEventTouch() { return autoreleasedNew<EventTouch>(); }
EventMouse* newEventMouse(EventMouse::MouseEventType type) { return autoreleasedNew<EventMouse>(type); }
EventKeyboard* newEventKeyboard(EventKeyboard::KeyCode key, bool pressed) {
    return autoreleasedNew<EventKeyboard>(key, pressed);
}

// A script's user data travels with the event object: it is kept in the
// userdata's own field table, so that the listeners of the same dispatch see it.
const char* const kUserDataKey = "__userData";

int lua_engine_EventCustom_setUserData(lua_State* L) {
    selfPointer(L);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    // An environment that equals the registry, or is not a table, is taken to mean there is no
    // peer table yet, and a new one is made.
    lua_getfenv(L, 1);
    if (lua_rawequal(L, -1, LUA_REGISTRYINDEX) || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // The duplicate keeps the new table on the stack for the rawset below, after it has been
        // attached as the peer.
        lua_pushvalue(L, -1);
        toluafix_set_peer(L, 1);
    }
    lua_pushstring(L, kUserDataKey);
    lua_pushvalue(L, 2);
    // rawset stores the value without calling any metamethod of the peer table; storing nil clears
    // it.
    lua_rawset(L, -3);
    // Leaves only self on the stack and returns it, so a script can chain calls on the result.
    lua_settop(L, 1);
    return 1;
}

int lua_engine_EventCustom_getUserData(lua_State* L) {
    selfPointer(L);
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return raiseArgumentCount(L, argc, 0);
    lua_getfenv(L, 1);
    // With no peer table the answer is nil; the same happens when the peer exists but the key was
    // never set.
    if (lua_rawequal(L, -1, LUA_REGISTRYINDEX) || !lua_istable(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, kUserDataKey);
    lua_rawget(L, -2);
    return 1;
}

// setTouches(touches): an array table of cc.Touch.
int lua_engine_EventTouch_setTouches(lua_State* L) {
    auto* self = static_cast<EventTouch*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    if (!tolua_istable(L, 2, 0, &err)) return raiseArgumentError(L, &err);
    std::vector<Touch*> touches;
    // Only indices 1 through the length given by lua_objlen are read; keys past that, or keys that
    // are not integers, are ignored.
    int count = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, i);
        // The type test passes nil without filling in the error: a hole
        // in the array is reported here, whole.
        if (lua_isnil(L, -1) || !tolua_isusertype(L, -1, "cc.Touch", 0, &err)) {
            // The error describes argument 2 as an array of cc.Touch, not the single element that
            // failed.
            err.index = 2;
            err.array = 1;
            err.type = "cc.Touch";
            return raiseArgumentError(L, &err);
        }
        // A touch that converts to null is skipped, so the event can end up with fewer touches
        // than the table had.
        if (auto* touch = static_cast<Touch*>(tolua_tousertype(L, -1, nullptr))) touches.push_back(touch);
        lua_pop(L, 1);
    }
    // Replaces the event's touch list; an empty table gives an empty list.
    self->setTouches(touches);
    lua_settop(L, 1);
    return 1;
}

// Puts the script value into the event's user data (as setUserData does).
void setScriptUserData(lua_State* L, int eventIndex, int valueIndex) {
    // eventIndex must be an absolute index, because the pushes below would shift a negative one.
    lua_getfenv(L, eventIndex);
    if (lua_rawequal(L, -1, LUA_REGISTRYINDEX) || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        toluafix_set_peer(L, eventIndex);
    }
    lua_pushstring(L, kUserDataKey);
    lua_pushvalue(L, valueIndex);
    lua_rawset(L, -3);
    // Pops the peer table, leaving the stack as it was before the call.
    lua_pop(L, 1);
}

// addCustomEventListener(eventName, handler): a custom listener at fixed
// priority 1 whose handler gets the event; the listener is returned.
int lua_engine_EventDispatcher_addCustomEventListener(lua_State* L) {
    auto* self = static_cast<EventDispatcher*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return raiseArgumentCount(L, argc, 2);
    tolua_Error err;
    if (!binding::isStringArgument(L, 2, &err) || !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err))
        return raiseArgumentError(L, &err);
    const std::string eventName = binding::textArgument(L, 2);
    EventListenerCustom* listener = LuaEventListenerCustom::create(eventName);
    // If creation fails nothing is returned, and no function has been kept yet.
    if (!listener) return 0;
    const int handler = toluafix_keep_function(L, 3, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, ScriptHandlerKind::EventCustom);
    // The listener has no scene graph node, so it stays until it is removed; each call adds
    // another listener, even for the same name.
    self->addEventListenerWithFixedPriority(listener, 1);
    binding::pushObject(L, listener, "cc.EventListenerCustom");
    return 1;
}

// dispatchCustomEvent(eventName[, userData]): the listeners of the name get
// an event whose getUserData is the value given.
int lua_engine_EventDispatcher_dispatchCustomEvent(lua_State* L) {
    auto* self = static_cast<EventDispatcher*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    // Accepts one or two arguments; for any other count the error reports 1 as the expected count.
    if (argc != 1 && argc != 2) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    if (!binding::isStringArgument(L, 2, &err)) return raiseArgumentError(L, &err);
    const std::string eventName = binding::textArgument(L, 2);
    // Both RefPtrs hold the dispatcher and the event for the whole dispatch, so a handler that
    // drops the last other reference cannot free either of them while it runs.
    RefPtr<EventDispatcher> keepDispatcher(self);
    RefPtr<EventCustom> event(autoreleasedNew<EventCustom>(eventName));
    // A nil or absent second argument leaves the user data unset, and getUserData then answers
    // nil.
    if (argc == 2 && !lua_isnil(L, 3)) {
        binding::pushObject(L, event.get(), "cc.EventCustom");
        // lua_gettop gives the absolute index of the event that was just pushed; the value is
        // still at index 3.
        setScriptUserData(L, lua_gettop(L), 3);
        lua_pop(L, 1);
    }
    self->dispatchEvent(event.get());
    // The dispatch returns nothing to the script.
    return 0;
}

// Free functions that take the dispatcher first, used as the WithSelf form in the target-taking
// entries below.
void removeListenersForTarget(EventDispatcher* self, Node* target) { self->removeEventListenersForTarget(target); }
void pauseListenersForTarget(EventDispatcher* self, Node* target) { self->pauseEventListenersForTarget(target); }
void resumeListenersForTarget(EventDispatcher* self, Node* target) { self->resumeEventListenersForTarget(target); }

// Every method table ends with a null entry; the registrar relies on it to know where the table
// stops.
const luaL_Reg kTouchFunctions[] = {
    {"new", bindClass<&newTouch>},
    {"setTouchInfo", bind<&Touch::setTouchInfo>},
    {"getId", bind<&Touch::getId>},
    {"getLocation", bind<&Touch::getLocation>},
    {"getPreviousLocation", bind<&Touch::getPreviousLocation>},
    {"getStartLocation", bind<&Touch::getStartLocation>},
    {"getDelta", bind<&Touch::getDelta>},
    {"getLocationInView", bind<&Touch::getLocationInView>},
    {"getPreviousLocationInView", bind<&Touch::getPreviousLocationInView>},
    {"getStartLocationInView", bind<&Touch::getStartLocationInView>},
    {nullptr, nullptr},
};

// The methods of the base event, which the event subclasses reach through the parent names in the
// registration rows.
const luaL_Reg kEventFunctions[] = {
    {"getType", bind<&Event::getType>},
    {"stopPropagation", bind<&Event::stopPropagation>},
    {"isStopped", bind<&Event::isStopped>},
    {"getCurrentTarget", bind<&Event::getCurrentTarget>},
    {nullptr, nullptr},
};

const luaL_Reg kEventCustomFunctions[] = {
    {"new", bindClass<&newEventCustom>},
    {"getEventName", bind<&EventCustom::getEventName>},
    {"setUserData", lua_engine_EventCustom_setUserData},
    {"getUserData", lua_engine_EventCustom_getUserData},
    {nullptr, nullptr},
};

const luaL_Reg kEventTouchFunctions[] = {
    {"new", bindClass<&newEventTouch>},
    {"getEventCode", bind<&EventTouch::getEventCode>},
    {"setEventCode", bind<&EventTouch::setEventCode>},
    {"getTouches", bind<&EventTouch::getTouches>},
    {"setTouches", lua_engine_EventTouch_setTouches},
    {nullptr, nullptr},
};

const luaL_Reg kEventKeyboardFunctions[] = {
    {"new", bindClass<&newEventKeyboard>},
    {"getKeyCode", bind<&EventKeyboard::getKeyCode>},
    {"isPressed", bind<&EventKeyboard::isPressed>},
    {nullptr, nullptr},
};

const luaL_Reg kEventMouseFunctions[] = {
    {"new", bindClass<&newEventMouse>},
    {"getMouseEventType", bind<&EventMouse::getMouseEventType>},
    {"setCursorPosition", bind<&EventMouse::setCursorPosition>},
    {"getCursorX", bind<&EventMouse::getCursorX>},
    {"getCursorY", bind<&EventMouse::getCursorY>},
    // Where the cursor is, was at the view's previous mouse event, and was
    // when the latest press began: GL points (origin bottom left), and view
    // points (origin top left).
    {"getLocation", bind<&EventMouse::getLocation>},
    {"getLocationInView", bind<&EventMouse::getLocationInView>},
    {"getPreviousLocation", bind<&EventMouse::getPreviousLocation>},
    {"getPreviousLocationInView", bind<&EventMouse::getPreviousLocationInView>},
    {"getStartLocation", bind<&EventMouse::getStartLocation>},
    {"getStartLocationInView", bind<&EventMouse::getStartLocationInView>},
    {"getDelta", bind<&EventMouse::getDelta>},
    {"setMouseButton", bind<&EventMouse::setMouseButton>},
    {"getMouseButton", bind<&EventMouse::getMouseButton>},
    {"setScrollData", bind<&EventMouse::setScrollData>},
    {"getScrollX", bind<&EventMouse::getScrollX>},
    {"getScrollY", bind<&EventMouse::getScrollY>},
    {nullptr, nullptr},
};

// The listener methods shared by all listener kinds through the parent name "cc.EventListener".
const luaL_Reg kEventListenerFunctions[] = {
    {"setEnabled", bind<&EventListener::setEnabled>},
    {"isEnabled", bind<&EventListener::isEnabled>},
    {"checkAvailable", bind<&EventListener::checkAvailable>},
    {"getType", bind<&EventListener::getType>},
    {"getListenerID", bind<&EventListener::getListenerID>},
    {"isRegistered", bind<&EventListener::isRegistered>},
    {nullptr, nullptr},
};

const luaL_Reg kTouchOneByOneFunctions[] = {
    {"setSwallowTouches", bind<&EventListenerTouchOneByOne::setSwallowTouches>},
    {"isSwallowTouches", bind<&EventListenerTouchOneByOne::isSwallowTouches>},
    {nullptr, nullptr},
};

// The three target-taking entries have two forms each; dispatchCustomEvent and
// addCustomEventListener are the hand-written functions above.
const luaL_Reg kEventDispatcherFunctions[] = {
    {"addEventListenerWithSceneGraphPriority", bind<&EventDispatcher::addEventListenerWithSceneGraphPriority>},
    {"addEventListenerWithFixedPriority", bind<&EventDispatcher::addEventListenerWithFixedPriority>},
    {"removeEventListener", bind<&EventDispatcher::removeEventListener>},
    {"removeEventListenersForType", bind<&EventDispatcher::removeEventListenersForType>},
    {"removeEventListenersForTarget",
     forms<WithSelf<&removeListenersForTarget>, Member<&EventDispatcher::removeEventListenersForTarget>>},
    {"removeCustomEventListeners", bind<&EventDispatcher::removeCustomEventListeners>},
    {"removeAllEventListeners", bind<&EventDispatcher::removeAllEventListeners>},
    {"pauseEventListenersForTarget",
     forms<WithSelf<&pauseListenersForTarget>, Member<&EventDispatcher::pauseEventListenersForTarget>>},
    {"resumeEventListenersForTarget",
     forms<WithSelf<&resumeListenersForTarget>, Member<&EventDispatcher::resumeEventListenersForTarget>>},
    {"setPriority", bind<&EventDispatcher::setPriority>},
    {"setEnabled", bind<&EventDispatcher::setEnabled>},
    {"isEnabled", bind<&EventDispatcher::isEnabled>},
    {"dispatchEvent", bind<&EventDispatcher::dispatchEvent>},
    {"dispatchCustomEvent", lua_engine_EventDispatcher_dispatchCustomEvent},
    {"addCustomEventListener", lua_engine_EventDispatcher_addCustomEventListener},
    {"hasEventListener", bind<&EventDispatcher::hasEventListener>},
    {nullptr, nullptr},
};

// Used by classes that add no methods of their own and only inherit from their parents.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_engine_event_classes(lua_State* L) {
    if (!L) return 0;
    const char* kListener = "cc.EventListener";
    // Each row gives the bare name, the script name, the parent's script name, the C++ type and
    // the methods. The rows list every parent before its children.
    const ClassBinding classes[] = {
        {"Touch", "cc.Touch", "cc.Ref", &typeid(Touch), kTouchFunctions},
        {"Event", "cc.Event", "cc.Ref", &typeid(Event), kEventFunctions},
        {"EventTouch", "cc.EventTouch", "cc.Event", &typeid(EventTouch), kEventTouchFunctions},
        {"EventKeyboard", "cc.EventKeyboard", "cc.Event", &typeid(EventKeyboard), kEventKeyboardFunctions},
        {"EventMouse", "cc.EventMouse", "cc.Event", &typeid(EventMouse), kEventMouseFunctions},
        {"EventAcceleration", "cc.EventAcceleration", "cc.Event", &typeid(EventAcceleration), kNoFunctions},
        {"EventCustom", "cc.EventCustom", "cc.Event", &typeid(EventCustom), kEventCustomFunctions},
        {"EventListener", kListener, "cc.Ref", &typeid(EventListener), kEventListenerFunctions},
        {"EventListenerTouchOneByOne", "cc.EventListenerTouchOneByOne", kListener,
         &typeid(EventListenerTouchOneByOne), kTouchOneByOneFunctions},
        {"EventListenerTouchAllAtOnce", "cc.EventListenerTouchAllAtOnce", kListener,
         &typeid(EventListenerTouchAllAtOnce), kNoFunctions},
        {"EventListenerKeyboard", "cc.EventListenerKeyboard", kListener, &typeid(EventListenerKeyboard),
         kNoFunctions},
        {"EventListenerMouse", "cc.EventListenerMouse", kListener, &typeid(EventListenerMouse), kNoFunctions},
        {"EventListenerAcceleration", "cc.EventListenerAcceleration", kListener, &typeid(EventListenerAcceleration),
         kNoFunctions},
        {"EventListenerCustom", "cc.EventListenerCustom", kListener, &typeid(EventListenerCustom), kNoFunctions},
        {"EventDispatcher", "cc.EventDispatcher", "cc.Ref", &typeid(EventDispatcher), kEventDispatcherFunctions},
    };
    // The row count comes from the array size, 15 here, so adding a row needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

/*
 * Routes engine events to Lua handler functions through one shared LuaStack. getInstance() creates
 * the engine once and gives it a retained stack, which the destructor releases. Each event method
 * casts the opaque event data to its record and looks up the handler registered for the native
 * object and kind. It then pushes the arguments in a fixed order and calls the handler. A missing
 * record, object, handler or phase returns 0 without a call. sendEvent() dispatches the engine's
 * script event types, and handleEvent() dispatches the bindings' kinds by ranges of
 * ScriptHandlerKind values.
 */
#include "src/script-runtime/LuaEngine.h"

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "src/script-runtime/RunningThread.h"
#include "src/script-runtime/quick/LuaNodeManager.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {
namespace {

// Set by getInstance() and cleared by the destructor only when it points at the instance being
// destroyed.
LuaEngine* s_engine = nullptr;

ScriptHandlerMgr* handlers() { return ScriptHandlerMgr::getInstance(); }

// Maps node lifecycle constants to the strings a script's node handler receives. An unknown phase
// gives null, and handleNodeEvent then calls nothing.
const char* nodePhaseName(int phase) {
    switch (phase) {
        case kNodeOnEnter:
            return "enter";
        case kNodeOnExit:
            return "exit";
        case kNodeOnEnterTransitionDidFinish:
            return "enterTransitionFinish";
        case kNodeOnExitTransitionDidStart:
            return "exitTransitionStart";
        case kNodeOnCleanup:
            return "cleanup";
        default:
            return nullptr;
    }
}

// Touch action types 0 to 3 map to these names; any other value gives null, so no handler is
// called.
const char* touchPhaseName(int phase) {
    switch (phase) {
        case 0:
            return "began";
        case 1:
            return "moved";
        case 2:
            return "ended";
        case 3:
            return "cancelled";
        default:
            return nullptr;
    }
}

// The engine's key codes that a layer's keypad handler hears about.
const int kKeyCodeBack = 6;
// Any key other than these two reaches no script handler through handleKeypadEvent.
const int kKeyCodeMenu = 18;

// Native objects travel as void*; every one of them is an engine object.
Ref* asRef(void* object) { return static_cast<Ref*>(object); }

// Inclusive range test on the enum's integer values, so each group tested in handleEvent must stay
// contiguous in ScriptHandlerKind.
bool inRange(ScriptHandlerKind kind, ScriptHandlerKind first, ScriptHandlerKind last) {
    return static_cast<int>(kind) >= static_cast<int>(first) && static_cast<int>(kind) <= static_cast<int>(last);
}

}  // namespace

// Created and initialised on the first call; later calls return the same instance.
LuaEngine* LuaEngine::getInstance() {
    if (!s_engine) {
        s_engine = new LuaEngine();
        s_engine->init();
    }
    return s_engine;
}

// Returns null until getInstance() has run, and never creates the engine.
LuaEngine* LuaEngine::getInstanceIfCreated() { return s_engine; }

bool LuaEngine::init() {
    // The engine holds one reference on the stack; the destructor drops it.
    _stack = LuaStack::create();
    _stack->retain();
    return true;
}

LuaEngine::~LuaEngine() {
    // _stack is cleared before the release, so removeScriptObjectByObject and removeScriptHandler,
    // which test it, do nothing if they are reached while the stack is being released.
    if (s_engine == this) s_engine = nullptr;
    LuaStack* stack = _stack;
    _stack = nullptr;
    if (stack) stack->release();
}

// Three registries forget the object: the stack, the handler manager, and the touch node manager,
// but the last only if it already exists, so destroying objects never creates it.
void LuaEngine::removeScriptObjectByObject(Ref* object) {
    if (_stack) _stack->removeScriptObjectByObject(object);
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
    // A node that scripts made touchable and destroyed without
    // removeTouchEvent must not stay in the touch layer.
    if (LuaNodeManager* touchNodes = LuaNodeManager::getInstanceIfCreated()) touchNodes->forgetDestroyedObject(object);
}

void LuaEngine::removeScriptHandler(int handler) {
    if (_stack) _stack->removeScriptHandler(handler);
}

int LuaEngine::reallocateScriptHandler(int handler) {
    // Like the other execute wrappers, the stack call is followed by clean().
    int result = _stack->reallocateScriptHandler(handler);
    _stack->clean();
    return result;
}

int LuaEngine::executeString(const char* codes) {
    int result = _stack->executeString(codes);
    _stack->clean();
    return result;
}

int LuaEngine::executeScriptFile(const char* filename) {
    int result = _stack->executeScriptFile(filename);
    _stack->clean();
    return result;
}

int LuaEngine::executeGlobalFunction(const char* functionName) {
    int result = _stack->executeGlobalFunction(functionName);
    _stack->clean();
    return result;
}

bool LuaEngine::handleAssert(const char* msg) {
    bool handled = _stack->handleAssert(msg);
    // Outside every script call the stack holds only what native code left
    // there. A C function that runs without a stack call (a downloader
    // callback, a plain pcall) has its arguments on it: they stay.
    if (!handled && !isRunning(_stack->getLuaState())) _stack->clean();
    return handled;
}

// Calls the global Lua function __onParseConfig(type, text). If it is missing, the engine logs,
// pops the non-function value and returns false; otherwise a nonzero result from the call gives
// true.
bool LuaEngine::parseConfig(ConfigType type, const std::string& str) {
    lua_State* L = _stack->getLuaState();
    lua_getglobal(L, "__onParseConfig");
    if (!lua_isfunction(L, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", "__onParseConfig");
        lua_pop(L, 1);
        return false;
    }
    _stack->pushInt(static_cast<int>(type));
    // The explicit length keeps any zero bytes in the configuration text.
    _stack->pushString(str.data(), static_cast<int>(str.size()));
    return _stack->executeFunction(2) != 0;
}

void LuaEngine::addSearchPath(const char* path) { _stack->addSearchPath(path); }
void LuaEngine::addLuaLoader(lua_CFunction func) { _stack->addLuaLoader(func); }
int LuaEngine::reload(const char* moduleFileName) { return _stack->reload(moduleFileName); }

int LuaEngine::executeNotificationEvent(__NotificationCenter* notificationCenter, const char* name) {
    if (!notificationCenter || !name) return 0;
    int handler = notificationCenter->getObserverHandlerByName(name);
    // A handler of 0 means no script observer is registered for this name.
    if (handler == 0) return 0;
    _stack->pushString(name);
    int result = _stack->executeFunctionByHandler(handler, 1);
    _stack->clean();
    return result;
}

// Only dt reaches the script; the node argument is not used.
int LuaEngine::executeSchedule(int handler, float dt, Node* node) {
    if (handler == 0) return 0;
    _stack->pushFloat(dt);
    int result = _stack->executeFunctionByHandler(handler, 1);
    _stack->clean();
    return result;
}

int LuaEngine::executeEvent(int handler, const char* eventName, Ref* eventSource, const char* eventSourceClassName) {
    _stack->pushString(eventName);
    // When no class name is given, the source is pushed as "cc.Ref", and the handler receives one
    // or two arguments depending on whether a source exists.
    if (eventSource) _stack->pushObject(eventSource, eventSourceClassName ? eventSourceClassName : "cc.Ref");
    int result = _stack->executeFunctionByHandler(handler, eventSource ? 2 : 1);
    _stack->clean();
    return result;
}

// Script events of the engine -------------------------------------------

int LuaEngine::sendEvent(ScriptEvent* event) {
    // A null event or an unhandled type returns 0.
    if (!event) return 0;
    switch (event->type) {
        case kNodeEvent:
            return handleNodeEvent(event->data);
        case kMenuClickedEvent:
            return handleMenuClickedEvent(event->data);
        case kCallFuncEvent:
            return handleCallFuncActionEvent(event->data);
        case kScheduleEvent:
            return handleScheduler(event->data);
        case kTouchEvent:
            return handleTouchEvent(event->data);
        case kTouchesEvent:
            return handleTouchesEvent(event->data);
        case kKeypadEvent:
            return handleKeypadEvent(event->data);
        case kAccelerometerEvent:
            return handleAccelerometerEvent(event->data);
        case kControlEvent:
            return handlerControlEvent(event->data);
        case kCommonEvent:
            return handleCommonEvent(event->data);
        default:
            return 0;
    }
}

int LuaEngine::handleNodeEvent(void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, ScriptHandlerKind::Node);
    if (handler == 0) return 0;
    // The event's value points at an int holding the node phase.
    const char* phase = nodePhaseName(*static_cast<int*>(basic->value));
    if (!phase) return 0;
    _stack->pushString(phase);
    int result = _stack->executeFunctionByHandler(handler, 1);
    _stack->clean();
    return result;
}

int LuaEngine::handleMenuClickedEvent(void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, ScriptHandlerKind::MenuClicked);
    if (handler == 0) return 0;
    // The native object is the menu item itself; the handler receives its tag first and the item
    // second.
    auto* item = static_cast<Node*>(asRef(basic->nativeObject));
    _stack->pushInt(item->getTag());
    _stack->pushObject(item, "cc.MenuItem");
    int result = _stack->executeFunctionByHandler(handler, 2);
    _stack->clean();
    return result;
}

int LuaEngine::handleCallFuncActionEvent(void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, ScriptHandlerKind::CallFunc);
    if (handler == 0) return 0;
    // The value is an optional target node; without one, the handler is called with no arguments.
    auto* target = static_cast<Node*>(basic->value);
    if (target) _stack->pushObject(target, "cc.Node");
    int result = _stack->executeFunctionByHandler(handler, target ? 1 : 0);
    _stack->clean();
    return result;
}

int LuaEngine::handleScheduler(void* data) {
    auto* schedule = static_cast<SchedulerScriptEventData*>(data);
    if (!schedule || schedule->handler == 0) return 0;
    _stack->pushFloat(schedule->elapse);
    int result = _stack->executeFunctionByHandler(schedule->handler, 1);
    _stack->clean();
    return result;
}

int LuaEngine::handleTouchEvent(void* data) {
    auto* touchData = static_cast<TouchScriptEventData*>(data);
    if (!touchData || !touchData->nativeObject || !touchData->touch) return 0;
    int handler = handlers()->getObjectHandler(touchData->nativeObject, ScriptHandlerKind::Touches);
    if (handler == 0) return 0;
    const char* phase = touchPhaseName(touchData->actionType);
    if (!phase) return 0;
    // The touch position is converted from view coordinates to GL coordinates before it is pushed
    // as x and y after the phase name.
    Vec2 location = Director::getInstance()->convertToGL(touchData->touch->getLocationInView());
    _stack->pushString(phase);
    _stack->pushFloat(location.x);
    _stack->pushFloat(location.y);
    int result = _stack->executeFunctionByHandler(handler, 3);
    _stack->clean();
    return result;
}

int LuaEngine::handleTouchesEvent(void* data) {
    auto* touchesData = static_cast<TouchesScriptEventData*>(data);
    if (!touchesData || !touchesData->nativeObject || !touchesData->touches || touchesData->touches->empty()) return 0;
    int handler = handlers()->getObjectHandler(touchesData->nativeObject, ScriptHandlerKind::Touches);
    if (handler == 0) return 0;
    const char* phase = touchPhaseName(touchesData->actionType);
    if (!phase) return 0;
    lua_State* L = _stack->getLuaState();
    Director* director = Director::getInstance();
    _stack->pushString(phase);
    // The touch list is pushed flat, three entries per touch: for touches A and B the table is
    // {xA, yA, idA, xB, yB, idB}. Null touches are skipped without leaving a gap, because the
    // index only advances on a push.
    lua_newtable(L);
    int index = 1;
    for (Touch* touch : *touchesData->touches) {
        if (!touch) continue;
        Vec2 location = director->convertToGL(touch->getLocationInView());
        lua_pushnumber(L, location.x);
        lua_rawseti(L, -2, index++);
        lua_pushnumber(L, location.y);
        lua_rawseti(L, -2, index++);
        lua_pushinteger(L, touch->getId());
        lua_rawseti(L, -2, index++);
    }
    int result = _stack->executeFunctionByHandler(handler, 2);
    _stack->clean();
    return result;
}

int LuaEngine::handleKeypadEvent(void* data) {
    auto* keypad = static_cast<KeypadScriptEventData*>(data);
    if (!keypad || !keypad->nativeObject) return 0;
    int handler = handlers()->getObjectHandler(keypad->nativeObject, ScriptHandlerKind::Keypad);
    if (handler == 0) return 0;
    // Only back and menu have a name; any other key calls nothing rather
    // than hand the handler whatever lies below its frame.
    const char* name = nullptr;
    if (keypad->actionType == kKeyCodeBack) {
        name = "backClicked";
    } else if (keypad->actionType == kKeyCodeMenu) {
        name = "menuClicked";
    }
    if (!name) return 0;
    _stack->pushString(name);
    int result = _stack->executeFunctionByHandler(handler, 1);
    _stack->clean();
    return result;
}

int LuaEngine::handleAccelerometerEvent(void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, ScriptHandlerKind::Accelerometer);
    if (handler == 0) return 0;
    auto* acc = static_cast<Acceleration*>(basic->value);
    // The four components are pushed as floats, in the order x, y, z, timestamp.
    _stack->pushFloat(static_cast<float>(acc->x));
    _stack->pushFloat(static_cast<float>(acc->y));
    _stack->pushFloat(static_cast<float>(acc->z));
    _stack->pushFloat(static_cast<float>(acc->timestamp));
    int result = _stack->executeFunctionByHandler(handler, 4);
    _stack->clean();
    return result;
}

int LuaEngine::handlerControlEvent(void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int mask = *static_cast<int*>(basic->value);
    int result = 0;
    // Bits 0 to 8 of the mask each select the handler kind at that offset from ControlEvent. For
    // example, a mask of 5 calls the ControlEvent+0 and ControlEvent+2 handlers, and each receives
    // the object and the whole mask. The result returned is the last called handler's result.
    for (int bit = 0; bit <= 8; ++bit) {
        if ((mask & (1 << bit)) == 0) continue;
        auto kind = static_cast<ScriptHandlerKind>(static_cast<int>(ScriptHandlerKind::ControlEvent) + bit);
        int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
        if (handler == 0) continue;
        _stack->pushObject(asRef(basic->nativeObject), "cc.Ref");
        _stack->pushInt(mask);
        result = _stack->executeFunctionByHandler(handler, 2);
        _stack->clean();
    }
    return result;
}

int LuaEngine::handleCommonEvent(void* data) {
    auto* common = static_cast<CommonScriptEventData*>(data);
    if (!common || common->handler == 0) return 0;
    _stack->pushString(common->eventName);
    if (common->eventSource) {
        // An empty class name, meaning its first byte is zero, falls back to "cc.Ref".
        const char* className = common->eventSourceClassName[0] ? common->eventSourceClassName : "cc.Ref";
        _stack->pushObject(common->eventSource, className);
    }
    int result = _stack->executeFunctionByHandler(common->handler, common->eventSource ? 2 : 1);
    _stack->clean();
    return result;
}

// Events of the hand-written bindings -----------------------------------

int LuaEngine::handleEvent(ScriptHandlerKind kind, void* data) {
    using K = ScriptHandlerKind;
    // Checked in this order; a kind outside every listed range returns 0.
    if (inRange(kind, K::ScrollViewScroll, K::TableCellWillRecycle)) return handleTableViewEvent(kind, data);
    if (inRange(kind, K::AssetsManagerProgress, K::AssetsManagerError)) return handleAssetsManagerEvent(kind, data);
    if (kind == K::ArmatureEvent) return handleArmatureWrapper(kind, data);
    if (kind == K::EventAcceleration) return handleEventAcc(data);
    if (kind == K::EventCustom) return handleEventCustom(data);
    if (inRange(kind, K::EventKeyboardPressed, K::EventKeyboardReleased)) return handleEventKeyboard(kind, data);
    if (inRange(kind, K::EventTouchBegan, K::EventTouchCancelled)) return handleEventTouch(kind, data);
    if (inRange(kind, K::EventTouchesBegan, K::EventTouchesCancelled)) return handleEventTouches(kind, data);
    if (inRange(kind, K::EventMouseDown, K::EventMouseScroll)) return handleEventMouse(kind, data);
    return 0;
}

// Only the table view data-source kinds return results to the callback. Any other kind, or
// numResults of 0, returns 0 without a call.
int LuaEngine::handleEvent(ScriptHandlerKind kind, void* data, int numResults, const LuaStack::ResultReader& callback) {
    if (inRange(kind, ScriptHandlerKind::TableCellSizeForIndex, ScriptHandlerKind::TableViewNumberOfCells) &&
        numResults > 0) {
        return handleTableViewEvent(kind, data, numResults, callback);
    }
    return 0;
}

int LuaEngine::handleTableViewEvent(ScriptHandlerKind kind, void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    Ref* view = asRef(basic->nativeObject);
    // Scroll and zoom pass only the view. The remaining cell kinds also pass the cell taken from
    // the event record's value, and a null cell calls nothing.
    if (kind == ScriptHandlerKind::ScrollViewScroll || kind == ScriptHandlerKind::ScrollViewZoom) {
        _stack->pushObject(view, "cc.TableView");
        return _stack->executeFunctionByHandler(handler, 1);
    }
    Ref* cell = static_cast<Ref*>(static_cast<LuaTableViewEventData*>(basic->value)->value);
    if (!cell) return 0;
    _stack->pushObject(view, "cc.TableView");
    _stack->pushObject(cell, "cc.TableViewCell");
    return _stack->executeFunctionByHandler(handler, 2);
}

int LuaEngine::handleTableViewEvent(ScriptHandlerKind kind, void* data, int numResults,
                                    const LuaStack::ResultReader& callback) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    Ref* view = asRef(basic->nativeObject);
    _stack->pushObject(view, "cc.TableView");
    int numArgs = 1;
    // The cell count request passes only the view. Requests for the size or cell at an index also
    // push that index as a long, and a missing index clears the already pushed view before
    // returning.
    if (kind != ScriptHandlerKind::TableViewNumberOfCells) {
        auto* index = static_cast<ssize_t*>(static_cast<LuaTableViewEventData*>(basic->value)->value);
        if (!index) {
            _stack->clean();
            return 0;
        }
        _stack->pushLong(static_cast<long>(*index));
        numArgs = 2;
    }
    // Returns 1 when executeFunction reports success, letting the callback read the handler's
    // results; otherwise it returns 0.
    return _stack->executeFunction(handler, numArgs, numResults, callback) ? 1 : 0;
}

int LuaEngine::handleAssetsManagerEvent(ScriptHandlerKind kind, void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    // A success event passes no arguments; progress and error events pass the int the value points
    // at.
    if (kind == ScriptHandlerKind::AssetsManagerSuccess) return _stack->executeFunctionByHandler(handler, 0);
    _stack->pushInt(*static_cast<int*>(basic->value));
    return _stack->executeFunctionByHandler(handler, 1);
}

int LuaEngine::handleArmatureWrapper(ScriptHandlerKind kind, void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    auto* wrapper = static_cast<LuaArmatureWrapperEventData*>(basic->value);
    // The stack is cleared before returning when there is no event payload.
    if (!wrapper->eventData) {
        _stack->clean();
        return 0;
    }
    switch (wrapper->eventType) {
        // The handler receives the armature, the movement type and the movement ID, in that order.
        case LuaArmatureWrapperEventData::MOVEMENT_EVENT: {
            auto* movement = static_cast<LuaArmatureMovementEventData*>(wrapper->eventData);
            _stack->pushObject(movement->objTarget, "ccs.Armature");
            _stack->pushInt(movement->movementType);
            _stack->pushString(movement->movementID.c_str());
            _stack->executeFunctionByHandler(handler, 3);
            break;
        }
        case LuaArmatureWrapperEventData::FRAME_EVENT: {
            auto* frame = static_cast<LuaArmatureFrameEventData*>(wrapper->eventData);
            // The handler receives the bone, the frame event name, the origin frame index and the
            // current frame index, in that order.
            _stack->pushObject(frame->objTarget, "ccs.Bone");
            _stack->pushString(frame->frameEventName.c_str());
            _stack->pushInt(frame->originFrameIndex);
            _stack->pushInt(frame->currentFrameIndex);
            _stack->executeFunctionByHandler(handler, 4);
            break;
        }
        case LuaArmatureWrapperEventData::FILE_ASYNC:
            // The asynchronous file load passes one float read from the payload.
            _stack->pushFloat(*static_cast<float*>(wrapper->eventData));
            _stack->executeFunctionByHandler(handler, 1);
            break;
        default:
            break;
    }
    _stack->clean();
    // Returns 0 whatever the handler returned.
    return 0;
}

int LuaEngine::handleEventAcc(void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, ScriptHandlerKind::EventAcceleration);
    if (handler == 0) return 0;
    auto* record = static_cast<LuaEventAccelerationData*>(basic->value);
    auto* acc = static_cast<Acceleration*>(record->acc);
    if (!acc) return 0;
    lua_State* L = _stack->getLuaState();
    // The event comes first, followed by x, y, z and timestamp pushed as full Lua numbers, unlike
    // the float pushes in handleAccelerometerEvent.
    _stack->pushObject(record->event, "cc.Event");
    lua_pushnumber(L, acc->x);
    lua_pushnumber(L, acc->y);
    lua_pushnumber(L, acc->z);
    lua_pushnumber(L, acc->timestamp);
    int result = _stack->executeFunctionByHandler(handler, 5);
    _stack->clean();
    return result;
}

int LuaEngine::handleEventCustom(void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, ScriptHandlerKind::EventCustom);
    if (handler == 0) return 0;
    _stack->pushObject(static_cast<EventCustom*>(basic->value), "cc.EventCustom");
    int result = _stack->executeFunctionByHandler(handler, 1);
    _stack->clean();
    return result;
}

int LuaEngine::handleEventKeyboard(ScriptHandlerKind kind, void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    auto* record = static_cast<LuaEventKeyboardData*>(basic->value);
    // The key code is pushed before the event object.
    _stack->pushInt(record->keyCode);
    _stack->pushObject(record->event, "cc.Event");
    int result = _stack->executeFunctionByHandler(handler, 2);
    _stack->clean();
    return result;
}

int LuaEngine::handleEventTouch(ScriptHandlerKind kind, void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    auto* record = static_cast<LuaEventTouchData*>(basic->value);
    if (!record->touch || !record->event) return 0;
    _stack->pushObject(record->touch, "cc.Touch");
    _stack->pushObject(record->event, "cc.Event");
    int result = _stack->executeFunctionByHandler(handler, 2);
    _stack->clean();
    return result;
}

int LuaEngine::handleEventTouches(ScriptHandlerKind kind, void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    auto* record = static_cast<LuaEventTouchesData*>(basic->value);
    if (!record->event || !record->touches || record->touches->empty()) return 0;
    lua_State* L = _stack->getLuaState();
    // Builds an array {1 = first touch, 2 = second, ...} of touch objects, then pushes the event
    // as the second argument.
    lua_newtable(L);
    int index = 1;
    for (Touch* touch : *record->touches) {
        lua_pushinteger(L, index++);
        _stack->pushObject(touch, "cc.Touch");
        lua_rawset(L, -3);
    }
    _stack->pushObject(record->event, "cc.Event");
    int result = _stack->executeFunctionByHandler(handler, 2);
    _stack->clean();
    return result;
}

int LuaEngine::handleEventMouse(ScriptHandlerKind kind, void* data) {
    auto* basic = static_cast<BasicScriptEventData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    int handler = handlers()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) return 0;
    auto* record = static_cast<LuaEventMouseData*>(basic->value);
    if (!record->event) return 0;
    // Mouse handlers receive only the event object.
    _stack->pushObject(record->event, "cc.Event");
    int result = _stack->executeFunctionByHandler(handler, 1);
    _stack->clean();
    return result;
}

}  // namespace engine

// "cc.Layer" additions: the legacy touch, keyboard and accelerometer API.
#include "src/engine-bindings/node/LayerLegacyInput.h"

#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/LegacyTypes.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/Device.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {
namespace {

// Keys into the layer's state dictionary. Flags and settings are stored as __Bool or __Integer,
// and listeners are stored as the listener objects themselves.
const char* const kTouchEnabled = "touchEnabled";
const char* const kTouchMode = "touchMode";
const char* const kSwallowTouches = "swallowTouches";
const char* const kPriority = "priority";
const char* const kTouchListenerOneByOne = "touchListenerOneByOne";
const char* const kTouchListenerAllAtOnce = "touchListenerAllAtOnce";
const char* const kKeyboardEnabled = "keyboardEnabled";
const char* const kKeyboardListener = "keyboardListener";
const char* const kAccelerometerEnabled = "accelerometerEnabled";
const char* const kAccListener = "accListener";

/// The layer's state dictionary; null when the layer has none. A user object
/// of another kind belongs to the script that set it and is never read as
/// the state.
__Dictionary* stateOf(Layer* layer) { return dynamic_cast<__Dictionary*>(layer->getUserObject()); }

/// The state dictionary that a layer makes for itself. A listener added with
/// a fixed priority belongs to no node, so the dispatcher would keep it (and
/// its callbacks on the layer's address) after the layer is gone: the state
/// goes with the layer, as its user object, and takes its listeners out of
/// the dispatcher.
class LayerInputState : public __Dictionary {
public:
    // The new state is autoreleased, so it survives only if someone takes ownership; stateOrCreate
    // hangs it on the layer as the user object right after creating it.
    static LayerInputState* create(EventDispatcher* dispatcher) {
        auto* state = new LayerInputState(dispatcher);
        state->autorelease();
        return state;
    }

    ~LayerInputState() override {
        // A state made while the layer had no dispatcher has nothing to remove and nothing to
        // release.
        if (!_dispatcher) return;
        // All four listener keys are checked. The two touch keys are never filled at once, because
        // installLayerTouchListener removes both entries before storing one.
        for (const char* key : {kTouchListenerOneByOne, kTouchListenerAllAtOnce, kKeyboardListener, kAccListener}) {
            if (auto* listener = dynamic_cast<EventListener*>(objectForKey(key))) {
                _dispatcher->removeEventListener(listener);
            }
        }
        // Balances the retain in the constructor. It comes after the removals so the dispatcher is
        // still alive while they run.
        _dispatcher->release();
    }

private:
    explicit LayerInputState(EventDispatcher* dispatcher) : _dispatcher(dispatcher) {
        // The dispatcher is retained so it still exists when the destructor removes the stored
        // listeners.
        if (_dispatcher) _dispatcher->retain();
    }

    EventDispatcher* _dispatcher;
};

/// The state dictionary, created and hung on the layer when it has no user
/// object. Null (logged) when the layer carries a user object of another kind.
__Dictionary* stateOrCreate(Layer* layer) {
    Ref* userObject = layer->getUserObject();
    // With no user object, a fresh state is made with the dispatcher the layer has at this moment
    // and stored as its user object.
    if (!userObject) {
        __Dictionary* state = LayerInputState::create(layer->getEventDispatcher());
        layer->setUserObject(state);
        return state;
    }
    auto* state = dynamic_cast<__Dictionary*>(userObject);
    // Callers treat the null return as "keep nothing": no setting is written and no listener is
    // installed.
    if (!state) log("Layer - the user object is not the input state; the input setting is not kept");
    return state;
}

// Entries read as the defaults (0, false) when absent.
int integerEntry(__Dictionary* state, const char* key) {
    // dynamic_cast also gives null for an entry of another type, so a missing key and a
    // non-integer entry both read as 0.
    auto* value = dynamic_cast<__Integer*>(state->objectForKey(key));
    return value ? value->getValue() : 0;
}

bool boolEntry(__Dictionary* state, const char* key) {
    Ref* object = state->objectForKey(key);
    if (auto* flag = dynamic_cast<__Bool*>(object)) return flag->getValue();
    // Read through the low byte, as the swallowing flag is stored.
    if (auto* number = dynamic_cast<__Integer*>(object)) return (number->getValue() & 0xff) != 0;
    return false;
}

template <class T>
T* listenerEntry(__Dictionary* state, const char* key) {
    // A missing entry, or one of another type, gives null; callers skip removal or rebuilding in
    // that case.
    return dynamic_cast<T*>(state->objectForKey(key));
}

int sendToScriptEngine(ScriptEventKind kind, void* data) {
    ScriptEngineProtocol* scriptEngine = ScriptEngineManager::getInstance()->getScriptEngine();
    // With no script engine the result is 0, which a one-by-one touch-began callback turns into
    // "not claimed".
    if (!scriptEngine) return 0;
    ScriptEvent event(kind, data);
    return scriptEngine->sendEvent(&event);
}

int sendTouch(int phase, Layer* layer, Touch* touch, Event* event) {
    TouchScriptEventData data(phase, layer, touch, event);
    return sendToScriptEngine(kTouchEvent, &data);
}

void sendTouches(int phase, Layer* layer, const std::vector<Touch*>& touches, Event* event) {
    TouchesScriptEventData data(phase, layer, &touches, event);
    sendToScriptEngine(kTouchesEvent, &data);
}

EventListener* makeOneByOneListener(Layer* layer, bool swallow) {
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // Phases 0 to 3 are passed for began, moved, ended and cancelled. Only began returns a result:
    // true when the script engine answers nonzero, and the one-by-one listener uses that to claim
    // the touch.
    listener->onTouchBegan = [layer](Touch* touch, Event* event) { return sendTouch(0, layer, touch, event) != 0; };
    listener->onTouchMoved = [layer](Touch* touch, Event* event) { sendTouch(1, layer, touch, event); };
    listener->onTouchEnded = [layer](Touch* touch, Event* event) { sendTouch(2, layer, touch, event); };
    listener->onTouchCancelled = [layer](Touch* touch, Event* event) { sendTouch(3, layer, touch, event); };
    return listener;
}

EventListener* makeAllAtOnceListener(Layer* layer) {
    EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
    // The all-at-once listener has no swallow setting, so kSwallowTouches only matters in mode 1
    // (one-by-one).
    listener->onTouchesBegan = [layer](const std::vector<Touch*>& t, Event* e) { sendTouches(0, layer, t, e); };
    listener->onTouchesMoved = [layer](const std::vector<Touch*>& t, Event* e) { sendTouches(1, layer, t, e); };
    listener->onTouchesEnded = [layer](const std::vector<Touch*>& t, Event* e) { sendTouches(2, layer, t, e); };
    listener->onTouchesCancelled = [layer](const std::vector<Touch*>& t, Event* e) { sendTouches(3, layer, t, e); };
    return listener;
}

/// Writes an integer setting when it differs from the stored one (absent
/// reads 0); after a write, a layer with touch on gets its listener rebuilt
/// so the setting takes effect at once.
void applyTouchSetting(Layer* layer, __Dictionary* state, const char* key, int value) {
    // Example: with no priority stored, setting 0 returns at once, while setting 5 writes 5 and,
    // if touch is on, rebuilds the listener.
    if (integerEntry(state, key) == value) return;
    state->setObject(__Integer::create(value), key);
    if (boolEntry(state, kTouchEnabled)) {
        // The disable-then-enable order matters. The first call removes the old listener, and the
        // second builds a new one from the updated entries.
        installLayerTouchListener(layer, false);
        installLayerTouchListener(layer, true);
    }
}

/// Removes the listener stored under `key` from the layer's dispatcher; the
/// entry stays.
void removeStoredListener(Layer* layer, __Dictionary* state, const char* key) {
    EventDispatcher* dispatcher = layer->getEventDispatcher();
    auto* listener = listenerEntry<EventListener>(state, key);
    // Does nothing when the layer has no dispatcher or no listener is stored under the key.
    if (dispatcher && listener) dispatcher->removeEventListener(listener);
}

}  // namespace

void installLayerTouchListener(Layer* layer, bool enabled) {
    if (!layer) return;
    __Dictionary* state = stateOrCreate(layer);
    if (!state) return;
    // The flag is written before the dispatcher check, so isTouchEnabled reports the request even
    // when no listener could be added.
    state->setObject(__Bool::create(enabled), kTouchEnabled);

    auto* allAtOnce = listenerEntry<EventListener>(state, kTouchListenerAllAtOnce);
    auto* oneByOne = listenerEntry<EventListener>(state, kTouchListenerOneByOne);
    // Mode 0 selects all-at-once and any other value selects one-by-one.
    // registerScriptTouchHandler maps multi-touch to 0.
    int mode = integerEntry(state, kTouchMode);
    bool swallow = boolEntry(state, kSwallowTouches);
    int priority = integerEntry(state, kPriority);

    EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (!dispatcher) return;
    if (allAtOnce || oneByOne) {
        // The dispatcher holds its own reference while it removes them.
        dispatcher->removeEventListener(allAtOnce);
        dispatcher->removeEventListener(oneByOne);
        // The entries are removed as well as the listeners. A later rebuild or the state's
        // destructor then finds no old listener to remove again.
        state->removeObjectForKey(kTouchListenerAllAtOnce);
        state->removeObjectForKey(kTouchListenerOneByOne);
    }
    // Disabling stops here, after the old listeners are gone and before a new one is made.
    if (!enabled) return;

    EventListener* listener = nullptr;
    if (mode != 0) {
        listener = makeOneByOneListener(layer, swallow);
        state->setObject(listener, kTouchListenerOneByOne);
    } else {
        listener = makeAllAtOnceListener(layer);
        state->setObject(listener, kTouchListenerAllAtOnce);
    }
    // A nonzero priority adds a fixed-priority listener that belongs to no node, which is why the
    // state removes it when the layer goes. Priority 0 ties the listener to the layer's place in
    // the scene graph.
    if (priority != 0) {
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
    } else {
        dispatcher->addEventListenerWithSceneGraphPriority(listener, layer);
    }
}

}  // namespace engine

// Script functions ------------------------------------------------------

using engine::__Dictionary;
using engine::Layer;
using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

// Argument count without self at index 1.
int argumentCount(lua_State* L) { return lua_gettop(L) - 1; }

Layer* layerSelf(lua_State* L, const char* binding, Gone form) {
    return checkSelf<Layer>(L, "cc.Layer", binding, form);
}

// Each helper checks one argument's type and reports a mismatch through raiseTypeError. The number
// and boolean helpers then read the value with default 0 or false.
void checkFunction(lua_State* L, int index, const char* binding) {
    tolua_Error err;
    if (!toluafix_check_function(L, index, "LUA_FUNCTION", 0, &err)) raiseTypeError(L, binding, &err);
}

bool booleanArgument(lua_State* L, int index, const char* binding) {
    tolua_Error err;
    if (!tolua_isboolean(L, index, 0, &err)) raiseTypeError(L, binding, &err);
    return tolua_toboolean(L, index, 0) != 0;
}

double numberArgument(lua_State* L, int index, const char* binding) {
    tolua_Error err;
    if (!tolua_isnumber(L, index, 0, &err)) raiseTypeError(L, binding, &err);
    return tolua_tonumber(L, index, 0);
}

int tolua_engine_Layer_registerScriptTouchHandler(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_Layer_registerScriptTouchHandler";
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    // One to four arguments are accepted: the handler, isMultiTouches, priority and
    // swallowTouches. Missing ones default to false, 0 and true.
    if (argc < 1 || argc > 4) return raiseCount(L, "cc.Layer:registerScriptTouchHandler", argc, 1, Count::Manual);
    checkFunction(L, 2, binding);
    bool isMultiTouches = argc >= 2 ? booleanArgument(L, 3, binding) : false;
    int priority = argc >= 3 ? truncatedInt(numberArgument(L, 4, binding)) : 0;
    bool swallowTouches = argc >= 4 ? booleanArgument(L, 5, binding) : true;

    // The function reference is kept before the settings are applied and is stored under the
    // Touches kind at the end.
    int handler = toluafix_keep_function(L, 2, 0);
    if (__Dictionary* state = engine::stateOrCreate(self)) {
        // Example: registerScriptTouchHandler(f) stores mode 1 (one-by-one), priority 0 and
        // swallow 1. Each write rebuilds the listener only if touch is already on; registering
        // alone installs no listener.
        engine::applyTouchSetting(self, state, engine::kTouchMode, isMultiTouches ? 0 : 1);
        engine::applyTouchSetting(self, state, engine::kPriority, priority);
        engine::applyTouchSetting(self, state, engine::kSwallowTouches, swallowTouches ? 1 : 0);
    }
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, ScriptHandlerKind::Touches);
    return 0;
}

int tolua_engine_Layer_unregisterScriptTouchHandler(lua_State* L) {
    if (!L) return 0;
    Layer* self = layerSelf(L, "tolua_engine_Layer_unregisterScriptTouchHandler", Gone::Self);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.Layer:unregisterScriptTouchHandler", argc, 0, Count::Manual);
    // stateOf is used, not stateOrCreate, so unregistering never creates a state. The listener
    // entries stay in the dictionary.
    if (__Dictionary* state = engine::stateOf(self)) {
        engine::removeStoredListener(self, state, engine::kTouchListenerAllAtOnce);
        engine::removeStoredListener(self, state, engine::kTouchListenerOneByOne);
    }
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, ScriptHandlerKind::Touches);
    return 0;
}

// The keypad and accelerometer handlers share one shape.
int registerLayerHandler(lua_State* L, const char* binding, const char* scriptName, ScriptHandlerKind kind) {
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, scriptName, argc, 1, Count::Manual);
    checkFunction(L, 2, binding);
    int handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, kind);
    return 0;
}

int unregisterLayerHandler(lua_State* L, const char* binding, const char* scriptName, const char* listenerKey,
                           ScriptHandlerKind kind) {
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, scriptName, argc, 0, Count::Manual);
    // Removes the listener stored under listenerKey, if any, before dropping the script handler of
    // that kind.
    if (__Dictionary* state = engine::stateOf(self)) engine::removeStoredListener(self, state, listenerKey);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, kind);
    return 0;
}

int tolua_engine_Layer_registerScriptKeypadHandler(lua_State* L) {
    if (!L) return 0;
    return registerLayerHandler(L, "tolua_engine_Layer_registerScriptKeypadHandler",
                                "cc.Layer:registerScriptKeypadHandler", ScriptHandlerKind::Keypad);
}

int tolua_engine_Layer_unregisterScriptKeypadHandler(lua_State* L) {
    if (!L) return 0;
    return unregisterLayerHandler(L, "tolua_engine_Layer_unregisterScriptKeypadHandler",
                                  "cc.Layer:unregisterScriptKeypadHandler", engine::kKeyboardListener,
                                  ScriptHandlerKind::Keypad);
}

int tolua_engine_Layer_registerScriptAccelerateHandler(lua_State* L) {
    if (!L) return 0;
    return registerLayerHandler(L, "tolua_engine_Layer_registerScriptAccelerateHandler",
                                "cc.Layer:registerScriptAccelerateHandler", ScriptHandlerKind::Accelerometer);
}

int tolua_engine_Layer_unregisterScriptAccelerateHandler(lua_State* L) {
    if (!L) return 0;
    return unregisterLayerHandler(L, "tolua_engine_Layer_unregisterScriptAccelerateHandler",
                                  "cc.Layer:unregisterScriptAccelerateHandler", engine::kAccListener,
                                  ScriptHandlerKind::Accelerometer);
}

int lua_engine_Layer_setTouchEnabled(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_Layer_setTouchEnabled";
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Layer:setTouchEnabled", argc, 1, Count::Manual);
    bool enabled = booleanArgument(L, 2, binding);
    engine::installLayerTouchListener(self, enabled);
    return 0;
}

int lua_engine_Layer_setTouchMode(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_Layer_setTouchMode";
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Layer:setTouchMode", argc, 1, Count::Manual);
    int mode = truncatedInt(numberArgument(L, 2, binding));
    if (__Dictionary* state = engine::stateOrCreate(self)) {
        engine::applyTouchSetting(self, state, engine::kTouchMode, mode);
    }
    return 0;
}

int lua_engine_Layer_setSwallowsTouches(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_Layer_setSwallowsTouches";
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Layer:setSwallowsTouches", argc, 1, Count::Manual);
    bool swallow = booleanArgument(L, 2, binding);
    if (__Dictionary* state = engine::stateOrCreate(self)) {
        engine::applyTouchSetting(self, state, engine::kSwallowTouches, swallow ? 1 : 0);
    }
    return 0;
}

// The getters answer nothing at all while the layer has no state yet.
int pushStateEntry(lua_State* L, const char* binding, const char* scriptName, const char* key, bool asNumber) {
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, scriptName, argc, 0, Count::Manual);
    __Dictionary* state = engine::stateOf(self);
    if (!state) return 0;
    if (asNumber) {
        lua_pushnumber(L, engine::integerEntry(state, key));
    } else {
        lua_pushboolean(L, engine::boolEntry(state, key));
    }
    return 1;
}

int lua_engine_Layer_isTouchEnabled(lua_State* L) {
    if (!L) return 0;
    return pushStateEntry(L, "lua_engine_Layer_isTouchEnabled", "cc.Layer:isTouchEnabled", engine::kTouchEnabled,
                          false);
}

int lua_engine_Layer_getTouchMode(lua_State* L) {
    if (!L) return 0;
    return pushStateEntry(L, "lua_engine_Layer_getTouchMode", "cc.Layer:getTouchMode", engine::kTouchMode, true);
}

int lua_engine_Layer_isSwallowsTouches(lua_State* L) {
    if (!L) return 0;
    return pushStateEntry(L, "lua_engine_Layer_isSwallowsTouches", "cc.Layer:isSwallowsTouches",
                          engine::kSwallowTouches, false);
}

int lua_engine_Layer_isKeyboardEnabled(lua_State* L) {
    if (!L) return 0;
    return pushStateEntry(L, "lua_engine_Layer_isKeyboardEnabled", "cc.Layer:isKeyboardEnabled",
                          engine::kKeyboardEnabled, false);
}

int lua_engine_Layer_isAccelerometerEnabled(lua_State* L) {
    if (!L) return 0;
    return pushStateEntry(L, "lua_engine_Layer_isAccelerometerEnabled", "cc.Layer:isAccelerometerEnabled",
                          engine::kAccelerometerEnabled, false);
}

int lua_engine_Layer_setKeyboardEnabled(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_Layer_setKeyboardEnabled";
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Layer:setKeyboardEnabled", argc, 1, Count::Manual);
    bool enabled = booleanArgument(L, 2, binding);
    __Dictionary* state = engine::stateOrCreate(self);
    if (!state) return 0;
    // The flag is written first. Any earlier keyboard listener is removed even when re-enabling,
    // so two listeners never stack.
    state->setObject(engine::__Bool::create(enabled), engine::kKeyboardEnabled);
    engine::removeStoredListener(self, state, engine::kKeyboardListener);
    engine::EventDispatcher* dispatcher = self->getEventDispatcher();
    if (!enabled || !dispatcher) return 0;
    engine::EventListenerKeyboard* listener = engine::EventListenerKeyboard::create();
    // Key presses are ignored. Only releases reach the script, carrying the key code and the
    // layer.
    listener->onKeyPressed = [](engine::EventKeyboard::KeyCode, engine::Event*) {};
    listener->onKeyReleased = [self](engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
        engine::KeypadScriptEventData data(static_cast<int>(keyCode), self);
        engine::sendToScriptEngine(engine::kKeypadEvent, &data);
    };
    engine::log("come in the keyboardEnable");
    // Keyboard and accelerometer listeners always use the layer's scene-graph priority, unlike
    // touch, which may use a fixed priority.
    dispatcher->addEventListenerWithSceneGraphPriority(listener, self);
    state->setObject(listener, engine::kKeyboardListener);
    return 0;
}

int lua_engine_Layer_setAccelerometerEnabled(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_Layer_setAccelerometerEnabled";
    Layer* self = layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Layer:setAccelerometerEnabled", argc, 1, Count::Manual);
    bool enabled = booleanArgument(L, 2, binding);
    __Dictionary* state = engine::stateOrCreate(self);
    if (!state) return 0;
    state->setObject(engine::__Bool::create(enabled), engine::kAccelerometerEnabled);
    engine::removeStoredListener(self, state, engine::kAccListener);
    // Called on every change, before the dispatcher check. It toggles the device-wide
    // accelerometer, not a per-layer setting.
    engine::Device::setAccelerometerEnabled(enabled);
    engine::EventDispatcher* dispatcher = self->getEventDispatcher();
    if (!enabled || !dispatcher) return 0;
    engine::EventListenerAcceleration* listener =
        engine::EventListenerAcceleration::create([self](engine::Acceleration* acc, engine::Event*) {
            engine::BasicScriptEventData data(self, acc);
            engine::sendToScriptEngine(engine::kAccelerometerEvent, &data);
        });
    dispatcher->addEventListenerWithSceneGraphPriority(listener, self);
    state->setObject(listener, engine::kAccListener);
    return 0;
}

int lua_engine_Layer_setAccelerometerInterval(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_Layer_setAccelerometerInterval";
    // The layer is fetched only to check self; the interval itself is set for the whole device.
    layerSelf(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Layer:setAccelerometerInterval", argc, 1, Count::Manual);
    double interval = numberArgument(L, 2, binding);
    engine::Device::setAccelerometerInterval(static_cast<float>(interval));
    return 0;
}

// Methods added to cc.Layer through layerManualMethods. The null pair ends the array as luaL_Reg
// requires.
const luaL_Reg kLayerMethods[] = {
    {"registerScriptTouchHandler", tolua_engine_Layer_registerScriptTouchHandler},
    {"unregisterScriptTouchHandler", tolua_engine_Layer_unregisterScriptTouchHandler},
    {"registerScriptKeypadHandler", tolua_engine_Layer_registerScriptKeypadHandler},
    {"unregisterScriptKeypadHandler", tolua_engine_Layer_unregisterScriptKeypadHandler},
    {"registerScriptAccelerateHandler", tolua_engine_Layer_registerScriptAccelerateHandler},
    {"unregisterScriptAccelerateHandler", tolua_engine_Layer_unregisterScriptAccelerateHandler},
    {"setTouchEnabled", lua_engine_Layer_setTouchEnabled},
    {"isTouchEnabled", lua_engine_Layer_isTouchEnabled},
    {"setTouchMode", lua_engine_Layer_setTouchMode},
    {"getTouchMode", lua_engine_Layer_getTouchMode},
    {"setSwallowsTouches", lua_engine_Layer_setSwallowsTouches},
    {"isSwallowsTouches", lua_engine_Layer_isSwallowsTouches},
    {"setKeyboardEnabled", lua_engine_Layer_setKeyboardEnabled},
    {"isKeyboardEnabled", lua_engine_Layer_isKeyboardEnabled},
    {"setAccelerometerEnabled", lua_engine_Layer_setAccelerometerEnabled},
    {"isAccelerometerEnabled", lua_engine_Layer_isAccelerometerEnabled},
    {"setAccelerometerInterval", lua_engine_Layer_setAccelerometerInterval},
    {nullptr, nullptr},
};

}  // namespace

// Returns the namespace-scope table, which stays valid for as long as the program runs.
const luaL_Reg* corebind::layerManualMethods() { return kLayerMethods; }

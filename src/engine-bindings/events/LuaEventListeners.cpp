/*
 * Connects engine listener callbacks to Lua handlers. setScriptForwarder reads the listener's
 * runtime type and hands it to a per-class setter, which stores a lambda in the callback slot that
 * matches the handler kind. When the engine fires that slot, the lambda packs the callback's
 * arguments into a record, and forward wraps the record together with the listener for
 * LuaEngine::handleEvent, which receives the kind. Acceleration and custom listeners get their
 * forwarding callback at construction instead. For that, a shared cell learns the listener pointer
 * once the engine has returned it.
 */
#include "src/engine-bindings/events/LuaEventListeners.h"

#include <memory>
#include <vector>

#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/ScriptEventRecords.h"

namespace engine {
namespace {

using K = ScriptHandlerKind;

/// Hands the value record to the script engine under the listener and kind;
/// the handler's result (0 when there is none).
int forward(EventListener* listener, K kind, void* value) {
    // The data lives on this frame, so pointers to it and to the record stay valid only while
    // handleEvent runs.
    BasicScriptEventData data(listener, value);
    return LuaEngine::getInstance()->handleEvent(kind, &data);
}

bool setKeyboardForwarder(EventListenerKeyboard* listener, K kind) {
    // Captures the listener pointer and the kind by value; the key code is passed to the script as
    // an int.
    auto callback = [listener, kind](EventKeyboard::KeyCode keyCode, Event* event) {
        LuaEventKeyboardData record{static_cast<int>(keyCode), event};
        forward(listener, kind, &record);
    };
    // Only the pressed and released slots exist; any other kind returns false and leaves both
    // slots as they were. A second call replaces the earlier callback.
    if (kind == K::EventKeyboardPressed) {
        listener->onKeyPressed = callback;
    } else if (kind == K::EventKeyboardReleased) {
        listener->onKeyReleased = callback;
    } else {
        return false;
    }
    return true;
}

bool setTouchForwarder(EventListenerTouchOneByOne* listener, K kind) {
    // Serves moved, ended and cancelled; began has its own lambda, because its slot must return a
    // bool.
    auto callback = [listener, kind](Touch* touch, Event* event) {
        LuaEventTouchData record{touch, event};
        forward(listener, kind, &record);
    };
    switch (kind) {
        case K::EventTouchBegan:
            // A claim needs a non-zero result; an error or no result counts as false.
            listener->onTouchBegan = [listener](Touch* touch, Event* event) {
                LuaEventTouchData record{touch, event};
                // For example, a handler that returns 1 makes the slot return true, and one that
                // returns 0 makes it return false.
                return forward(listener, K::EventTouchBegan, &record) != 0;
            };
            return true;
        case K::EventTouchMoved:
            listener->onTouchMoved = callback;
            return true;
        case K::EventTouchEnded:
            listener->onTouchEnded = callback;
            return true;
        case K::EventTouchCancelled:
            listener->onTouchCancelled = callback;
            return true;
        default:
            return false;
    }
}

bool setTouchesForwarder(EventListenerTouchAllAtOnce* listener, K kind) {
    auto callback = [listener, kind](const std::vector<Touch*>& touches, Event* event) {
        // The record takes a pointer, so it is given a frame-local copy that lives until forward
        // returns; the engine's const vector is never handed out.
        std::vector<Touch*> copy(touches);
        LuaEventTouchesData record{&copy, event};
        forward(listener, kind, &record);
    };
    switch (kind) {
        case K::EventTouchesBegan:
            listener->onTouchesBegan = callback;
            return true;
        case K::EventTouchesMoved:
            listener->onTouchesMoved = callback;
            return true;
        case K::EventTouchesEnded:
            listener->onTouchesEnded = callback;
            return true;
        case K::EventTouchesCancelled:
            listener->onTouchesCancelled = callback;
            return true;
        default:
            return false;
    }
}

bool setMouseForwarder(EventListenerMouse* listener, K kind) {
    // A mouse event is the callback's only argument, so the record holds just the event.
    auto callback = [listener, kind](EventMouse* event) {
        LuaEventMouseData record{event};
        forward(listener, kind, &record);
    };
    switch (kind) {
        case K::EventMouseDown:
            listener->onMouseDown = callback;
            return true;
        case K::EventMouseUp:
            listener->onMouseUp = callback;
            return true;
        case K::EventMouseMove:
            listener->onMouseMove = callback;
            return true;
        case K::EventMouseScroll:
            listener->onMouseScroll = callback;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool setScriptForwarder(EventListener* listener, ScriptHandlerKind kind) {
    // A null listener changes nothing and answers false.
    if (!listener) return false;
    // The static_casts below depend on getType naming the listener's real class; acceleration,
    // custom and other types fall to default and answer false.
    switch (listener->getType()) {
        case EventListener::Type::KEYBOARD:
            return setKeyboardForwarder(static_cast<EventListenerKeyboard*>(listener), kind);
        case EventListener::Type::TOUCH_ONE_BY_ONE:
            return setTouchForwarder(static_cast<EventListenerTouchOneByOne*>(listener), kind);
        case EventListener::Type::TOUCH_ALL_AT_ONCE:
            return setTouchesForwarder(static_cast<EventListenerTouchAllAtOnce*>(listener), kind);
        case EventListener::Type::MOUSE:
            return setMouseForwarder(static_cast<EventListenerMouse*>(listener), kind);
        default:
            return false;
    }
}

// The engine takes the callback before the listener exists: the callback
// reads the listener from a cell that is filled right after.
EventListenerAcceleration* LuaEventListenerAcceleration::create() {
    // The cell is shared with the lambda, so it lives as long as the callback does; until the
    // assignment below it holds null.
    auto self = std::make_shared<EventListener*>(nullptr);
    EventListenerAcceleration* listener = EventListenerAcceleration::create([self](Acceleration* acc, Event* event) {
        LuaEventAccelerationData record{acc, event};
        // By the time the engine can fire the callback, *self already holds the listener.
        forward(*self, K::EventAcceleration, &record);
    });
    *self = listener;
    return listener;
}

EventListenerCustom* LuaEventListenerCustom::create(const std::string& eventName) {
    auto self = std::make_shared<EventListener*>(nullptr);
    EventListenerCustom* listener =
        EventListenerCustom::create(eventName, [self](EventCustom* event) { forward(*self, K::EventCustom, event); });
    *self = listener;
    return listener;
}

}  // namespace engine

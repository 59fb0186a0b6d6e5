/*
 * Builds the concrete listener kinds. Each create allocates an object and runs an init that sets
 * the type and listener id. For every kind but the touch kinds, init also sets an _onEvent lambda
 * that casts the generic Event to the kind's own event and forwards it to whichever user callbacks
 * are set. The object is then handed back autoreleased. checkAvailable reports whether the needed
 * callbacks are present. clone makes a fresh, unregistered listener with the same callbacks by
 * going through create again, so the copy's lambda is bound to the copy rather than to the
 * original.
 */
#include "engine/events/EventListener.h"

#include "engine/base/Log.h"

namespace engine {

// These ids are shared by every listener of a kind; custom listeners use their event name as the
// id instead.
const std::string EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";
const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";
const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";
const std::string EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";

namespace {
// On a failed init the object is deleted outright and nullptr is returned, since it was never put
// in the autorelease pool. Otherwise it is autoreleased, so a caller that keeps it must retain it.
template <class T>
T* autoreleased(T* listener, bool ok) {
    if (!ok) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}
}  // namespace

// Always returns true. A new listener starts unregistered and paused but enabled; the dispatcher,
// as a friend, changes these flags.
bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback) {
    _type = type;
    _listenerID = listenerID;
    _onEvent = callback;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

// Touch listeners are called by the dispatcher itself, not through _onEvent.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    return autoreleased(listener, listener->EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr));
}

// Only onTouchBegan is required, because its result decides whether the listener claims the touch;
// the move, end and cancel callbacks may stay empty.
bool EventListenerTouchOneByOne::checkAvailable() {
    if (!onTouchBegan) {
        log("EventListenerTouchOneByOne::checkAvailable() - a one-by-one touch listener needs onTouchBegan");
        return false;
    }
    return true;
}

// Copies the four callbacks and the swallow flag; claimed touches, priority, node and enabled
// state are not carried over.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_needSwallow = _needSwallow;
    return copy;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    return autoreleased(listener, listener->EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr));
}

bool EventListenerTouchAllAtOnce::checkAvailable() {
    // Any one of the four callbacks is enough.
    if (!onTouchesBegan && !onTouchesMoved && !onTouchesEnded && !onTouchesCancelled) {
        log("EventListenerTouchAllAtOnce::checkAvailable() - an all-at-once touch listener needs a callback");
        return false;
    }
    return true;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    auto* copy = create();
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    return autoreleased(listener, listener->init());
}

bool EventListenerKeyboard::init() {
    // The lambda captures this, which is why clone builds a new object instead of copying
    // _onEvent. A press goes to onKeyPressed and anything else to onKeyReleased; a missing
    // callback for that direction is skipped.
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        auto* keyboard = static_cast<EventKeyboard*>(event);
        if (keyboard->isPressed()) {
            if (onKeyPressed) onKeyPressed(keyboard->getKeyCode(), event);
        } else if (onKeyReleased) {
            onKeyReleased(keyboard->getKeyCode(), event);
        }
    });
}

bool EventListenerKeyboard::checkAvailable() {
    if (!onKeyPressed && !onKeyReleased) {
        log("EventListenerKeyboard::checkAvailable() - a keyboard listener needs a callback");
        return false;
    }
    return true;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* copy = create();
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    return autoreleased(listener, listener->init());
}

bool EventListenerMouse::init() {
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        auto* mouse = static_cast<EventMouse*>(event);
        // Each mouse event type reaches only its own callback; unset callbacks and other types are
        // ignored.
        switch (mouse->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                if (onMouseDown) onMouseDown(mouse);
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                if (onMouseUp) onMouseUp(mouse);
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                if (onMouseMove) onMouseMove(mouse);
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                if (onMouseScroll) onMouseScroll(mouse);
                break;
            default:
                break;
        }
    });
}

// Always available: a mouse listener with no callbacks is accepted and does nothing.
bool EventListenerMouse::checkAvailable() { return true; }

EventListenerMouse* EventListenerMouse::clone() {
    auto* copy = create();
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

EventListenerAcceleration* EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback) {
    auto* listener = new EventListenerAcceleration();
    return autoreleased(listener, listener->init(callback));
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback) {
    onAccelerationEvent = callback;
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        // The callback receives a pointer to this local copy, so changes it makes do not reach the
        // event, and the pointer dangles once the lambda returns.
        Acceleration acc = accEvent->getAcceleration();
        if (onAccelerationEvent) onAccelerationEvent(&acc, event);
    });
}

bool EventListenerAcceleration::checkAvailable() {
    if (!onAccelerationEvent) {
        log("EventListenerAcceleration::checkAvailable() - an acceleration listener needs a callback");
        return false;
    }
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() { return create(onAccelerationEvent); }

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* listener = new EventListenerCustom();
    return autoreleased(listener, listener->init(eventName, callback));
}

bool EventListenerCustom::init(const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    _onCustomEvent = callback;
    // The event name becomes the listener id, which is how a custom listener is tied to one event
    // name.
    return EventListener::init(Type::CUSTOM, eventName, [this](Event* event) {
        if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
    });
}

// Available exactly when a non-empty callback was given to create.
bool EventListenerCustom::checkAvailable() { return static_cast<bool>(_onCustomEvent); }

// Reuses the listener id as the event name, the same string init stored.
EventListenerCustom* EventListenerCustom::clone() { return create(getListenerID(), _onCustomEvent); }

}  // namespace engine

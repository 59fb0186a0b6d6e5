#pragma once
// Listeners that the dispatcher calls. Each kind listens under one listener
// id: the touch, keyboard, mouse and acceleration kinds under fixed ids, a
// custom listener under its event name. A listener is either attached to a
// node (scene-graph priority: called while the node runs, front-most first)
// or has a fixed priority (negative before the scene graph, positive after).
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { UNKNOWN, TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, MOUSE, ACCELERATION, FOCUS, GAME_CONTROLLER, CUSTOM };
    using ListenerID = std::string;

    /// True when the callbacks the kind needs are set; the dispatcher refuses
    /// a listener that is not available.
    virtual bool checkAvailable() = 0;
    virtual EventListener* clone() = 0;

    /// A disabled listener stays registered but is not called.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _isRegistered; }
    int getFixedPriority() const { return _fixedPriority; }
    Node* getAssociatedNode() const { return _node; }
    bool isPaused() const { return _paused; }

protected:
    EventListener() = default;
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> _onEvent;

private:
    friend class EventDispatcher;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;  // "__cc_touch_one_by_one"

    static EventListenerTouchOneByOne* create();
    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    /// A claimed touch (began returned true) is not offered to the
    /// listeners after this one.
    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;  // "__cc_touch_all_at_once"

    static EventListenerTouchAllAtOnce* create();
    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;  // "__cc_keyboard"

    static EventListenerKeyboard* create();
    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    bool init();
};

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;  // "__cc_mouse"

    static EventListenerMouse* create();
    bool checkAvailable() override;
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

private:
    bool init();
};

class EventListenerAcceleration : public EventListener {
public:
    static const std::string LISTENER_ID;  // "__cc_acceleration"

    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);
    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

private:
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
    std::function<void(Acceleration*, Event*)> onAccelerationEvent;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);
    bool checkAvailable() override;
    EventListenerCustom* clone() override;

private:
    bool init(const std::string& eventName, const std::function<void(EventCustom*)>& callback);
    std::function<void(EventCustom*)> _onCustomEvent;
};

}  // namespace engine

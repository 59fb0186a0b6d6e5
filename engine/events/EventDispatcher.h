#pragma once
// Delivers events to listeners in priority order: fixed priorities below 0
// (lowest first), then the listeners attached to nodes (front-most node
// first: higher global z order, then later in drawing order), then fixed
// priorities above 0. Listeners may be added or removed while an event is
// being delivered: additions take part from the next event, removals stop
// the listener at once and release it when the delivery ends.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    /// Attaches the listener to `node`: called only while the node runs.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// `fixedPriority` must not be 0 (0 belongs to the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    /// A custom listener at fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    /// Changes a fixed priority (not of a scene-graph listener).
    void setPriority(EventListener* listener, int fixedPriority);
    /// A disabled dispatcher delivers nothing.
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

private:
    bool addListener(EventListener* listener);
    /// The registered listeners of an id, in delivery order.
    std::vector<EventListener*> sortedListeners(const EventListener::ListenerID& listenerID);
    void dispatchTouchEvent(EventTouch* event);
    void removeListenersIf(const std::function<bool(EventListener*)>& predicate);
    void forTargets(Node* target, bool recursive, const std::function<void(EventListener*)>& apply);
    /// After the outermost delivery: drops removed listeners, adds waiting ones.
    void updateListeners();

    std::map<EventListener::ListenerID, std::vector<EventListener*>> _listeners;  // retained
    std::vector<EventListener*> _toAddedListeners;                                  // retained
    int _inDispatch = 0;
    bool _isEnabled = true;
};

}  // namespace engine

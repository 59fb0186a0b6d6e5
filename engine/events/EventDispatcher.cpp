/*
 * Keeps registered listeners in lists keyed by listener ID and delivers each event in priority
 * order: negative fixed priorities, then scene-graph listeners front-most first, then positive
 * fixed priorities. A depth counter tracks nested dispatches. While it is above zero, new
 * listeners wait in a pending list and removed ones are only flagged, so the lists never change
 * under a running dispatch. When the outermost dispatch returns, updateListeners drops the flagged
 * listeners and moves the pending ones in. Touch events follow their own path, with claims held by
 * each listener and swallowing.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Custom events use their own name as the ID, so a custom listener only hears events with that
// name; types without a case get a default-constructed ID.
EventListener::ListenerID listenerIdOf(Event* event) {
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::MOUSE:
            return EventListenerMouse::LISTENER_ID;
        case Event::Type::ACCELERATION:
            return EventListenerAcceleration::LISTENER_ID;
        case Event::Type::FOCUS:
            return EventFocus::kListenerID;
        case Event::Type::CUSTOM:
            return static_cast<EventCustom*>(event)->getEventName();
        default:
            return EventListener::ListenerID();
    }
}

// Drawing order of the running scene: children below z 0, the node, the
// other children; then grouped by global z order (stable).
void visitInDrawOrder(Node* node, std::map<float, std::vector<Node*>>& byGlobalZ) {
    const auto& children = node->getChildren();
    // i carries over between the two loops: the first loop stops at the first child with local z 0
    // or more, which is only correct if the children are kept ordered by local z.
    ssize_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) visitInDrawOrder(children.at(i), byGlobalZ);
    // The map is ordered by key, so lower global z comes first, and within one key the nodes keep
    // their draw order.
    byGlobalZ[node->getGlobalZOrder()].push_back(node);
    for (; i < children.size(); ++i) visitInDrawOrder(children.at(i), byGlobalZ);
}

bool isDeliverable(EventListener* listener) {
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    for (auto& entry : _listeners) {
        for (EventListener* listener : entry.second) {
            // The flag is cleared before release so that a listener which outlives the dispatcher
            // no longer reads as registered.
            listener->_isRegistered = false;
            listener->release();
        }
    }
    _listeners.clear();
    for (EventListener* listener : _toAddedListeners) listener->release();
    _toAddedListeners.clear();
}

bool EventDispatcher::addListener(EventListener* listener) {
    if (!listener) {
        log("EventDispatcher::addEventListener() - the listener should not be null");
        return false;
    }
    if (!listener->checkAvailable()) return false;
    if (listener->isRegistered()) {
        log("EventDispatcher::addEventListener() - the listener has been added already");
        return false;
    }
    // This retain is matched by the release in removeListenersIf, updateListeners or the
    // destructor.
    listener->retain();
    listener->_isRegistered = true;
    // Inside a dispatch the listener waits in the pending list, so even nested dispatches do not
    // reach it until the outermost one ends.
    if (_inDispatch > 0) {
        _toAddedListeners.push_back(listener);
    } else {
        _listeners[listener->getListenerID()].push_back(listener);
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        log("EventDispatcher::addEventListenerWithSceneGraphPriority() - the node should not be null");
        return;
    }
    // These cases go to addListener only for its log message and false result; the node, priority
    // and pause state are left untouched.
    if (!listener || listener->isRegistered() || !listener->checkAvailable()) {
        addListener(listener);  // logs why
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A listener whose node is not running yet starts paused; resumeEventListenersForTarget clears
    // the flag.
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // Zero is refused here and in setPriority because 0 is the value scene-graph listeners are
    // given.
    if (fixedPriority == 0) {
        log("EventDispatcher::addEventListenerWithFixedPriority() - 0 is kept for scene-graph listeners");
        return;
    }
    if (!listener || listener->isRegistered() || !listener->checkAvailable()) {
        addListener(listener);
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 puts the listener in the positive band, after every scene-graph listener; the
    // stable sort keeps registration order among listeners with equal priority.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeListenersIf(const std::function<bool(EventListener*)>& predicate) {
    // Pending listeners were never put into the dispatched lists, so they are dropped and released
    // at once, even during a dispatch.
    for (auto it = _toAddedListeners.begin(); it != _toAddedListeners.end();) {
        EventListener* listener = *it;
        if (predicate(listener)) {
            listener->_isRegistered = false;
            it = _toAddedListeners.erase(it);
            listener->release();
        } else {
            ++it;
        }
    }
    for (auto& entry : _listeners) {
        auto& list = entry.second;
        for (auto it = list.begin(); it != list.end();) {
            EventListener* listener = *it;
            // Entries that are already unregistered are skipped, so the predicate never sees them
            // and none is released twice.
            if (listener->isRegistered() && predicate(listener)) {
                listener->_isRegistered = false;
                listener->_node = nullptr;
                // Outside a dispatch the entry is erased now; inside one it stays, flagged, until
                // updateListeners runs.
                if (_inDispatch == 0) {
                    it = list.erase(it);
                    listener->release();
                    continue;
                }
            }
            ++it;
        }
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    removeListenersIf([listener](EventListener* l) { return l == listener; });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType) {
    removeListenersIf([listenerType](EventListener* l) { return l->getType() == listenerType; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    removeListenersIf([&customEventName](EventListener* l) {
        return l->getType() == EventListener::Type::CUSTOM && l->getListenerID() == customEventName;
    });
}

void EventDispatcher::removeAllEventListeners() {
    removeListenersIf([](EventListener*) { return true; });
}

void EventDispatcher::forTargets(Node* target, bool recursive, const std::function<void(EventListener*)>& apply) {
    if (!target) return;
    auto visit = [&](EventListener* listener) {
        if (listener->_node == target) apply(listener);
    };
    // Copies: `apply` may remove.
    std::vector<EventListener*> all(_toAddedListeners);
    for (auto& entry : _listeners) all.insert(all.end(), entry.second.begin(), entry.second.end());
    // Every listener, whether pending or listed, is checked against this node; when recursive is
    // set, the whole scan repeats for each descendant.
    for (EventListener* listener : all) visit(listener);
    if (recursive) {
        for (Node* child : target->getChildren()) forTargets(child, true, apply);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    std::vector<EventListener*> found;
    forTargets(target, recursive, [&found](EventListener* l) { found.push_back(l); });
    if (found.empty()) return;
    removeListenersIf([&found](EventListener* l) { return std::find(found.begin(), found.end(), l) != found.end(); });
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    // Pausing only sets a flag: paused listeners stay in their lists, and isDeliverable skips
    // them.
    forTargets(target, recursive, [](EventListener* l) { l->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [](EventListener* l) { l->_paused = false; });
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Scene-graph listeners are ordered by the node tree instead. Nothing is re-sorted here;
    // sortedListeners sorts again on each dispatch, so the new priority applies from the next one.
    if (!listener || listener->_node || fixedPriority == 0) return;
    listener->_fixedPriority = fixedPriority;
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const {
    auto it = _listeners.find(listenerID);
    if (it != _listeners.end()) {
        for (EventListener* listener : it->second)
            if (listener->isRegistered()) return true;
    }
    for (EventListener* listener : _toAddedListeners)
        if (listener->getListenerID() == listenerID) return true;
    return false;
}

std::vector<EventListener*> EventDispatcher::sortedListeners(const EventListener::ListenerID& listenerID) {
    std::vector<EventListener*> result;
    auto it = _listeners.find(listenerID);
    if (it == _listeners.end()) return result;
    for (EventListener* listener : it->second)
        if (listener->isRegistered()) result.push_back(listener);
    if (result.empty()) return result;

    std::unordered_map<Node*, int> nodePriority;
    // The scene is walked only when some listener is bound to a node; an ID that has only
    // fixed-priority listeners skips the tree walk.
    bool needsOrder = std::any_of(result.begin(), result.end(), [](EventListener* l) { return l->_node != nullptr; });
    if (needsOrder) {
        // The notification node draws after the scene, so it is in front.
        Scene* scene = Director::getInstance()->getRunningScene();
        Node* notification = Director::getInstance()->getNotificationNode();
        if (scene || notification) {
            std::map<float, std::vector<Node*>> byGlobalZ;
            if (scene) visitInDrawOrder(scene, byGlobalZ);
            if (notification) visitInDrawOrder(notification, byGlobalZ);
            int index = 0;
            // Ranks start at 1 in draw order. Example: a child A at local z -1, the scene S and a
            // child B at local z 1, all at global z 0, rank as A 1, S 2 and B 3, so B's listener
            // runs first. A node outside both trees reads rank 0 from operator[] and comes last.
            for (auto& group : byGlobalZ)
                for (Node* node : group.second) nodePriority[node] = ++index;
        }
    }
    // Negative fixed, scene graph (front-most first), positive fixed.
    auto band = [](EventListener* l) { return l->_node ? 1 : (l->_fixedPriority < 0 ? 0 : 2); };
    // Example: priorities -5, a node listener and 3 fall into bands 0, 1 and 2; within band 0 or
    // band 2 the lower priority goes first, so -10 runs before -5.
    std::stable_sort(result.begin(), result.end(), [&](EventListener* a, EventListener* b) {
        int bandA = band(a), bandB = band(b);
        if (bandA != bandB) return bandA < bandB;
        if (bandA == 1) return nodePriority[a->_node] > nodePriority[b->_node];
        return a->_fixedPriority < b->_fixedPriority;
    });
    return result;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_isEnabled || !event) return;
    // A depth counter rather than a flag, because a listener can dispatch another event, and only
    // the outermost return may rewrite the lists.
    ++_inDispatch;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        for (EventListener* listener : sortedListeners(listenerIdOf(event))) {
            // Each listener's flags are read at call time, so a listener paused or removed by an
            // earlier one in this loop is skipped.
            if (!isDeliverable(listener) || !listener->_onEvent) continue;
            event->_currentTarget = listener->_node;
            listener->_onEvent(event);
            if (event->isStopped()) break;
        }
    }
    event->_currentTarget = nullptr;
    --_inDispatch;
    if (_inDispatch == 0) updateListeners();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    // The event lives on this stack frame, so listeners must not keep its pointer after the call.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    std::vector<EventListener*> oneByOne = sortedListeners(EventListenerTouchOneByOne::LISTENER_ID);
    std::vector<EventListener*> allAtOnce = sortedListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (oneByOne.empty() && allAtOnce.empty()) return;

    // Copied because the all-at-once listeners receive remainingTouches, which shrinks as
    // one-by-one listeners swallow touches.
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> remainingTouches = originalTouches;
    const EventTouch::EventCode code = event->getEventCode();

    // Each touch walks the one-by-one listeners in priority order; BEGAN asks each listener to
    // claim it, and later phases go only to the listeners that claimed it.
    for (Touch* touch : originalTouches) {
        for (EventListener* base : oneByOne) {
            if (!isDeliverable(base)) continue;
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            event->_currentTarget = listener->_node;
            bool isClaimed = false;
            auto& claimed = listener->_claimedTouches;
            auto found = std::find(claimed.begin(), claimed.end(), touch);
            if (code == EventTouch::EventCode::BEGAN) {
                if (listener->onTouchBegan) {
                    isClaimed = listener->onTouchBegan(touch, event);
                    if (isClaimed && listener->isRegistered()) claimed.push_back(touch);
                }
            } else if (found != claimed.end()) {
                isClaimed = true;
                if (code == EventTouch::EventCode::MOVED) {
                    if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                } else {
                    claimed.erase(found);
                    if (code == EventTouch::EventCode::ENDED) {
                        if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                    } else if (listener->onTouchCancelled) {
                        listener->onTouchCancelled(touch, event);
                    }
                }
            }
            // A stopped event ends the whole touch dispatch, skipping the remaining touches and
            // every all-at-once listener.
            if (event->isStopped()) return;
            // A swallowing listener that holds the touch takes it away from the later one-by-one
            // listeners and from the all-at-once ones.
            if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) {
                remainingTouches.erase(std::remove(remainingTouches.begin(), remainingTouches.end(), touch),
                                       remainingTouches.end());
                break;
            }
        }
    }

    if (remainingTouches.empty()) return;
    for (EventListener* base : allAtOnce) {
        if (!isDeliverable(base)) continue;
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
        event->_currentTarget = listener->_node;
        switch (code) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan) listener->onTouchesBegan(remainingTouches, event);
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved) listener->onTouchesMoved(remainingTouches, event);
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded) listener->onTouchesEnded(remainingTouches, event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled) listener->onTouchesCancelled(remainingTouches, event);
                break;
        }
        if (event->isStopped()) return;
    }
}

void EventDispatcher::updateListeners() {
    // Unregistered listeners are erased and released, and an ID whose list becomes empty is
    // dropped from the map.
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        auto& list = it->second;
        for (auto l = list.begin(); l != list.end();) {
            if (!(*l)->isRegistered()) {
                EventListener* listener = *l;
                l = list.erase(l);
                listener->release();
            } else {
                ++l;
            }
        }
        it = list.empty() ? _listeners.erase(it) : std::next(it);
    }
    std::vector<EventListener*> waiting;
    // The pending list is swapped out first, then appended after the existing entries of each ID,
    // so at equal priority these listeners run after the older ones.
    waiting.swap(_toAddedListeners);
    for (EventListener* listener : waiting) _listeners[listener->getListenerID()].push_back(listener);
}

}  // namespace engine

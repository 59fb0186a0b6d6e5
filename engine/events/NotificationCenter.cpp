/*
 * Holds script observers in a plain vector in registration order, on a singleton created on first
 * use and never freed.
 */
#include "engine/events/NotificationCenter.h"

namespace engine {

__NotificationCenter* __NotificationCenter::getInstance() {
    static __NotificationCenter* center = new __NotificationCenter();
    return center;
}

void __NotificationCenter::registerScriptObserver(Ref* target, int handler, const std::string& name) {
    // Duplicates are found by target and name alone, so a different handler for the same pair is
    // also ignored.
    for (const Observer& observer : _observers)
        if (observer.target == target && observer.name == name) return;
    _observers.push_back(Observer{target, handler, name});
}

void __NotificationCenter::unregisterScriptObserver(Ref* target, const std::string& name) {
    for (auto it = _observers.begin(); it != _observers.end(); ++it) {
        if (it->target == target && it->name == name) {
            _observers.erase(it);
            return;
        }
    }
}

int __NotificationCenter::getObserverHandlerByName(const std::string& name) const {
    for (const Observer& observer : _observers)
        if (observer.name == name && observer.handler != 0) return observer.handler;
    return 0;
}

}  // namespace engine

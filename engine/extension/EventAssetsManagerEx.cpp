/*
 * Carries an assets manager's reports as custom events and builds a listener for one manager. The
 * listener subscribes under the manager's own event name and hands each event, cast back to its
 * type, to a stored callback. It is usable only with both a manager and a callback, and a clone
 * shares both.
 */
#include "engine/extension/EventAssetsManagerEx.h"

#include "engine/extension/AssetsManagerEx.h"

namespace engine {
namespace extension {

EventAssetsManagerEx::EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code,
                                           float percent, float percentByFile, const std::string& assetId,
                                           const std::string& message, int curleCode, int curlmCode)
    : EventCustom(eventName),
      _manager(manager),
      _code(code),
      _percent(percent),
      _percentByFile(percentByFile),
      _assetId(assetId),
      _message(message),
      _curleCode(curleCode),
      _curlmCode(curlmCode) {}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(
    AssetsManagerEx* manager, const std::function<void(EventAssetsManagerEx*)>& callback) {
    auto* listener = new EventListenerAssetsManagerEx();
    listener->init(manager, callback);
    listener->autorelease();
    return listener;
}

bool EventListenerAssetsManagerEx::init(AssetsManagerEx* manager,
                                        const std::function<void(EventAssetsManagerEx*)>& callback) {
    _manager = manager;
    _onAssetsManagerExEvent = callback;
    // A null manager gives an empty event name. The cast assumes that only EventAssetsManagerEx
    // events are dispatched under the manager's name.
    return EventListener::init(Type::CUSTOM, manager ? manager->getEventName() : std::string(), [this](Event* event) {
        if (_onAssetsManagerExEvent) _onAssetsManagerExEvent(static_cast<EventAssetsManagerEx*>(event));
    });
}

// Without a manager or a callback the dispatcher is told the listener cannot be used.
bool EventListenerAssetsManagerEx::checkAvailable() { return _manager != nullptr && _onAssetsManagerExEvent != nullptr; }

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone() {
    // The clone is a new listener with the same manager and the same callback.
    return create(_manager, _onAssetsManagerExEvent);
}

}  // namespace extension
}  // namespace engine

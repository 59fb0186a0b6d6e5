/*
 * Keeps one replaceable dispatcher in a function-local static; dispatchAppEvent uses it when it is
 * set, else the director's.
 */
#include "src/app-shell/AppEvent.h"

#include <utility>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {
AppEventDispatcher& currentDispatcher() {
    static AppEventDispatcher dispatcher;
    return dispatcher;
}
}  // namespace

AppEventDispatcher setAppEventDispatcher(AppEventDispatcher dispatcher) {
    // The previous dispatcher is handed back so that a caller can restore it later.
    AppEventDispatcher previous = std::move(currentDispatcher());
    currentDispatcher() = std::move(dispatcher);
    return previous;
}

void dispatchAppEvent(AppEvent& event) {
    if (currentDispatcher()) {
        currentDispatcher()(event);
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

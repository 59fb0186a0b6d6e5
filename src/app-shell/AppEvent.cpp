#include "src/app-shell/AppEvent.h"

#include <utility>

namespace {
AppEventDispatcher& currentDispatcher() {
    static AppEventDispatcher dispatcher;
    return dispatcher;
}
}  // namespace

AppEventDispatcher setAppEventDispatcher(AppEventDispatcher dispatcher) {
    AppEventDispatcher previous = std::move(currentDispatcher());
    currentDispatcher() = std::move(dispatcher);
    return previous;
}

void dispatchAppEvent(AppEvent& event) {
    if (currentDispatcher()) currentDispatcher()(event);
}

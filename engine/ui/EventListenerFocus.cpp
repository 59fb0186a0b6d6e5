#include "engine/ui/EventListenerFocus.h"

namespace engine {

const std::string EventListenerFocus::LISTENER_ID = "__cc_focus_event";

EventListenerFocus* EventListenerFocus::create() {
    auto* listener = new EventListenerFocus();
    listener->init();
    listener->autorelease();
    return listener;
}

bool EventListenerFocus::init() {
    return EventListener::init(Type::FOCUS, LISTENER_ID, [](Event*) {});
}

bool EventListenerFocus::checkAvailable() { return onFocusChanged != nullptr; }

EventListenerFocus* EventListenerFocus::clone() {
    auto* copy = create();
    copy->onFocusChanged = onFocusChanged;
    return copy;
}

void EventListenerFocus::notifyFocusChanged(ui::Widget* lost, ui::Widget* gained) {
    auto callback = onFocusChanged;
    if (callback) callback(lost, gained);
}

}  // namespace engine

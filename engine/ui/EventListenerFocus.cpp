/*
 * Wraps a std::function in a focus event listener: the callback given to the dispatcher casts the
 * event to EventFocus and passes on the widget that lost the focus and the one that gained it.
 */
#include "engine/ui/EventListenerFocus.h"

namespace engine {

const std::string EventListenerFocus::LISTENER_ID = EventFocus::kListenerID;

EventListenerFocus* EventListenerFocus::create() {
    auto* listener = new EventListenerFocus();
    listener->init();
    listener->autorelease();
    return listener;
}

bool EventListenerFocus::init() {
    return EventListener::init(Type::FOCUS, LISTENER_ID, [this](Event* event) {
        auto* focus = static_cast<EventFocus*>(event);
        notifyFocusChanged(focus->getWidgetLoseFocus(), focus->getWidgetGetFocus());
    });
}

// A listener with no callback is not available.
bool EventListenerFocus::checkAvailable() { return onFocusChanged != nullptr; }

EventListenerFocus* EventListenerFocus::clone() {
    auto* copy = create();
    copy->onFocusChanged = onFocusChanged;
    return copy;
}

void EventListenerFocus::notifyFocusChanged(ui::Widget* lost, ui::Widget* gained) {
    // Calls a copy, so the call goes ahead even if the callback replaces onFocusChanged.
    auto callback = onFocusChanged;
    if (callback) callback(lost, gained);
}

}  // namespace engine

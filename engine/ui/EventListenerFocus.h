#pragma once
// The listener of focus changes between ui widgets: a press on a widget
// gives it the focus (Widget::requestFocus), and every focus listener hears
// (widget that lost the focus, widget that gained it).
#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

namespace ui {
class Widget;
}

class EventListenerFocus : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerFocus* create();
    bool checkAvailable() override;
    EventListenerFocus* clone() override;

    /// (widget that lost the focus, widget that gained it).
    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

    /// The focus moved: calls onFocusChanged (the dispatcher calls this).
    void notifyFocusChanged(ui::Widget* lost, ui::Widget* gained);

private:
    bool init();
};

}  // namespace engine

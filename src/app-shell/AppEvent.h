#pragma once
// Events the shell raises for the scripts: an engine custom event with a name
// ("APP.EVENT" for menu choices, "APP.EVENT.DROP" for dropped files), a type
// and a data text. A menu choice carries the chosen menu item as the event's
// user data.
//
// Events go through the director's event dispatcher, where the shell's own
// listeners and the scripts' listeners receive them by name, unless another
// dispatcher is installed with setAppEventDispatcher.
#include <functional>
#include <string>

#include "engine/events/Event.h"

class AppEvent : public engine::EventCustom {
public:
    static constexpr int kTypeMenuClicked = 1;
    static constexpr int kTypeFileDropped = 2;

    AppEvent(const std::string& eventName, int type) : engine::EventCustom(eventName), _type(type) {}
    ~AppEvent() override = default;

    int getEventType() const { return _type; }
    void setEventType(int type) { _type = type; }
    const std::string& getDataString() const { return _dataString; }
    void setDataString(const std::string& data) { _dataString = data; }

private:
    std::string _dataString;
    int _type;
};

using AppEventDispatcher = std::function<void(AppEvent& event)>;

/// Replaces the dispatcher (empty: the director's); returns the previous one.
AppEventDispatcher setAppEventDispatcher(AppEventDispatcher dispatcher);
/// Hands the event to the installed dispatcher, else to the director's event
/// dispatcher (engine thread).
void dispatchAppEvent(AppEvent& event);

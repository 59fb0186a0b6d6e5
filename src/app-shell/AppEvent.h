#pragma once
// Events the shell raises for the scripts: a custom engine event with a name
// ("APP.EVENT" for menu choices, "APP.EVENT.DROP" for dropped files), a type
// and a data text.
//
// The engine has no event dispatcher yet: events go to the dispatcher
// installed with setAppEventDispatcher (none: they are dropped).
#include <functional>
#include <string>

class AppEvent {
public:
    AppEvent(const std::string& eventName, int type) : _eventName(eventName), _type(type) {}

    const std::string& getEventName() const { return _eventName; }
    int getEventType() const { return _type; }
    void setEventType(int type) { _type = type; }
    const std::string& getDataString() const { return _dataString; }
    void setDataString(const std::string& data) { _dataString = data; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

private:
    std::string _eventName;
    int _type;
    std::string _dataString;
    void* _userData = nullptr;
};

using AppEventDispatcher = std::function<void(AppEvent& event)>;

/// Replaces the dispatcher; returns the previous one.
AppEventDispatcher setAppEventDispatcher(AppEventDispatcher dispatcher);
/// Hands the event to the installed dispatcher (engine thread).
void dispatchAppEvent(AppEvent& event);

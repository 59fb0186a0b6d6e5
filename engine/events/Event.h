/*
 * Defines the event objects handed to listeners: a base Event with a type, a stop flag and the
 * node of the listener being called, plus one subclass for each kind that carries its data. The
 * dispatcher, as a friend, sets the current target before each listener and reads the stop flag
 * after it. Touch, focus and custom events hold raw pointers that they neither retain nor free.
 * Mouse events fall back to their own location for the previous and start positions until the view
 * sets them.
 */
#pragma once
// The events the dispatcher delivers: touches, keys, mouse, acceleration,
// focus changes and custom events by name. An event lives for one dispatch;
// a listener can stop it from reaching the listeners after it.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Touch.h"

namespace engine {

// Forward declarations only: events store pointers to nodes and widgets and never call into them.
class Node;
namespace ui {
class Widget;
}

// Derives from Ref so events share the engine's reference counting; the constructor is protected,
// so only subclasses can be created.
class Event : public Ref {
public:
    // The dispatcher's type switch gives GAME_CONTROLLER and TOUCH no listener ID of their own;
    // touches go to the two touch listener kinds instead.
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, MOUSE, FOCUS, GAME_CONTROLLER, CUSTOM };

    Type getType() const { return _type; }
    void stopPropagation() { _isStopped = true; }
    // The dispatcher checks this after every listener call and ends its loop when it is true.
    bool isStopped() const { return _isStopped; }
    /// The node of the scene-graph listener being called (null for a
    /// fixed-priority listener).
    Node* getCurrentTarget() const { return _currentTarget; }

protected:
    explicit Event(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    // Set by stopPropagation and never cleared, so a stopped event stays stopped for the rest of
    // the dispatch.
    bool _isStopped = false;
    // Written only by EventDispatcher, which is a friend, just before each listener call, and
    // reset to null when the dispatch ends.
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    // Copies the pointers only; the touches themselves are neither retained nor owned.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    // The engine's key codes; the numbers are fixed (scripts see them).
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_SYSREQ = 4,
        KEY_BREAK = 5,
        KEY_ESCAPE = 6,
        // Some names are aliases that share a number: KEY_BACK is KEY_ESCAPE (6), and the plain
        // shift, ctrl and alt are their left forms, so a switch may list only one name from each
        // pair.
        KEY_BACK = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_BACK_TAB = 9,
        KEY_RETURN = 10,
        KEY_CAPS_LOCK = 11,
        KEY_SHIFT = 12,
        KEY_LEFT_SHIFT = 12,
        KEY_RIGHT_SHIFT = 13,
        KEY_CTRL = 14,
        KEY_LEFT_CTRL = 14,
        KEY_RIGHT_CTRL = 15,
        KEY_ALT = 16,
        KEY_LEFT_ALT = 16,
        KEY_RIGHT_ALT = 17,
        KEY_MENU = 18,
        KEY_HYPER = 19,
        KEY_INSERT = 20,
        KEY_HOME = 21,
        KEY_PG_UP = 22,
        KEY_DELETE = 23,
        KEY_END = 24,
        KEY_PG_DOWN = 25,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_NUM_LOCK = 30,
        KEY_KP_PLUS = 31,
        KEY_KP_MINUS = 32,
        KEY_KP_MULTIPLY = 33,
        KEY_KP_DIVIDE = 34,
        KEY_KP_ENTER = 35,
        KEY_KP_HOME = 36,
        KEY_KP_UP = 37,
        KEY_KP_PG_UP = 38,
        KEY_KP_LEFT = 39,
        KEY_KP_FIVE = 40,
        KEY_KP_RIGHT = 41,
        KEY_KP_END = 42,
        KEY_KP_DOWN = 43,
        KEY_KP_PG_DOWN = 44,
        KEY_KP_INSERT = 45,
        KEY_KP_DELETE = 46,
        KEY_F1 = 47,
        KEY_F2 = 48,
        KEY_F3 = 49,
        KEY_F4 = 50,
        KEY_F5 = 51,
        KEY_F6 = 52,
        KEY_F7 = 53,
        KEY_F8 = 54,
        KEY_F9 = 55,
        KEY_F10 = 56,
        KEY_F11 = 57,
        KEY_F12 = 58,
        KEY_SPACE = 59,
        KEY_EXCLAM = 60,
        KEY_QUOTE = 61,
        KEY_NUMBER = 62,
        KEY_DOLLAR = 63,
        KEY_PERCENT = 64,
        KEY_CIRCUMFLEX = 65,
        KEY_AMPERSAND = 66,
        KEY_APOSTROPHE = 67,
        KEY_LEFT_PARENTHESIS = 68,
        KEY_RIGHT_PARENTHESIS = 69,
        KEY_ASTERISK = 70,
        KEY_PLUS = 71,
        KEY_COMMA = 72,
        KEY_MINUS = 73,
        KEY_PERIOD = 74,
        KEY_SLASH = 75,
        KEY_0 = 76,
        KEY_1 = 77,
        KEY_2 = 78,
        KEY_3 = 79,
        KEY_4 = 80,
        KEY_5 = 81,
        KEY_6 = 82,
        KEY_7 = 83,
        KEY_8 = 84,
        KEY_9 = 85,
        KEY_COLON = 86,
        KEY_SEMICOLON = 87,
        KEY_LESS_THAN = 88,
        KEY_EQUAL = 89,
        KEY_GREATER_THAN = 90,
        KEY_QUESTION = 91,
        KEY_AT = 92,
        KEY_CAPITAL_A = 93,
        KEY_CAPITAL_B = 94,
        KEY_CAPITAL_C = 95,
        KEY_CAPITAL_D = 96,
        KEY_CAPITAL_E = 97,
        KEY_CAPITAL_F = 98,
        KEY_CAPITAL_G = 99,
        KEY_CAPITAL_H = 100,
        KEY_CAPITAL_I = 101,
        KEY_CAPITAL_J = 102,
        KEY_CAPITAL_K = 103,
        KEY_CAPITAL_L = 104,
        KEY_CAPITAL_M = 105,
        KEY_CAPITAL_N = 106,
        KEY_CAPITAL_O = 107,
        KEY_CAPITAL_P = 108,
        KEY_CAPITAL_Q = 109,
        KEY_CAPITAL_R = 110,
        KEY_CAPITAL_S = 111,
        KEY_CAPITAL_T = 112,
        KEY_CAPITAL_U = 113,
        KEY_CAPITAL_V = 114,
        KEY_CAPITAL_W = 115,
        KEY_CAPITAL_X = 116,
        KEY_CAPITAL_Y = 117,
        KEY_CAPITAL_Z = 118,
        KEY_LEFT_BRACKET = 119,
        KEY_BACK_SLASH = 120,
        KEY_RIGHT_BRACKET = 121,
        KEY_UNDERSCORE = 122,
        KEY_GRAVE = 123,
        // The lower-case letters come after the capitals: KEY_A is 124 while KEY_CAPITAL_A is 93,
        // so a letter test needs both ranges.
        KEY_A = 124,
        KEY_B = 125,
        KEY_C = 126,
        KEY_D = 127,
        KEY_E = 128,
        KEY_F = 129,
        KEY_G = 130,
        KEY_H = 131,
        KEY_I = 132,
        KEY_J = 133,
        KEY_K = 134,
        KEY_L = 135,
        KEY_M = 136,
        KEY_N = 137,
        KEY_O = 138,
        KEY_P = 139,
        KEY_Q = 140,
        KEY_R = 141,
        KEY_S = 142,
        KEY_T = 143,
        KEY_U = 144,
        KEY_V = 145,
        KEY_W = 146,
        KEY_X = 147,
        KEY_Y = 148,
        KEY_Z = 149,
        KEY_LEFT_BRACE = 150,
        KEY_BAR = 151,
        KEY_RIGHT_BRACE = 152,
        KEY_TILDE = 153,
        KEY_EURO = 154,
        KEY_POUND = 155,
        KEY_YEN = 156,
        KEY_MIDDLE_DOT = 157,
        KEY_SEARCH = 158,
        KEY_DPAD_LEFT = 159,
        KEY_DPAD_RIGHT = 160,
        KEY_DPAD_UP = 161,
        KEY_DPAD_DOWN = 162,
        KEY_DPAD_CENTER = 163,
        KEY_ENTER = 164,
        KEY_PLAY = 165,
    };

    // The key code and the press state are fixed at construction; a release is the same code with
    // isPressed false.
    EventKeyboard(KeyCode keyCode, bool isPressed) : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}
    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

class EventMouse : public Event {
public:
    // The kind of mouse event is fixed by the constructor; MOUSE_NONE is the zero value.
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };

    explicit EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode) {}
    MouseEventType getMouseEventType() const { return _mouseEventType; }
    /// The cursor in GL coordinates (origin bottom-left).
    void setCursorPosition(float x, float y) { _x = x; _y = y; }
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }
    Vec2 getLocation() const { return Vec2(_x, _y); }
    /// The cursor in view coordinates (origin top-left).
    void setLocationInView(float x, float y) { _viewX = x; _viewY = y; }
    float getLocationInViewX() const { return _viewX; }
    float getLocationInViewY() const { return _viewY; }
    Vec2 getLocationInView() const { return Vec2(_viewX, _viewY); }
    /// Where the cursor was at the view's previous mouse event, in GL and in
    /// view coordinates; the location itself until set.
    void setPreviousLocation(const Vec2& gl, const Vec2& view) {
        _previous = gl;
        _previousInView = view;
        // Once this flag is set, the getters return the stored pair instead of falling back to the
        // current location.
        _hasPrevious = true;
    }
    // Before setPreviousLocation is called, this returns the location itself, so getDelta is zero.
    Vec2 getPreviousLocation() const { return _hasPrevious ? _previous : getLocation(); }
    Vec2 getPreviousLocationInView() const { return _hasPrevious ? _previousInView : getLocationInView(); }
    /// Where the latest press of a button began (before any press, where the
    /// view first saw the cursor); the location itself until set.
    void setStartLocation(const Vec2& gl, const Vec2& view) {
        _start = gl;
        _startInView = view;
        _hasStart = true;
    }
    Vec2 getStartLocation() const { return _hasStart ? _start : getLocation(); }
    Vec2 getStartLocationInView() const { return _hasStart ? _startInView : getLocationInView(); }
    /// How far the cursor moved since the previous event (GL coordinates: up is positive).
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }
    void setScrollData(float scrollX, float scrollY) { _scrollX = scrollX; _scrollY = scrollY; }
    // Scroll amounts are stored exactly as passed to setScrollData and are zero until it is
    // called.
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }
    /// A scroll view under the pointer moved for this wheel turn: the views
    /// behind it leave it (the listeners of scripts still hear it).
    void claimScroll() { _scrollClaimed = true; }
    bool isScrollClaimed() const { return _scrollClaimed; }

private:
    MouseEventType _mouseEventType;
    // -1 until setMouseButton is called.
    int _mouseButton = -1;
    float _x = 0.0f;
    float _y = 0.0f;
    float _viewX = 0.0f;
    float _viewY = 0.0f;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
    bool _scrollClaimed = false;
    Vec2 _previous;
    Vec2 _previousInView;
    Vec2 _start;
    Vec2 _startInView;
    // These flags choose between the stored previous or start point and the current location; both
    // stay false until their setters run.
    bool _hasPrevious = false;
    bool _hasStart = false;
};

/// One accelerometer reading (in g) with its time stamp.
class Acceleration : public Ref {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;

    Acceleration() = default;
    // Values are stored as given; no unit conversion is done here.
    Acceleration(double ax, double ay, double az, double time) : x(ax), y(ay), z(az), timestamp(time) {}
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}
    const Acceleration& getAcceleration() const { return _acc; }

private:
    // A copy of the reading rather than a retained pointer, so the caller's Acceleration may go
    // away once the event is built.
    Acceleration _acc;
};

/// The focus moved from one ui widget to another (either may be null).
class EventFocus : public Event {
public:
    /// The id the focus listeners listen under.
    static constexpr const char* kListenerID = "__cc_focus_event";

    // Neither widget is retained, and either pointer may be null.
    EventFocus(ui::Widget* lost, ui::Widget* gained) : Event(Type::FOCUS), _lost(lost), _gained(gained) {}
    ui::Widget* getWidgetLoseFocus() const { return _lost; }
    ui::Widget* getWidgetGetFocus() const { return _gained; }

private:
    ui::Widget* _lost;
    ui::Widget* _gained;
};

class EventCustom : public Event {
public:
    // The name is copied; the dispatcher also uses it as the listener ID that custom listeners are
    // matched by.
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}
    const std::string& getEventName() const { return _eventName; }
    // Stores the pointer only; the event neither copies nor frees the data, so the data must
    // outlive the dispatch.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

}  // namespace engine

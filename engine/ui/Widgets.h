#pragma once
// The ui widgets, as far as the script bindings use them: each widget kind
// reports its events to one native callback (the last one given). Input
// handling is not modelled; a widget reports through its emit functions on
// the engine thread.
#include <functional>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {
namespace ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }
    /// A touch phase on the widget; an ended touch is also a click.
    void emitTouchEvent(TouchEventType type);

private:
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
};

class Button : public Widget {
public:
    static Button* create();
};

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(CheckBox*, EventType)>;
    static CheckBox* create();
    void addEventListener(const ccCheckBoxCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

private:
    ccCheckBoxCallback _callback;
};

class RadioButton : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccRadioButtonCallback = std::function<void(RadioButton*, EventType)>;
    static RadioButton* create();
    void addEventListener(const ccRadioButtonCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

private:
    ccRadioButtonCallback _callback;
};

class RadioButtonGroup : public Widget {
public:
    enum class EventType { SELECT_CHANGED };
    using ccRadioButtonGroupCallback = std::function<void(RadioButton*, int, EventType)>;
    static RadioButtonGroup* create();
    ~RadioButtonGroup() override;
    void addEventListener(const ccRadioButtonGroupCallback& callback) { _callback = callback; }
    void addRadioButton(RadioButton* button);
    /// Selects the button at the index and reports the change.
    void setSelectedButton(int index);

private:
    std::vector<RadioButton*> _buttons;
    ccRadioButtonGroupCallback _callback;
};

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;
    static Slider* create();
    void addEventListener(const ccSliderCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

private:
    ccSliderCallback _callback;
};

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;
    static TextField* create();
    void addEventListener(const ccTextFieldCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

private:
    ccTextFieldCallback _callback;
};

class PageView : public Widget {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;
    static PageView* create();
    void addEventListener(const ccPageViewCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

private:
    ccPageViewCallback _callback;
};

class ScrollView : public Widget {
public:
    enum class EventType { SCROLL_TO_TOP, SCROLL_TO_BOTTOM, SCROLL_TO_LEFT, SCROLL_TO_RIGHT, SCROLLING };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;
    static ScrollView* create();
    void addEventListener(const ccScrollViewCallback& callback) { _scrollViewCallback = callback; }
    void emitScrollEvent(EventType type);

private:
    ccScrollViewCallback _scrollViewCallback;
};

class ListView : public ScrollView {
public:
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;
    static ListView* create();
    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback) { _listViewCallback = callback; }
    void emitEvent(EventType type);

private:
    ccListViewCallback _listViewCallback;
};

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

class LayoutParameter : public Ref {
public:
    static LayoutParameter* create();
    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }

private:
    Margin _margin;
};

class EditBox : public Widget {
public:
    static EditBox* create();
    ~EditBox() override;
    /// Keeps the script handler id (releasing an earlier one); the edit box
    /// calls it with its editing events.
    void registerScriptEditBoxHandler(int handler);
    /// Releases the handler id.
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }

private:
    int _scriptEditBoxHandler = 0;
};

}  // namespace ui
}  // namespace engine

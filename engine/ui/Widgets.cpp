/*
 * Builds each widget kind and sends its events. Every create() makes the object with new, runs
 * init and autoreleases it. Every event goes through call, which calls a copy of the callback, so
 * a handler may replace its own callback while it runs. A radio button group keeps each button it
 * is given retained until the group is destroyed. An edit box holds one script handler id, where 0
 * means none.
 */
#include "engine/ui/Widgets.h"

#include "engine/base/ScriptSupport.h"

namespace engine {
namespace ui {

namespace {
template <class T>
T* createWidget() {
    // The object comes back autoreleased, so a caller must retain it or add it to a parent to keep
    // it.
    auto* widget = new T();
    widget->init();
    widget->autorelease();
    return widget;
}

// Copy first: a callback may replace itself while it runs.
template <class Callback, class... Args>
void call(const Callback& callback, Args... args) {
    Callback copy = callback;
    if (copy) copy(args...);
}
}  // namespace

Widget* Widget::create() { return createWidget<Widget>(); }

void Widget::emitTouchEvent(TouchEventType type) {
    retain();  // a handler may release the widget
    call(_touchEventCallback, static_cast<Ref*>(this), type);
    // The click follows the touch callback on each ENDED. The retain above keeps the widget alive
    // between the two calls.
    if (type == TouchEventType::ENDED) call(_clickEventCallback, static_cast<Ref*>(this));
    release();
}

Button* Button::create() { return createWidget<Button>(); }

CheckBox* CheckBox::create() { return createWidget<CheckBox>(); }
void CheckBox::emitEvent(EventType type) { call(_callback, this, type); }

RadioButton* RadioButton::create() { return createWidget<RadioButton>(); }
void RadioButton::emitEvent(EventType type) { call(_callback, this, type); }

RadioButtonGroup* RadioButtonGroup::create() { return createWidget<RadioButtonGroup>(); }

RadioButtonGroup::~RadioButtonGroup() {
    // Balances the retain made in addRadioButton for each stored entry.
    for (RadioButton* button : _buttons) button->release();
}

void RadioButtonGroup::addRadioButton(RadioButton* button) {
    // A null button is ignored. A button added twice is stored twice, retained twice and released
    // twice.
    if (!button) return;
    button->retain();
    _buttons.push_back(button);
}

void RadioButtonGroup::setSelectedButton(int index) {
    // An index out of range does nothing; otherwise the group's callback gets the button at that
    // index, the index and SELECT_CHANGED.
    if (index < 0 || index >= static_cast<int>(_buttons.size())) return;
    call(_callback, _buttons[static_cast<size_t>(index)], index, EventType::SELECT_CHANGED);
}

Slider* Slider::create() { return createWidget<Slider>(); }
void Slider::emitEvent(EventType type) { call(_callback, static_cast<Ref*>(this), type); }

TextField* TextField::create() { return createWidget<TextField>(); }
void TextField::emitEvent(EventType type) { call(_callback, static_cast<Ref*>(this), type); }

PageView* PageView::create() { return createWidget<PageView>(); }
void PageView::emitEvent(EventType type) { call(_callback, static_cast<Ref*>(this), type); }

ScrollView* ScrollView::create() { return createWidget<ScrollView>(); }
void ScrollView::emitScrollEvent(EventType type) { call(_scrollViewCallback, static_cast<Ref*>(this), type); }

ListView* ListView::create() { return createWidget<ListView>(); }
void ListView::emitEvent(EventType type) { call(_listViewCallback, static_cast<Ref*>(this), type); }

LayoutParameter* LayoutParameter::create() {
    auto* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

EditBox* EditBox::create() { return createWidget<EditBox>(); }

EditBox::~EditBox() { unregisterScriptEditBoxHandler(); }

void EditBox::registerScriptEditBoxHandler(int handler) {
    // The handler held before is removed from the script engine first, so it is not left
    // registered.
    unregisterScriptEditBoxHandler();
    _scriptEditBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    // An id of 0 means no handler. Without a script engine only the id is cleared.
    if (_scriptEditBoxHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->removeScriptHandler(_scriptEditBoxHandler);
    }
    _scriptEditBoxHandler = 0;
}

}  // namespace ui
}  // namespace engine

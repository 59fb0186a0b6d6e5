#pragma once
// The base of the ui widgets: a node that takes touches once touch is
// switched on for it. A press on the widget (its content rectangle, inside
// the scroll views that clip it) highlights it and reports BEGAN; moves report
// MOVED and keep the highlight while the touch stays on the widget; a release
// while highlighted reports ENDED and a click, otherwise CANCELED. Touches on
// a widget are also handed to the widgets it lies in (interceptTouchEvent),
// so that a scroll view scrolls when a drag starts on a button inside it.
// A press on a widget also gives it the focus (one widget has it at a time);
// the focus listeners hear each change.
#include "engine/base/RefPtr.h"
#include <functional>
#include <string>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

namespace ui {

/// Where a widget's image comes from: a file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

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

/// Calls a copy of `callback`: a callback may replace itself while it runs.
template <class Callback, class... Args>
void callWidgetCallback(const Callback& callback, Args... args) {
    Callback copy = callback;
    if (copy) copy(args...);
}

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }
    /// Reports a touch phase to the listeners; an ended touch is also a click.
    void emitTouchEvent(TouchEventType type);

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    /// Whether a touch the widget took is kept from the listeners behind it (yes by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    /// Whether the widget's touches are handed to the widgets it lies in (yes by default).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    /// Whether a press on the widget gives it the focus (yes by default).
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    bool isFocusEnabled() const { return _focusEnabled; }
    bool isFocused() const { return s_focused == this; }
    /// Gives the widget the focus; the focus listeners hear (the widget that
    /// had it, this one).
    void requestFocus();
    /// The widget that has the focus, or null.
    static Widget* getCurrentFocusedWidget() { return s_focused; }

    /// Whether a world point lies on the widget.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// Whether every clipping widget and scroll view the widget lies in contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// The nearest widget the widget lies in, or null.
    Widget* getWidgetParent() const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// A touch of a widget inside this one (`sender`); hands it further up.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    /// Whether the widget clips its children (layouts may).
    virtual bool isClippingEnabled() const { return false; }

    /// Whether a widget with a picture keeps the picture's own size (true)
    /// or stretches it to the size set for the widget (false).
    virtual void ignoreContentAdaptWithSize(bool ignore) { _ignoreSize = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    /// How a layout places the widget (its margins); may be null.
    void setLayoutParameter(LayoutParameter* parameter) { _layoutParameter = parameter; }
    LayoutParameter* getLayoutParameter() const { return _layoutParameter; }

    /// A copy of the widget and of the widgets inside it (autoreleased).
    Widget* clone();

protected:
    Widget() = default;

    /// A new widget of the same kind, to be given this one's properties.
    virtual Widget* createCloneInstance() { return Widget::create(); }
    /// Takes what a widget of this kind has of its own from `model`.
    virtual void copySpecialProperties(Widget* model) {}
    /// Takes what every widget has from `model`.
    void copyProperties(Widget* model);
    /// Adds copies of the widgets inside `model`.
    void copyClonedWidgetChildren(Widget* model);

    // The look of each state; the base widget has none.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void updateLook();

    /// A release on the widget: ENDED and the click.
    virtual void releaseUpEvent();
    /// A release off the widget, or a cancelled touch.
    virtual void cancelUpEvent();
    void propagateTouchEvent(TouchEventType event, Touch* touch);
    /// Whether the widget and every node above it are visible and every widget above it enabled.
    bool isReachable() const;
    /// Calls a copy of `callback` with the widget kept alive: a handler may release it.
    template <class Callback, class... Args>
    void emitWidgetEvent(const Callback& callback, Args... args) {
        retain();
        callWidgetCallback(callback, args...);
        release();
    }

    /// A sprite for an image (null when it cannot be made), centred in the widget.
    static Node* makeImage(const std::string& name, TextureResType type);
    /// Replaces `*slot` (a child) by `image`.
    void replaceImage(RefPtr<Node>* slot, Node* image, int localZOrder);
    /// Puts the image in the middle of the widget.
    void centreImage(Node* image) const;
    /// Draws the image scaled (1 is its own size).
    static void scaleImage(Node* image, float scaleX, float scaleY);

    bool _touchEnabled = false;
    bool _enabled = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _hitted = false;
    bool _ignoreSize = false;
    bool _focusEnabled = true;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained while touch is on

private:
    static Widget* s_focused;  // not retained: a widget lets it go when destroyed

    RefPtr<LayoutParameter> _layoutParameter;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
};

}  // namespace ui
}  // namespace engine

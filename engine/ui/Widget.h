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
#include "engine/ui/Scale9Sprite.h"

namespace engine {

class Sprite;

namespace ui {

/// Where a widget's image comes from: a file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

/// Where a widget's image came from (an empty name: none), so that a copy
/// of the widget loads it again.
struct ImageSource {
    std::string name;
    TextureResType type = TextureResType::LOCAL;
};

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

/// How a layout places a widget: the room around it, and for the linear
/// and relative layouts where it goes.
class LayoutParameter : public Ref {
public:
    enum class Type { NONE, LINEAR, RELATIVE };

    static LayoutParameter* create();
    void setMargin(const Margin& margin) {
        _margin = margin;
        markSceneChanged();  // the layout places its widgets anew
    }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutType; }
    /// A copy of the same kind (autoreleased).
    virtual LayoutParameter* clone() const;

protected:
    LayoutParameter() = default;
    explicit LayoutParameter(Type type) : _layoutType(type) {}

    Margin _margin;
    Type _layoutType = Type::NONE;
};

/// Where a vertical (horizontal) layout puts a widget across its direction.
class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static LinearLayoutParameter* create();
    void setGravity(LinearGravity gravity) {
        _gravity = gravity;
        markSceneChanged();  // the layout places its widgets anew
    }
    LinearGravity getGravity() const { return _gravity; }
    LayoutParameter* clone() const override;

private:
    LinearLayoutParameter() : LayoutParameter(Type::LINEAR) {}
    LinearGravity _gravity = LinearGravity::NONE;
};

/// Where a relative layout puts a widget: at a side or corner of the layout,
/// or beside another widget of it (the one whose relative name is the
/// widget's "relative to" name).
class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };

    static RelativeLayoutParameter* create();
    void setAlign(RelativeAlign align) {
        _align = align;
        markSceneChanged();  // the layout places its widgets anew
    }
    RelativeAlign getAlign() const { return _align; }
    /// The relative name of the widget this one is placed beside.
    void setRelativeToWidgetName(const std::string& name) {
        _relativeToWidgetName = name;
        markSceneChanged();  // the layout places its widgets anew
    }
    const std::string& getRelativeToWidgetName() const { return _relativeToWidgetName; }
    /// The name other widgets of the layout place themselves beside.
    void setRelativeName(const std::string& name) {
        _relativeName = name;
        markSceneChanged();  // the layout places its widgets anew
    }
    const std::string& getRelativeName() const { return _relativeName; }
    LayoutParameter* clone() const override;

private:
    RelativeLayoutParameter() : LayoutParameter(Type::RELATIVE) {}
    RelativeAlign _align = RelativeAlign::NONE;
    std::string _relativeToWidgetName;
    std::string _relativeName;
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
    /// Whether the size (position) is set in points or follows the parent's
    /// size as fractions of it.
    enum class SizeType { ABSOLUTE, PERCENT };
    enum class PositionType { ABSOLUTE, PERCENT };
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
    /// Gives the widget the focus (true) or takes it away when it has it
    /// (false), without telling the focus listeners.
    void setFocused(bool focused);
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
    void setLayoutParameter(LayoutParameter* parameter) {
        _layoutParameter = parameter;
        markSceneChanged();  // the layout places its widgets anew
    }
    LayoutParameter* getLayoutParameter() const { return _layoutParameter; }

    /// With the percent type the size is the parent's size times the size
    /// percent (x of the width, y of the height), kept so while the parent
    /// changes size; the same for the position.
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    /// Takes the percent size and position from the parent's size now.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    /// The size set for the widget (its content size unless the widget
    /// shows a picture at the picture's own size).
    virtual Size getCustomSize() const { return _contentSize; }
    /// The size of what draws the widget (its picture or label; the
    /// content size for a widget without one).
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    /// The node that draws the widget (the widget itself without one).
    virtual Node* getVirtualRenderer() { return this; }
    /// Edges of the widget's box in the parent's space.
    float getLeftBoundary() const { return getBoundingBox().getMinX(); }
    float getBottomBoundary() const { return getBoundingBox().getMinY(); }
    float getRightBoundary() const { return getBoundingBox().getMaxX(); }
    float getTopBoundary() const { return getBoundingBox().getMaxY(); }
    /// The widget's anchor point in world space.
    Vec2 getWorldPosition() const { return convertToWorldSpace(_anchorPointInPoints); }
    /// The tag the animation editor's actions find the widget by.
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }

    /// A copy of the widget and of the widgets inside it (autoreleased):
    /// the same pictures, texts, look, geometry, listeners and layout
    /// parameter. Null (logged) for a kind of widget that cannot be copied.
    Widget* clone();

    void setContentSize(const Size& size) override;
    void onEnter() override;

protected:
    Widget() = default;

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

    /// A new widget of the same kind, to be given this one's properties.
    virtual Widget* createCloneInstance() { return Widget::create(); }
    /// Takes what a widget of this kind has of its own from `model` (a
    /// widget of the same kind).
    virtual void copySpecialProperties(Widget* model) {}
    /// Takes what every widget has from `model`.
    void copyProperties(Widget* model);
    /// Adds copies of the widgets inside `model`.
    void copyClonedWidgetChildren(Widget* model);

    /// A sprite for an image (null when it cannot be made), centred in the widget.
    static Node* makeImage(const std::string& name, TextureResType type);
    /// A nine-slice picture of an image (null when it cannot be made), slicing
    /// off: the whole image at its own size until it is sliced.
    static Scale9Sprite* makeSlicedImage(const std::string& name, TextureResType type);
    /// Replaces `*slot` (a child) by `image`.
    template <class T>
    void replaceImage(RefPtr<T>* slot, T* image, int localZOrder) {
        if (*slot) removeChild(*slot, true);
        *slot = image;
        if (image) addChild(image, localZOrder);
    }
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
    SizeType _sizeType = SizeType::ABSOLUTE;
    Vec2 _sizePercent;
    PositionType _positionType = PositionType::ABSOLUTE;
    Vec2 _positionPercent;
    int _actionTag = 0;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
};

}  // namespace ui
}  // namespace engine

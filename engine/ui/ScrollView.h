#pragma once
// A scroll view: a layout that clips an inner container larger than itself
// (clipping is on by default) and moves it with drags along its direction. When the finger lets go the
// content glides on and slows down (inertia); content dragged or gliding
// past its edges springs back (bounce), or, without bounce, stops there.
// Children added to the view go into the inner container. A drag that
// starts on a widget inside the view scrolls the view too, once it has gone
// a few points: the widget then loses its highlight (no click).
//
// The mouse wheel scrolls the view under the pointer (the front-most one
// when views lie in each other): a notch moves the content by a step (a
// tenth of the view; a list's row, a page of a page view) in a short glide,
// with the scroll events a drag sends (SCROLLING_BEGAN, the moves,
// SCROLLING_ENDED); past an edge the content goes half a step and springs
// back when bounce is on, and stops at the edge when it is off. A view whose
// touches are off, or that is hidden, leaves the wheel to the views behind.
//
// While the content moves, a thin bar at the side (the right for a vertical
// view, the bottom for a horizontal one) shows which part is in sight; with
// auto-hide (the default) it fades away once the content rests.
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/DrawNode.h"
#include "engine/ui/Layout.h"

namespace engine {

class EventMouse;

namespace ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    bool init() override;
    ~ScrollView() override;

    void addEventListener(const ccScrollViewCallback& callback) { _scrollViewCallback = callback; }
    void emitScrollEvent(EventType type);

    virtual void setDirection(Direction direction) {
        _direction = direction;
        markSceneChanged();
    }
    Direction getDirection() const { return _direction; }
    /// At least the view's own size.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Widget* getInnerContainer() const { return _innerContainer; }
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    /// Whether the content is moving by itself (gliding, springing back or scrolled to).
    bool isAutoScrolling() const { return _autoScrolling; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;

    // Scrolls to an edge in `time` seconds (slowing towards the end when attenuated).
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    /// 0 shows the top, 100 the bottom.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    /// 0 shows the left end, 100 the right end.
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void stopAutoScroll();

    // The scroll bar.
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    /// The distance of the vertical bar from the right edge (x) and of its
    /// ends from the top and bottom (y); the horizontal bar's from the
    /// bottom edge (y) and from the sides (x).
    void setScrollBarPositionFromCorner(const Vec2& position);
    void setScrollBarPositionFromCornerForVertical(const Vec2& position);
    const Vec2& getScrollBarPositionFromCornerForVertical() const { return _verticalBarCorner; }
    void setScrollBarPositionFromCornerForHorizontal(const Vec2& position);
    const Vec2& getScrollBarPositionFromCornerForHorizontal() const { return _horizontalBarCorner; }
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const { return _scrollBarWidth; }
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const { return _scrollBarColor; }
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const { return _scrollBarOpacity; }
    /// With auto-hide the bar shows only while the content moves, fading
    /// out over the auto-hide time once it rests; without, it stays.
    void setScrollBarAutoHideEnabled(bool enabled);
    bool isScrollBarAutoHideEnabled() const { return _scrollBarAutoHide; }
    void setScrollBarAutoHideTime(float seconds);
    float getScrollBarAutoHideTime() const { return _scrollBarAutoHideTime; }
    /// How strongly the bar shows now (0 hidden, 1 at its full opacity).
    float getScrollBarVisibility() const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

protected:
    ScrollView() = default;

    /// Places what is waiting to be placed (a list's new items) before the
    /// inner container's size or position is read or used.
    virtual void placePendingContent() {}
    void placePendingContent() const { const_cast<ScrollView*>(this)->placePendingContent(); }

    /// A turn of the wheel over the view, in notches (x right, y towards
    /// the user: later content); false when the view does not move for it.
    virtual bool handleWheel(const Vec2& notches);
    /// The content moved by a notch of the wheel (points).
    virtual float wheelStep(bool vertical) const;
    /// A wheel glide came to its end; true when the view settles by itself
    /// (a page view turns to its page), else an edge passed springs back.
    virtual bool wheelGlideEnded() { return false; }
    /// Glides by `delta` for the wheel: the scroll begins (unless a wheel
    /// glide runs), and ends when the glide does.
    void startWheelGlide(const Vec2& delta);

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    /// How far the inner container lies past the edges after moving it by
    /// `addition`: the move that would bring it back (zero when inside).
    Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2(0, 0)) const;
    bool isOutOfBoundary() const;
    /// Moves the inner container and reports the scroll and the edges reached.
    void moveInnerContainer(const Vec2& delta);
    /// The move of a drag along the view's direction, slowed past the edges.
    Vec2 dragMove(const Vec2& delta) const;
    void startAutoScroll(const Vec2& delta, float time, bool attenuated);
    void startInertiaScroll(const Vec2& velocity);
    bool startBounceBackIfNeeded();
    void processAutoScrolling(float dt);
    /// The touch's speed over its last moves, points per second.
    Vec2 calculateTouchMoveVelocity() const;

    // Held for the view's whole life: a script may take the container out of
    // the view (removeAllChildrenWithCleanup, removeChild), and the view
    // still works on it afterwards.
    RefPtr<Widget> _innerContainer;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
    bool _isInterceptTouch = false;
    bool _scrolling = false;  // a drag has moved past the threshold

    // Recent moves of the touch, for the glide.
    struct Sample {
        Vec2 delta;
        float seconds;
    };
    std::deque<Sample> _moveSamples;
    std::chrono::steady_clock::time_point _lastMoveTime;

    // The running automatic move.
    bool _autoScrolling = false;
    bool _autoScrollAttenuated = false;
    bool _autoScrollIsBounce = false;
    float _autoScrollTime = 0;
    float _autoScrollElapsed = 0;
    Vec2 _autoScrollStart;
    Vec2 _autoScrollDelta;
    bool _wheelScrolling = false;  // the running automatic move is a wheel glide

private:
    void onMouseScroll(EventMouse* event);
    /// The content moved: the bar shows (and its fade starts again).
    void showScrollBar();
    void updateScrollBar(float dt);
    void drawScrollBar(Renderer* renderer, const Mat4& modelView, uint32_t flags);

    ccScrollViewCallback _scrollViewCallback;

    bool _scrollBarEnabled = true;
    bool _scrollBarAutoHide = true;
    float _scrollBarAutoHideTime = 0.2f;
    float _scrollBarWidth = 4.0f;
    Color3B _scrollBarColor = Color3B(52, 65, 87);
    uint8_t _scrollBarOpacity = 102;
    Vec2 _verticalBarCorner = Vec2(6, 6);
    Vec2 _horizontalBarCorner = Vec2(6, 6);
    float _scrollBarFade = 0.0f;  // seconds of fading left (auto-hide)
    bool _scrollBarScheduled = false;
    RefPtr<DrawNode> _scrollBar;  // drawn over the content, not a child
    std::vector<float> _scrollBarDrawn;  // what the bar was drawn from, to draw it again only on change
};

}  // namespace ui
}  // namespace engine

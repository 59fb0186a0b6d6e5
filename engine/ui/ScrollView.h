#pragma once
// A scroll view: a layout that clips an inner container larger than itself
// (clipping is on by default) and moves it with drags along its direction. When the finger lets go the
// content glides on and slows down (inertia); content dragged or gliding
// past its edges springs back (bounce), or, without bounce, stops there.
// Children added to the view go into the inner container. A drag that
// starts on a widget inside the view scrolls the view too, once it has gone
// a few points: the widget then loses its highlight (no click).
#include <chrono>
#include <deque>
#include <functional>

#include "engine/ui/Layout.h"

namespace engine {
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

private:
    ccScrollViewCallback _scrollViewCallback;
};

}  // namespace ui
}  // namespace engine

/*
 * Scrolls content under a clipped frame: children added to the view go into an inner container,
 * whose lower-left corner is moved about under the view. Drags (the view's own or those
 * intercepted from child widgets), wheel notches and the scroll-to and jump calls all move it
 * through moveInnerContainer, which emits the scroll and edge events. Inertia glides,
 * bounce-backs, wheel glides and scroll-to calls share one per-frame callback and the _autoScroll
 * fields. A glide that ends past an edge, with bounce on, is followed by a bounce-back. A scroll
 * bar, faded out after moves when auto-hide is on, is redrawn only when its inputs change.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/WheelScroll.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace ui {

namespace {

// A drag shorter than this (in points) is not yet a scroll.
constexpr float kScrollThreshold = 7.0f;
// The glide covers this share of one second at the release speed.
constexpr float kInertiaMovementFactor = 0.7f;
// Time that a bounce-back takes to bring the content back to the edge.
constexpr float kBounceBackDuration = 1.0f;
// The release velocity is averaged over at most this many of the latest drag moves.
constexpr std::size_t kMoveSamples = 5;
// Moves are read once a frame, so the ones that arrive together seem to take
// no time at all: the glide speed counts at least one frame for them.
constexpr float kShortestMoveTime = 1.0f / 60.0f;
// Keys under which the view's two per-frame callbacks are scheduled and unscheduled.
constexpr const char* kAutoScrollKey = "ui.ScrollView.autoScroll";
constexpr const char* kScrollBarKey = "ui.ScrollView.scrollBar";

float length(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Fast at first, slowing towards the end.
float easeOut(float t) { return 1.0f - std::pow(1.0f - t, 5.0f); }

}  // namespace

// Returns an autoreleased view; a caller that keeps it must retain it.
ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->init();
    view->autorelease();
    return view;
}

// Clipping shows the container only inside the view's frame. The bottom-left anchor makes the
// container's position its lower-left corner, which all the edge arithmetic below assumes.
bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    _innerContainer = Widget::create();
    _innerContainer->setAnchorPoint(Vec2(0, 0));
    // The named form is the one no other form leads back into: the shorter
    // ones call addChild again, which here means the inner container.
    Node::addChild(_innerContainer, 1, _innerContainer->getName());
    setTouchEnabled(true);
    // The wheel reaches the view while it runs, front-most view first.
    auto* wheel = EventListenerMouse::create();
    // The listener is tied to this node, so it lives and pauses with the view.
    wheel->onMouseScroll = [this](EventMouse* event) { onMouseScroll(event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);
    return true;
}

ScrollView::~ScrollView() = default;

// Sends the event through the widget event machinery, with the view as sender.
void ScrollView::emitScrollEvent(EventType type) {
    emitWidgetEvent(_scrollViewCallback, static_cast<Ref*>(this), type);
}

// --- size and children -------------------------------------------------------

void ScrollView::setContentSize(const Size& size) {
    // The container is null until init creates it. After the frame changes, the container is
    // resized again so it is never smaller than the view and is pulled back inside the edges.
    placePendingContent();
    Layout::setContentSize(size);
    if (_innerContainer) setInnerContainerSize(_innerContainer->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    placePendingContent();
    // The container is never smaller than the view. For example, with a 300x200 view, a request
    // for 250x500 gives 300x500.
    const Size inner(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    const Size before = _innerContainer->getContentSize();
    _innerContainer->setContentSize(inner);
    // The top stays where it was: a taller inner container grows downwards.
    Vec2 at = _innerContainer->getPosition();
    // On the first sizing the container's top is put at the view's top: y = 200 - 500 = -300.
    // Growing from 500 to 700 lowers y by 200, so the top stays put.
    if (before.width == 0 && before.height == 0)
        at = Vec2(0, _contentSize.height - inner.height);
    else
        at.y -= inner.height - before.height;
    _innerContainer->setPosition(at);
    // The position is clamped directly with setPosition, so no scroll events fire for it.
    const Vec2 back = getHowMuchOutOfBoundary();
    if (back.x != 0 || back.y != 0) _innerContainer->setPosition(at + back);
}

const Size& ScrollView::getInnerContainerSize() const {
    // Pending content is placed first, so the size includes it.
    placePendingContent();
    return _innerContainer->getContentSize();
}

// Goes through moveInnerContainer, so the scroll and edge events fire; the position is not clamped
// to the edges.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    placePendingContent();
    moveInnerContainer(position - _innerContainer->getPosition());
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    placePendingContent();
    return _innerContainer->getPosition();
}

// Every addChild form puts the child into the inner container, so it scrolls with it.
void ScrollView::addChild(Node* child) { _innerContainer->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { _innerContainer->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}
// A child of the container is removed from it; any other node, the container included, is handed
// to Widget.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == _innerContainer)
        _innerContainer->removeChild(child, cleanup);
    else
        Widget::removeChild(child, cleanup);
}
// Only the container's children are removed; the container itself stays.
void ScrollView::removeAllChildren() { _innerContainer->removeAllChildren(); }

// --- edges -------------------------------------------------------------------

Vec2 ScrollView::getHowMuchOutOfBoundary(const Vec2& addition) const {
    // Returns the move that would bring the container back inside the edges after `addition`, zero
    // on an axis that is in. For example, with a 300x200 view and a 500-high container, the valid
    // y run is -300..0: at y -350 it gives +50, and at y 20 it gives -20.
    const Vec2 at = _innerContainer->getPosition() + addition;
    const Size& inner = _innerContainer->getContentSize();
    Vec2 back;
    if (at.x > 0)
        back.x = -at.x;
    else if (at.x + inner.width < _contentSize.width)
        back.x = _contentSize.width - (at.x + inner.width);
    if (at.y + inner.height < _contentSize.height)
        back.y = _contentSize.height - (at.y + inner.height);
    else if (at.y > 0)
        back.y = -at.y;
    return back;
}

bool ScrollView::isOutOfBoundary() const {
    placePendingContent();
    const Vec2 back = getHowMuchOutOfBoundary();
    return back.x != 0 || back.y != 0;
}

// A zero move does nothing and emits nothing. The move is applied unclamped, and SCROLLING and
// CONTAINER_MOVED fire on each move.
void ScrollView::moveInnerContainer(const Vec2& delta) {
    if (delta.x == 0 && delta.y == 0) return;
    const Vec2 before = _innerContainer->getPosition();
    const Size& inner = _innerContainer->getContentSize();
    const Vec2 after = before + delta;
    _innerContainer->setPosition(after);
    showScrollBar();
    // The view holds itself while handlers run, since they may release it.
    retain();
    emitScrollEvent(EventType::SCROLLING);
    emitScrollEvent(EventType::CONTAINER_MOVED);
    // An edge reached (or passed) by this move.
    const float top = _contentSize.height - inner.height;  // the inner y that shows the top
    // An edge event fires only when a move crosses onto the edge from inside. With top = 200 - 500
    // = -300, going from -250 by -60 to -310 emits SCROLL_TO_TOP.
    if (delta.y < 0 && before.y > top && after.y <= top) emitScrollEvent(EventType::SCROLL_TO_TOP);
    if (delta.y > 0 && before.y < 0 && after.y >= 0) emitScrollEvent(EventType::SCROLL_TO_BOTTOM);
    const float right = _contentSize.width - inner.width;  // the inner x that shows the right end
    if (delta.x > 0 && before.x < 0 && after.x >= 0) emitScrollEvent(EventType::SCROLL_TO_LEFT);
    if (delta.x < 0 && before.x > right && after.x <= right) emitScrollEvent(EventType::SCROLL_TO_RIGHT);
    release();
}

// Keeps only the axes that the direction allows. With bounce, each axis that would end out of
// bounds moves half as far. Without bounce, the move is cut at the edge: at y -10, a move of +30
// is out by -20 and becomes +10.
Vec2 ScrollView::dragMove(const Vec2& delta) const {
    Vec2 move = delta;
    switch (_direction) {
        case Direction::VERTICAL: move.x = 0; break;
        case Direction::HORIZONTAL: move.y = 0; break;
        case Direction::NONE: return Vec2(0, 0);
        case Direction::BOTH: break;
    }
    if (_bounceEnabled) {
        // Past an edge the content follows the finger at half speed.
        const Vec2 out = getHowMuchOutOfBoundary(move);
        if (out.x != 0) move.x *= 0.5f;
        if (out.y != 0) move.y *= 0.5f;
    } else {
        move = move + getHowMuchOutOfBoundary(move);
    }
    return move;
}

// --- automatic moves ---------------------------------------------------------

void ScrollView::startAutoScroll(const Vec2& delta, float time, bool attenuated) {
    // Any running glide is stopped first; for a wheel glide that emits SCROLLING_ENDED. A zero
    // delta starts nothing. The time is floored so that the progress division is never by zero.
    placePendingContent();
    stopAutoScroll();
    if (length(delta) == 0) return;
    _autoScrolling = true;
    _autoScrollAttenuated = attenuated;
    _autoScrollTime = std::max(time, 0.0001f);
    _autoScrollElapsed = 0;
    _autoScrollStart = _innerContainer->getPosition();
    _autoScrollDelta = delta;
    // Runs every frame and starts paused while the view is not running. Callers mark a bounce only
    // after this, because stopAutoScroll clears that flag.
    getScheduler()->schedule([this](float dt) { processAutoScrolling(dt); }, this, 0.0f, !isRunning(),
                             kAutoScrollKey);
}

// Does nothing when no glide runs, so SCROLLING_ENDED for a wheel glide is emitted at most once.
void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) return;
    _autoScrolling = false;
    _autoScrollIsBounce = false;
    getScheduler()->unschedule(kAutoScrollKey, this);
    if (_wheelScrolling) {
        // A wheel glide ends as a drag does when the finger lets go.
        _wheelScrolling = false;
        emitScrollEvent(EventType::SCROLLING_ENDED);
    }
}

void ScrollView::processAutoScrolling(float dt) {
    placePendingContent();
    _autoScrollElapsed += dt;
    // The target is worked out from the start point, not from the current position. With delta
    // (0,100), time 0.5 and 0.25 elapsed: t = 0.5, eased 1 - 0.5^5 = 0.969, so the target is 96.9
    // up.
    float t = std::min(1.0f, _autoScrollElapsed / _autoScrollTime);
    const float fraction = _autoScrollAttenuated ? easeOut(t) : t;
    Vec2 target = _autoScrollStart + _autoScrollDelta * fraction;
    bool done = t >= 1.0f;
    if (!_autoScrollIsBounce) {
        const Vec2 out = getHowMuchOutOfBoundary(target - _innerContainer->getPosition());
        if (!_bounceEnabled) {
            // Without bounce a glide stops at the edge.
            if (out.x != 0 || out.y != 0) done = true;
            target = target + out;
        } else if (length(out) > _contentSize.height / 8 + _contentSize.width / 8) {
            done = true;  // far enough past the edge: spring back from here
        }
    }
    retain();
    moveInnerContainer(target - _innerContainer->getPosition());
    if (done) {
        // Saved before stopAutoScroll clears both flags.
        const bool wasBounce = _autoScrollIsBounce;
        const bool wasWheel = _wheelScrolling;
        stopAutoScroll();
        // When wheelGlideEnded returns true for a wheel glide, no AUTOSCROLL_ENDED is sent. A
        // bounce ends with AUTOSCROLL_ENDED. Any other glide sends it only when no bounce-back
        // starts; otherwise the bounce sends it when it ends.
        if (!(wasWheel && wheelGlideEnded()) && (wasBounce || !startBounceBackIfNeeded()))
            emitScrollEvent(EventType::AUTOSCROLL_ENDED);
    }
    release();
}

// With bounce on and the container out of bounds, emits one event for each side it is out on, then
// glides back by the correction with easing.
bool ScrollView::startBounceBackIfNeeded() {
    if (!_bounceEnabled) return false;
    const Vec2 back = getHowMuchOutOfBoundary();
    if (back.x == 0 && back.y == 0) return false;
    // Content pulled down past its top must come back up (a positive move).
    if (back.y > 0) emitScrollEvent(EventType::BOUNCE_TOP);
    if (back.y < 0) emitScrollEvent(EventType::BOUNCE_BOTTOM);
    if (back.x < 0) emitScrollEvent(EventType::BOUNCE_LEFT);
    if (back.x > 0) emitScrollEvent(EventType::BOUNCE_RIGHT);
    startAutoScroll(back, kBounceBackDuration, true);
    // Set after startAutoScroll, whose stopAutoScroll would clear it.
    _autoScrollIsBounce = true;
    return true;
}

void ScrollView::startInertiaScroll(const Vec2& velocity) {
    // The glide goes 0.7 of the release velocity, over the fourth root of a fifth of that
    // distance. At 1000 points a second: 700 points, sqrt(sqrt(140)) = 3.44 seconds.
    const Vec2 movement = velocity * kInertiaMovementFactor;
    const float time = std::sqrt(std::sqrt(length(movement) / 5.0f));
    startAutoScroll(movement, time, true);
}

// --- scrolling to ------------------------------------------------------------

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    // 0 is the top and 100 the bottom. With a 200 view and a 500 container, the range is 300: 0
    // gives y -300, 50 gives -150 and 100 gives 0. The glide is the difference from the current y.
    placePendingContent();
    const float range = _innerContainer->getContentSize().height - _contentSize.height;
    const float y = _contentSize.height - _innerContainer->getContentSize().height + range * percent / 100.0f;
    const Vec2 at = _innerContainer->getPosition();
    startAutoScroll(Vec2(0, y - at.y), time, attenuated);
}

// 0 is the left end (x 0) and 100 the right end (x = -range). With a 300 view and a 900 container,
// 50 gives x -300.
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    placePendingContent();
    const float range = _innerContainer->getContentSize().width - _contentSize.width;
    const Vec2 at = _innerContainer->getPosition();
    startAutoScroll(Vec2(-range * percent / 100.0f - at.x, 0), time, attenuated);
}

// Each one glides to an end of one axis and leaves the other axis as it is.
void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) { scrollToPercentHorizontal(100, time, attenuated); }

// A jump stops any glide, then moves in one step: the scroll and edge events fire, but no bounce
// follows.
void ScrollView::jumpToTop() {
    placePendingContent();
    stopAutoScroll();
    const Vec2 at = _innerContainer->getPosition();
    moveInnerContainer(Vec2(0, _contentSize.height - _innerContainer->getContentSize().height - at.y));
}
void ScrollView::jumpToBottom() {
    placePendingContent();
    stopAutoScroll();
    moveInnerContainer(Vec2(0, -_innerContainer->getPosition().y));
}
void ScrollView::jumpToLeft() {
    placePendingContent();
    stopAutoScroll();
    moveInnerContainer(Vec2(-_innerContainer->getPosition().x, 0));
}
void ScrollView::jumpToRight() {
    placePendingContent();
    stopAutoScroll();
    const Vec2 at = _innerContainer->getPosition();
    moveInnerContainer(Vec2(_contentSize.width - _innerContainer->getContentSize().width - at.x, 0));
}

// --- the wheel -----------------------------------------------------------------

void ScrollView::onMouseScroll(EventMouse* event) {
    // The wheel is ignored when it has been claimed already, when touch is off or when the view is
    // not reachable. The pointer must be over the view and inside each clipping ancestor.
    if (event->isScrollClaimed() || !_touchEnabled || !isReachable()) return;
    const Vec2 pointer(event->getCursorX(), event->getCursorY());
    if (!hitTest(pointer) || !isClippingParentContainsPoint(pointer)) return;
    const Vec2 notches(event->getScrollX(), event->getScrollY());
    if (notches.x == 0 && notches.y == 0) return;
    // The view under the pointer has the wheel, also at an edge it cannot pass.
    event->claimScroll();
    RefPtr<ScrollView> keep(this);  // the scroll handlers may let the view go
    handleWheel(notches);
}

// The step for one axis is taken from the view's extent along that axis.
float ScrollView::wheelStep(bool vertical) const {
    return wheel::step(vertical ? _contentSize.height : _contentSize.width);
}

// Returns whether a glide starts. With bounce, half of the overshoot is kept: a target 30 points
// past an edge ends up 15 past. A move under 0.01 points starts nothing.
bool ScrollView::handleWheel(const Vec2& notches) {
    placePendingContent();
    if (_direction == Direction::NONE) return false;
    const Vec2 move = wheel::contentMove(notches, _direction != Direction::VERTICAL,
                                         _direction != Direction::HORIZONTAL,
                                         [this](bool vertical) { return wheelStep(vertical); });
    // Notches that arrive during a glide add to where it was going.
    const Vec2 from = _wheelScrolling && _autoScrolling ? _autoScrollStart + _autoScrollDelta
                                                        : _innerContainer->getPosition();
    Vec2 target = from + move;
    const Vec2 back = getHowMuchOutOfBoundary(target - _innerContainer->getPosition());
    if (_bounceEnabled) {
        // Past an edge the content goes half as far (as under a finger), then springs back.
        target = target + back * 0.5f;
    } else {
        target = target + back;
    }
    const Vec2 delta = target - _innerContainer->getPosition();
    if (length(delta) < 0.01f) return false;
    startWheelGlide(delta);
    return true;
}

// A glide that carries on sends no second SCROLLING_BEGAN.
void ScrollView::startWheelGlide(const Vec2& delta) {
    const bool continuing = _wheelScrolling && _autoScrolling;
    // Cleared before startAutoScroll, so that stopping the old glide sends no SCROLLING_ENDED.
    _wheelScrolling = false;  // a glide that goes on does not end here
    if (!continuing) emitScrollEvent(EventType::SCROLLING_BEGAN);
    startAutoScroll(delta, wheel::kGlideSeconds, true);
    if (_autoScrolling) {
        _wheelScrolling = true;
    } else {
        // Nothing started (a zero delta), so the began event is closed at once.
        emitScrollEvent(EventType::SCROLLING_ENDED);
    }
}

// --- the scroll bar ---------------------------------------------------------

void ScrollView::setScrollBarEnabled(bool enabled) {
    // Turning it off drops the fade and cancels the fade callback.
    markSceneChanged();
    _scrollBarEnabled = enabled;
    if (!enabled) {
        _scrollBarFade = 0;
        if (_scrollBarScheduled) getScheduler()->unschedule(kScrollBarKey, this);
        _scrollBarScheduled = false;
    } else if (!_scrollBarAutoHide) {
        showScrollBar();
    }
}

// What the bar is drawn from changes: the scene with it (SceneChanges.h).
void ScrollView::setScrollBarPositionFromCorner(const Vec2& position) {
    // Offsets from the view's corners. The vertical bar sits at x = width - corner.x, on a track
    // from corner.y to height - corner.y. The horizontal bar sits at y = corner.y.
    _verticalBarCorner = position;
    _horizontalBarCorner = position;
    markSceneChanged();
}
void ScrollView::setScrollBarPositionFromCornerForVertical(const Vec2& position) {
    _verticalBarCorner = position;
    markSceneChanged();
}
void ScrollView::setScrollBarPositionFromCornerForHorizontal(const Vec2& position) {
    _horizontalBarCorner = position;
    markSceneChanged();
}
void ScrollView::setScrollBarWidth(float width) {
    // A negative width is stored as zero.
    _scrollBarWidth = std::max(0.0f, width);
    markSceneChanged();
}
void ScrollView::setScrollBarColor(const Color3B& color) {
    _scrollBarColor = color;
    markSceneChanged();
}
void ScrollView::setScrollBarOpacity(uint8_t opacity) {
    _scrollBarOpacity = opacity;
    markSceneChanged();
}
void ScrollView::setScrollBarAutoHideTime(float seconds) {
    // A negative time is stored as zero.
    _scrollBarAutoHideTime = std::max(0.0f, seconds);
    markSceneChanged();
}

// Turning auto-hide off cancels the fade callback; visibility is then 1 whatever the fade.
void ScrollView::setScrollBarAutoHideEnabled(bool enabled) {
    markSceneChanged();
    _scrollBarAutoHide = enabled;
    if (!enabled && _scrollBarScheduled) {
        getScheduler()->unschedule(kScrollBarKey, this);
        _scrollBarScheduled = false;
    }
    if (enabled) showScrollBar();  // shows, then fades away
}

// With a hide time of zero, the bar is whole while the callback is scheduled and gone after.
// Otherwise it fades in proportion: time 0.2 with 0.1 left gives 0.5.
float ScrollView::getScrollBarVisibility() const {
    if (!_scrollBarEnabled) return 0.0f;
    if (!_scrollBarAutoHide) return 1.0f;
    if (_scrollBarAutoHideTime <= 0) return _scrollBarScheduled ? 1.0f : 0.0f;
    return std::min(1.0f, _scrollBarFade / _scrollBarAutoHideTime);
}

// Each move refills the fade to the full time. Only one callback is scheduled at a time. The scene
// is marked only when the bar's state changes.
void ScrollView::showScrollBar() {
    if (!_scrollBarEnabled || !_scrollBarAutoHide) return;
    if (_scrollBarFade != _scrollBarAutoHideTime || !_scrollBarScheduled) markSceneChanged();
    _scrollBarFade = _scrollBarAutoHideTime;
    if (_scrollBarScheduled) return;
    _scrollBarScheduled = true;
    // The first frame after the last move shows the bar whole; the fade follows.
    bool first = true;
    getScheduler()->schedule(
        [this, first](float dt) mutable {
            // The first call passes no time, so the move's own frame does not start the fade.
            updateScrollBar(first ? 0.0f : dt);
            first = false;
        },
        this, 0.0f, !isRunning(), kScrollBarKey);
}

// While a drag or glide runs the bar stays whole. After that, it loses dt each frame, and the
// callback removes itself at zero.
void ScrollView::updateScrollBar(float dt) {
    if (_autoScrolling || _scrolling) {
        if (_scrollBarFade != _scrollBarAutoHideTime) markSceneChanged();
        _scrollBarFade = _scrollBarAutoHideTime;  // still moving
        return;
    }
    if (dt != 0.0f) markSceneChanged();  // the bar fades
    _scrollBarFade -= dt;
    if (_scrollBarFade > 0) return;
    _scrollBarFade = 0;
    _scrollBarScheduled = false;
    getScheduler()->unschedule(kScrollBarKey, this);
}

// The bar is drawn after the layout and its children, so it lies over the content, in the view's
// model-view space.
void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Layout::visit(renderer, parentTransform, parentFlags);
    if (!_visible || getScrollBarVisibility() <= 0) return;
    Mat4 modelView;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &modelView);
    drawScrollBar(renderer, modelView, parentFlags);
}

// The DrawNode is made on first use and is not a child; it is visited here directly at the view's
// global z order.
void ScrollView::drawScrollBar(Renderer* renderer, const Mat4& modelView, uint32_t flags) {
    placePendingContent();
    const Size& inner = _innerContainer->getContentSize();
    const Vec2 at = _innerContainer->getPosition();
    const float alpha = getScrollBarVisibility() * _scrollBarOpacity / 255.0f;
    const Color4F color(_scrollBarColor.r / 255.0f, _scrollBarColor.g / 255.0f, _scrollBarColor.b / 255.0f, alpha);
    if (!_scrollBar) _scrollBar = DrawNode::create();
    // The bar is drawn again only when what it shows changed: a still view's
    // walk changes nothing (SceneChanges.h).
    const std::vector<float> drawn{inner.width,
                                   inner.height,
                                   at.x,
                                   at.y,
                                   alpha,
                                   color.r,
                                   color.g,
                                   color.b,
                                   _scrollBarWidth,
                                   _verticalBarCorner.x,
                                   _verticalBarCorner.y,
                                   _horizontalBarCorner.x,
                                   _horizontalBarCorner.y,
                                   static_cast<float>(static_cast<int>(_direction)),
                                   _contentSize.width,
                                   _contentSize.height};
    // The inputs are compared as one vector, so any change to them redraws the bar.
    if (drawn != _scrollBarDrawn) {
        _scrollBarDrawn = drawn;
        _scrollBar->clear();
        // One bar per scrolling direction whose content is larger than the view;
        // its length is the share in sight, its place the share scrolled past.
        auto bar = [&](float view, float content, float scrolled, float trackStart, float trackLength,
                       const std::function<void(float, float)>& draw) {
            // No bar when the content fits within half a point or the track is empty. With view
            // 200, content 500 and track 180, the bar is 72 long (at least twice its width), and
            // its progress is scrolled / 300.
            if (content <= view + 0.5f || trackLength <= 0) return;
            const float length = std::max(_scrollBarWidth * 2, trackLength * view / content);
            const float progress = std::max(0.0f, std::min(1.0f, scrolled / (content - view)));
            const float start = trackStart + (trackLength - length) * progress;
            draw(start, start + length);
        };
        const float half = _scrollBarWidth / 2;
        if (_direction == Direction::VERTICAL || _direction == Direction::BOTH) {
            const float x = _contentSize.width - _verticalBarCorner.x;
            // Scrolled from the top: the top shows when the inner y is view - inner.
            const float fromTop = (_contentSize.height - inner.height) - at.y;
            // Scrolled from the top is at.y - (view - inner): 0 at y -300 and 300 at y 0, so the
            // bar starts at the top and ends at the bottom.
            bar(_contentSize.height, inner.height, -fromTop, _verticalBarCorner.y,
                _contentSize.height - 2 * _verticalBarCorner.y, [&](float low, float high) {
                    // The track runs top down: the bar's place counts from the top.
                    const float top = _contentSize.height - _verticalBarCorner.y - (low - _verticalBarCorner.y);
                    const float bottom = top - (high - low);
                    _scrollBar->drawSolidRect(Vec2(x - half, bottom), Vec2(x + half, top), color);
                });
        }
        if (_direction == Direction::HORIZONTAL || _direction == Direction::BOTH) {
            const float y = _horizontalBarCorner.y;
            // Scrolled from the left is -at.x, which grows as the content moves left.
            bar(_contentSize.width, inner.width, -at.x, _horizontalBarCorner.x,
                _contentSize.width - 2 * _horizontalBarCorner.x, [&](float low, float high) {
                    _scrollBar->drawSolidRect(Vec2(low, y - half), Vec2(high, y + half), color);
                });
        }
    }
    // Takes the view's global z order, so the bar sorts with the view.
    _scrollBar->setGlobalZOrder(_globalZOrder);
    _scrollBar->visit(renderer, modelView, flags);
}

// --- touches -----------------------------------------------------------------

void ScrollView::handlePressLogic(Touch*) {
    // A press stops any glide, so a finger catches it, and starts sampling afresh.
    placePendingContent();
    stopAutoScroll();
    _scrolling = false;
    _moveSamples.clear();
    _lastMoveTime = std::chrono::steady_clock::now();
}

// Each move is timed from the press or the previous move and limited by dragMove. The first move
// starts the scroll. Only the latest samples are kept.
void ScrollView::handleMoveLogic(Touch* touch) {
    placePendingContent();
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - _lastMoveTime).count();
    _lastMoveTime = now;
    const Vec2 move = dragMove(touch->getLocation() - touch->getPreviousLocation());
    if (!_scrolling) {
        _scrolling = true;
        emitScrollEvent(EventType::SCROLLING_BEGAN);
    }
    _moveSamples.push_back(Sample{move, seconds});
    if (_moveSamples.size() > kMoveSamples) _moveSamples.pop_front();
    moveInnerContainer(move);
}

// The view holds itself while handlers run. A bounce-back has priority over an inertia glide.
void ScrollView::handleReleaseLogic(Touch*) {
    placePendingContent();
    retain();
    // A finger that rested before letting go gives no glide.
    const float rested = std::chrono::duration<float>(std::chrono::steady_clock::now() - _lastMoveTime).count();
    // The samples are dropped, so the velocity comes out zero and no glide starts.
    if (rested > 0.1f) _moveSamples.clear();
    if (_scrolling) emitScrollEvent(EventType::SCROLLING_ENDED);
    _scrolling = false;
    if (!startBounceBackIfNeeded() && _inertiaScrollEnabled) {
        const Vec2 velocity = calculateTouchMoveVelocity();
        if (length(velocity) > 0) startInertiaScroll(velocity);
    }
    release();
}

// The velocity is the sum of the moves over the sum of their times, at least one frame. Five moves
// of 10 points taking 0.04 seconds give 1250 points a second; the same moves at no time count as
// 1/60 second and give 3000.
Vec2 ScrollView::calculateTouchMoveVelocity() const {
    Vec2 total;
    float seconds = 0;
    for (const Sample& sample : _moveSamples) {
        total = total + sample.delta;
        seconds += sample.seconds;
    }
    if (_moveSamples.empty() || length(total) == 0) return Vec2(0, 0);
    return total * (1.0f / std::max(seconds, kShortestMoveTime));
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool taken = Widget::onTouchBegan(touch, event);
    // Only touches that hit the view, and are not being intercepted from a child, drive the scroll
    // here.
    if (!_isInterceptTouch && _hitted) handlePressLogic(touch);
    return taken;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    // An intercepted touch is already handled by interceptTouchEvent.
    if (!_isInterceptTouch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    // The next touch starts unintercepted.
    _isInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

// Touches of child widgets. With touch off they are passed up. With no direction they are ignored.
// A move scrolls only once the drag has gone more than seven points from its start, and then the
// child loses its highlight. The flag is reset here only when the child swallows touches;
// otherwise the view's own end handlers reset it.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_touchEnabled) {
        Widget::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (_direction == Direction::NONE) return;
    switch (event) {
        case TouchEventType::BEGAN:
            _isInterceptTouch = true;
            _touchBeganPosition = touch->getLocation();
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            _touchMovePosition = touch->getLocation();
            // Far enough: the drag belongs to the scroll view, not the widget.
            if (_scrolling || length(_touchMovePosition - _touchBeganPosition) > kScrollThreshold) {
                sender->setHighlighted(false);
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            _touchEndPosition = touch->getLocation();
            handleReleaseLogic(touch);
            if (sender->isSwallowTouches()) _isInterceptTouch = false;
            break;
    }
}

}  // namespace ui
}  // namespace engine

/*
 * ScrollView moves a container node behind a view rectangle by finger drags, a slowing glide,
 * timed offset and zoom animations and wheel notches, and it can clip drawing to the view. Every
 * move goes through moveContainer, which stores the offset, places the container and reports the
 * scroll. TableView overrides those reports to create cells only for the rows in sight. It lays
 * its rows out from the data source's sizes, keeps one retained cell per visible row and hands the
 * others to a waiting list that dequeueCell draws from. Any handler may call reloadData, so loops
 * compare the reload counter and stop once it has changed.
 */
#include "engine/extension/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/WheelScroll.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace extension {

namespace {

// A move shorter than this (in points) is still a tap.
constexpr float kMoveThreshold = 7.0f;
// The glide: the speed kept each frame, the speed at which it stops.
constexpr float kDeaccelerateRate = 0.95f;
// The glide ends when a frame's move is at most 1 point; at 20 points a frame that takes about 59
// frames, since 20 × 0.95^59 is just under 1.
constexpr float kDeaccelerateStop = 1.0f;
// How long content past its edges takes to spring back, and the default glide.
constexpr float kBounceDuration = 0.15f;
// Used by the animated forms of setContentOffset and setZoomScale.
constexpr float kAnimatedScrollDuration = 0.15f;

// Each key names one per-frame callback of a view, so that one can be unscheduled without touching
// the others.
constexpr const char* kGlideKey = "extension.ScrollView.glide";
constexpr const char* kAnimationKey = "extension.ScrollView.animation";
constexpr const char* kZoomKey = "extension.ScrollView.zoom";

float length(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vec2 pointerOf(const EventMouse* event) { return Vec2(event->getCursorX(), event->getCursorY()); }

}  // namespace

ScrollView* ScrollView::create(const Size& size, Node* container) {
    auto* view = new ScrollView();
    view->initWithViewSize(size, container);
    view->autorelease();
    return view;
}

// The view size is also the node's own content size. The container is anchored at its origin, so
// its position always equals the content offset.
bool ScrollView::initWithViewSize(const Size& size, Node* container) {
    init();
    _viewSize = size;
    Node::setContentSize(size);
    _container = container ? container : Node::create();
    _container->setAnchorPoint(Vec2(0, 0));
    _container->setPosition(0, 0);
    addChild(_container);
    // This creates the touch listener.
    setTouchEnabled(true);
    // The wheel reaches the view while it runs, front-most view first.
    auto* wheel = EventListenerMouse::create();
    wheel->onMouseScroll = [this](EventMouse* event) {
        // A scroll already claimed by another view, or a view that takes no touches or is hidden,
        // is left alone.
        if (event->isScrollClaimed() || !isTouchEnabled() || !isVisible()) return;
        for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
            if (!ancestor->isVisible()) return;
            auto* view = dynamic_cast<ScrollView*>(ancestor);
            // A clipping ancestor view that does not show the pointer hides this view at that
            // point, so the notch is not taken.
            if (view && view->isClippingToBounds() && !view->getViewRect().containsPoint(pointerOf(event))) return;
        }
        if (!getViewRect().containsPoint(pointerOf(event))) return;
        // Claiming keeps the views behind from scrolling with the same notch.
        event->claimScroll();
        RefPtr<ScrollView> keep(this);  // the delegate may let the view go
        scrollByWheel(Vec2(event->getScrollX(), event->getScrollY()));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);
    return true;
}

ScrollView::~ScrollView() {
    // Drops the reference setTouchEnabled took on the listener.
    if (_touchListener) _touchListener->release();
}

void ScrollView::setViewSize(const Size& size) {
    // The clip is drawn from _viewSize, so a new size needs a redraw.
    if (size != _viewSize) markSceneChanged();  // the clip follows it
    _viewSize = size;
    Node::setContentSize(size);
}

// For a scroll view the content size is the container's size. The view's own node size is set only
// through setViewSize, which calls Node directly.
void ScrollView::setContentSize(const Size& size) {
    if (_container)
        _container->setContentSize(size);
    else
        Node::setContentSize(size);
}

Size ScrollView::getContainerSize() const { return _container ? _container->getContentSize() : Size(); }

void ScrollView::setTouchEnabled(bool enabled) {
    // Whether a listener is held is the enabled state, so a repeated call does nothing.
    if (enabled == (_touchListener != nullptr)) return;
    if (!enabled) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
        // Disabling forgets the touch in progress and ends any drag.
        _touch = nullptr;
        _dragging = false;
        return;
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // The extra reference lets the listener be removed and released later, independently of the
    // dispatcher.
    listener->retain();
    _touchListener = listener;
}

// The lowest offset brings the container's far edge to the view's edge. For a view 300 high and
// content 1000 high at zoom 1 the result is y = -700. Content smaller than the view gives 0 and
// stays at the origin.
Vec2 ScrollView::minContainerOffset() const {
    const Size content = getContainerSize();
    return Vec2(std::min(0.0f, _viewSize.width - content.width * _zoomScale),
                std::min(0.0f, _viewSize.height - content.height * _zoomScale));
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

// Clamps each axis to the range from minContainerOffset() to the origin.
Vec2 ScrollView::clampedOffset(const Vec2& offset) const {
    const Vec2 low = minContainerOffset(), high = maxContainerOffset();
    return Vec2(std::max(low.x, std::min(high.x, offset.x)), std::max(low.y, std::min(high.y, offset.y)));
}

Rect ScrollView::getViewRect() const {
    const Vec2 a = convertToWorldSpace(Vec2(0, 0));
    const Vec2 b = convertToWorldSpace(Vec2(_viewSize.width, _viewSize.height));
    // min and fabs keep the size positive when a negative scale swaps the corners.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void ScrollView::moveContainer(const Vec2& offset) {
    _contentOffset = offset;
    if (_container) _container->setPosition(offset);
    reportScroll();
}

// The animated form hands over to the timed glide with the default duration.
void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollDuration);
        return;
    }
    stopScrollAnimation();
    // A bouncing view keeps an offset past the edges as given; otherwise the offset is clamped.
    moveContainer(_bounceable ? offset : clampedOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    // Any running animation stops first, which also ends a wheel glide.
    stopScrollAnimation();
    if (duration <= 0) {
        // With no duration the move is immediate and unclamped.
        moveContainer(offset);
        return;
    }
    _animating = true;
    _animationElapsed = 0;
    _animationDuration = duration;
    _animationFrom = _contentOffset;
    _animationTo = offset;
    getScheduler()->schedule(
        [this](float dt) {
            _animationElapsed += dt;
            // Linear from the offset at the start: with a duration of 0.15 and frames of 0.05, t
            // is 1/3, 2/3 and then 1.
            const float t = std::min(1.0f, _animationElapsed / _animationDuration);
            const Vec2 at(_animationFrom.x + (_animationTo.x - _animationFrom.x) * t,
                          _animationFrom.y + (_animationTo.y - _animationFrom.y) * t);
            const bool ended = t >= 1.0f;
            // Read before stopScrollAnimation, which clears it.
            const bool wheel = _wheelGlide;
            // Stopping before the last move means the delegate already sees no running animation.
            if (ended) stopScrollAnimation();
            moveContainer(at);
            // Content a notch took past an edge springs back, as after a drag.
            if (ended && wheel) relocateContainer(true);
        },
        this, 0.0f, !isRunning(), kAnimationKey);
}

void ScrollView::stopScrollAnimation() {
    // Cleared even when nothing runs, so a later plain animation is not taken for a wheel glide.
    _wheelGlide = false;
    if (!_animating) return;
    _animating = false;
    getScheduler()->unschedule(kAnimationKey, this);
}

void ScrollView::setZoomScale(float scale) {
    // The offset is not clamped to the new scale here; TableView's report still refreshes its
    // cells.
    _zoomScale = scale;
    if (_container) _container->setScale(scale);
    reportZoom();
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, kAnimatedScrollDuration);
    else
        setZoomScale(scale);
}

void ScrollView::setZoomScaleInDuration(float scale, float duration) {
    // A new zoom replaces the running one, which continues from the scale it has reached.
    getScheduler()->unschedule(kZoomKey, this);
    if (duration <= 0) {
        setZoomScale(scale);
        return;
    }
    _zoomFrom = _zoomScale;
    _zoomTo = scale;
    _zoomElapsed = 0;
    _zoomDuration = duration;
    getScheduler()->schedule(
        [this](float dt) {
            _zoomElapsed += dt;
            const float t = std::min(1.0f, _zoomElapsed / _zoomDuration);
            if (t >= 1.0f) getScheduler()->unschedule(kZoomKey, this);
            setZoomScale(_zoomFrom + (_zoomTo - _zoomFrom) * t);
        },
        this, 0.0f, !isRunning(), kZoomKey);
}

// True when the world bounding box of the node's four corners overlaps the view rectangle, edges
// included; a null node is not visible.
bool ScrollView::isNodeVisible(Node* node) const {
    if (!node) return false;
    const Rect view = getViewRect();
    const Size& size = node->getContentSize();
    const Vec2 corners[4] = {node->convertToWorldSpace(Vec2(0, 0)), node->convertToWorldSpace(Vec2(size.width, 0)),
                             node->convertToWorldSpace(Vec2(0, size.height)),
                             node->convertToWorldSpace(Vec2(size.width, size.height))};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const Vec2& corner : corners) {
        left = std::min(left, corner.x), right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y), top = std::max(top, corner.y);
    }
    return right >= view.getMinX() && left <= view.getMaxX() && top >= view.getMinY() && bottom <= view.getMaxY();
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 target = clampedOffset(_contentOffset);
    // Content inside its bounds stays where it is.
    if (target.x == _contentOffset.x && target.y == _contentOffset.y) return;
    if (animated)
        setContentOffsetInDuration(target, kBounceDuration);
    else
        moveContainer(target);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // One touch at a time; a second finger passes to other listeners.
    if (!isVisible() || _touch) return false;
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible()) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    // A new touch stops a glide or animation so the finger takes over.
    getScheduler()->unschedule(kGlideKey, this);
    stopScrollAnimation();
    _touch = touch;
    _touchPoint = touch->getLocation();
    _dragging = true;
    _touchMoved = false;
    _scrollDistance = Vec2(0, 0);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch != _touch || !_dragging) return;
    const Vec2 point = touch->getLocation();
    // Moves within 7 points of the start are ignored. _touchPoint is still the begin point, so the
    // first move past the threshold carries the whole distance.
    if (!_touchMoved && length(point - touch->getStartLocation()) < kMoveThreshold) return;
    _touchMoved = true;

    Vec2 move = point - _touchPoint;
    _touchPoint = point;
    switch (_direction) {
        case Direction::VERTICAL: move.x = 0; break;
        case Direction::HORIZONTAL: move.y = 0; break;
        case Direction::NONE: move = Vec2(0, 0); break;
        case Direction::BOTH: break;
    }
    // The last frame's move becomes the glide's starting speed.
    _scrollDistance = move;
    Vec2 offset = _contentOffset + move;
    if (!_bounceable) {
        offset = clampedOffset(offset);
    } else {
        // Past the edges the content follows the finger at half speed.
        const Vec2 inside = clampedOffset(_contentOffset);
        // The test uses the offset before this move. At 20 points past the top, a 10 point finger
        // move shifts the content by 5.
        if (inside.x != _contentOffset.x) offset.x = _contentOffset.x + move.x * 0.5f;
        if (inside.y != _contentOffset.y) offset.y = _contentOffset.y + move.y * 0.5f;
    }
    moveContainer(offset);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch != _touch) return;
    _touch = nullptr;
    _dragging = false;
    // A drag glides on; a tap only springs content back from past an edge.
    if (_touchMoved)
        getScheduler()->schedule([this](float dt) { deaccelerateScrolling(dt); }, this, 0.0f, !isRunning(),
                                 kGlideKey);
    else
        relocateContainer(true);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (touch != _touch) return;
    _touch = nullptr;
    _dragging = false;
    // A cancelled touch does not glide.
    relocateContainer(true);
}

void ScrollView::deaccelerateScrolling(float) {
    if (_dragging) {
        // A new drag stops the glide.
        getScheduler()->unschedule(kGlideKey, this);
        return;
    }
    const Vec2 low = minContainerOffset(), high = maxContainerOffset();
    Vec2 offset = _contentOffset + _scrollDistance;
    if (!_bounceable) offset = clampedOffset(offset);
    _scrollDistance = _scrollDistance * kDeaccelerateRate;
    // Past an edge the glide brakes hard, so the spring back starts soon.
    const bool outside = offset.x < low.x || offset.x > high.x || offset.y < low.y || offset.y > high.y;
    // Past an edge the speed falls to 0.475 of the previous frame instead of 0.95.
    if (outside) _scrollDistance = _scrollDistance * 0.5f;
    moveContainer(offset);
    if (length(_scrollDistance) <= kDeaccelerateStop) {
        getScheduler()->unschedule(kGlideKey, this);
        relocateContainer(true);
    }
}

float ScrollView::wheelStep(bool vertical) const {
    // The step depends on the view's length along the scrolled axis.
    return wheel::step(vertical ? _viewSize.height : _viewSize.width);
}

bool ScrollView::scrollByWheel(const Vec2& notches) {
    if (_dragging) return false;
    if (_direction == Direction::NONE) return false;
    // Horizontal movement is allowed unless the view is vertical, and vertical movement unless it
    // is horizontal.
    const Vec2 move = wheel::contentMove(notches, _direction != Direction::VERTICAL,
                                         _direction != Direction::HORIZONTAL,
                                         [this](bool vertical) { return wheelStep(vertical); });
    // Notches that arrive during a glide add to where it was going.
    Vec2 target = (_animating && _wheelGlide ? _animationTo : _contentOffset) + move;
    const Vec2 inside = clampedOffset(target);
    // Past an edge a bouncing view goes half as far (as under a finger).
    target = _bounceable ? inside + (target - inside) * 0.5f : inside;
    // A notch that moves less than 0.01 points is not taken, and the wheel listener has already
    // claimed it.
    if (length(target - _contentOffset) < 0.01f) return false;
    getScheduler()->unschedule(kGlideKey, this);
    setContentOffsetInDuration(target, wheel::kGlideSeconds);
    // Set after the call because setContentOffsetInDuration clears it when it stops the previous
    // animation.
    _wheelGlide = true;
    return true;
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    if (!_clippingToBounds) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    Mat4 modelView;
    // The clip is placed with this node's full model view transform, so it follows the view's
    // position, scale and rotation.
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &modelView);
    _clip.begin(renderer, _globalZOrder, modelView, _viewSize, this);
    Node::visit(renderer, parentTransform, parentFlags);
    _clip.end(renderer, _globalZOrder, this);
}

void ScrollView::reportScroll() {
    // The scroll view's own delegate is told of each move; TableView reports to its table delegate
    // instead.
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::reportZoom() {
    if (_delegate) _delegate->scrollViewDidZoom(this);
}

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    cell->init();
    cell->autorelease();
    return cell;
}

// The data source is set after the view is built, and the table scrolls vertically. No rows exist
// until reloadData.
TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    auto* table = new TableView();
    table->initWithViewSize(size, container);
    table->_dataSource = dataSource;
    table->setDirection(Direction::VERTICAL);
    table->autorelease();
    return table;
}

TableView::~TableView() {
    // Only cells in use hold the table's reference; waiting cells belong to _cellsFreed.
    for (auto& used : _cellsUsed) used.second->release();
}

void TableView::reloadData() {
    // The new count tells loops in progress, in this or a nested call, that their row data is
    // gone.
    ++_reloads;
    _touchedCell = nullptr;
    // The cells of before wait for dequeueCell.
    while (!_cellsUsed.empty()) {
        TableViewCell* cell = _cellsUsed.begin()->second;
        _cellsUsed.erase(_cellsUsed.begin());
        recycle(cell);
    }
    readRowSizes();
    layOutRows();
}

void TableView::readRowSizes() {
    _rowSizes.clear();
    // One size is stored per row, in row order.
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    for (ssize_t idx = 0; idx < count && _dataSource; ++idx)
        _rowSizes.push_back(_dataSource->tableCellSizeForIndex(this, idx));
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0) return;
    const ssize_t count = _dataSource->numberOfCellsInTableView(this);
    // The index must be within both the data source's count and the rows already read.
    if (idx >= count || idx >= numberOfCells()) return;
    const unsigned int reloads = _reloads;
    auto used = _cellsUsed.find(idx);
    if (used == _cellsUsed.end()) return;  // out of sight: its cell is asked for when it comes in
    TableViewCell* old = used->second;
    _cellsUsed.erase(used);
    recycle(old);
    // A delegate that reloaded during recycle has already rebuilt the rows.
    if (reloads != _reloads) return;
    // The row is empty now: the update asks for its cell alone.
    updateCells();
}

void TableView::insertCellAtIndex(ssize_t idx) {
    // An index equal to the row count appends a row.
    if (!_dataSource || idx < 0 || idx > numberOfCells()) return;
    const unsigned int reloads = _reloads;
    // The rows from the index on move one on, with their cells.
    std::map<ssize_t, TableViewCell*> moved;
    for (auto& used : _cellsUsed) {
        // std::map keys cannot change in place, so a new map is built. For example, cells at rows
        // 3, 4 and 5 with an insert at 4 become 3, 5 and 6.
        const ssize_t row = used.first >= idx ? used.first + 1 : used.first;
        used.second->setIdx(row);
        moved[row] = used.second;
    }
    _cellsUsed.swap(moved);
    readRowSizes();
    if (reloads != _reloads) return;
    // A data source that does not count the new row: drop what lies past its rows.
    dropCellsPastLastRow();
    layOutRows(true);
}

void TableView::removeCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= numberOfCells()) return;
    const unsigned int reloads = _reloads;
    auto used = _cellsUsed.find(idx);
    if (used != _cellsUsed.end()) {
        TableViewCell* cell = used->second;
        _cellsUsed.erase(used);
        recycle(cell);
        if (reloads != _reloads) return;
    }
    // The rows after it move one back, with their cells.
    std::map<ssize_t, TableViewCell*> moved;
    for (auto& cell : _cellsUsed) {
        // Removing row 4 from cells at 3, 4 and 5 recycles the cell of row 4 and leaves 3 and 4.
        const ssize_t row = cell.first > idx ? cell.first - 1 : cell.first;
        cell.second->setIdx(row);
        moved[row] = cell.second;
    }
    _cellsUsed.swap(moved);
    readRowSizes();
    if (reloads != _reloads) return;
    dropCellsPastLastRow();
    layOutRows(true);
}

void TableView::dropCellsPastLastRow() {
    // Works from the highest row down until every cell lies below the row count.
    while (!_cellsUsed.empty() && _cellsUsed.rbegin()->first >= numberOfCells()) {
        TableViewCell* cell = _cellsUsed.rbegin()->second;
        _cellsUsed.erase(std::prev(_cellsUsed.end()));
        recycle(cell);
    }
}

float TableView::wheelStep(bool vertical) const {
    // About one row: the rows' mean length along the table.
    if (_rowSizes.empty() || _rowStarts.size() < 2) return ScrollView::wheelStep(vertical);
    // Ten rows totalling 440 points give a step of 44 points, and never less than 1; the axis does
    // not change the step once rows exist.
    return std::max(1.0f, _rowStarts.back() / static_cast<float>(_rowSizes.size()));
}

void TableView::layOutRows(bool keepTop) {
    const bool horizontal = _direction == Direction::HORIZONTAL;
    const float oldTotal = _rowStarts.empty() ? 0.0f : _rowStarts.back();
    _rowStarts.assign(1, 0.0f);
    // Row starts with a leading 0: heights 40, 60 and 50 give {0, 40, 100, 150}, and the last
    // entry is the total length.
    for (const Size& size : _rowSizes) _rowStarts.push_back(_rowStarts.back() + (horizontal ? size.width : size.height));
    const float total = _rowStarts.back();
    setContentSize(horizontal ? Size(total, _viewSize.height) : Size(_viewSize.width, total));
    for (auto& used : _cellsUsed) used.second->setPosition(rowOrigin(used.first));
    if (keepTop && _shownStart && !horizontal && _fillOrder == VerticalFillOrder::TOP_DOWN) {
        // In a top-down table the top rows sit at the container's far end. When the total grows
        // from 150 to 190, the offset drops by 40 × zoom so those rows stay in place. The
        // container is moved directly, without a scroll report; updateCells runs at the end
        // anyway.
        _contentOffset.y -= (total - oldTotal) * _zoomScale;
        if (_container) _container->setPosition(_contentOffset);
    }
    // A table shows its start the first time it has rows (a script registers
    // its handlers after the table is made, so the first layout may be empty).
    if (!_shownStart && !_rowSizes.empty()) {
        _shownStart = true;
        // The vertical offset at minContainerOffset().y brings the container's top edge to the
        // view's top: -700 for content 1000 high in a view 300 high.
        setContentOffset(horizontal ? Vec2(0, 0) : Vec2(0, minContainerOffset().y));
    } else {
        // A table whose size changed is clamped at once, without a spring.
        relocateContainer(false);
    }
    updateCells();
}

Vec2 TableView::rowOrigin(ssize_t idx) const {
    const float start = _rowStarts[static_cast<size_t>(idx)];
    if (_direction == Direction::HORIZONTAL) return Vec2(start, 0);
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return Vec2(0, start);
    // Top-down rows count from the container's top: starts {0, 40, 100, 150} put row 0 at y 110,
    // row 1 at 50 and row 2 at 0. idx must be a valid row.
    return Vec2(0, _rowStarts.back() - _rowStarts[static_cast<size_t>(idx) + 1]);
}

void TableView::updateCells() {
    // A data source or delegate handler can move the content, which calls this again through
    // reportScroll.
    if (_updatingCells > 0) {
        _cellsStale = true;  // a handler moved the content: once more afterwards
        return;
    }
    ++_updatingCells;
    // Up to four rounds catch such moves; after that the cells wait for the next scroll.
    for (int round = 0; round < 4; ++round) {
        _cellsStale = false;
        const unsigned int reloads = _reloads;
        // The rows in sight: the view's span of the container, measured along the fill order.
        const bool horizontal = _direction == Direction::HORIZONTAL;
        const float scale = _zoomScale != 0 ? _zoomScale : 1.0f;
        // The view's span in container units: with an offset of -200, a view 300 high and zoom 1
        // it is 200 to 500.
        const float low = (horizontal ? -_contentOffset.x : -_contentOffset.y) / scale;
        const float high = low + (horizontal ? _viewSize.width : _viewSize.height) / scale;
        float from = low, to = high;
        if (!horizontal && _fillOrder == VerticalFillOrder::TOP_DOWN) {
            // Top-down rows are measured from the far end, so with a total of 1000 that span
            // becomes 500 to 800.
            from = _rowStarts.back() - high;
            to = _rowStarts.back() - low;
        }
        const ssize_t rows = numberOfCells();
        // The first row that ends after `from`, the last that starts before `to`.
        ssize_t first = std::upper_bound(_rowStarts.begin(), _rowStarts.end(), from) - _rowStarts.begin() - 1;
        ssize_t last = std::lower_bound(_rowStarts.begin(), _rowStarts.end(), to) - _rowStarts.begin() - 1;
        first = std::max<ssize_t>(first, 0);
        // With no rows, last is -1 and no cells are asked for.
        last = std::min<ssize_t>(last, rows - 1);

        // Indices are collected first because recycle calls the delegate, which may change
        // _cellsUsed; each one is looked up again.
        std::vector<ssize_t> leaving;
        for (auto& used : _cellsUsed)
            if (used.first < first || used.first > last) leaving.push_back(used.first);
        for (ssize_t idx : leaving) {
            auto it = _cellsUsed.find(idx);
            if (it == _cellsUsed.end()) continue;
            TableViewCell* cell = it->second;
            _cellsUsed.erase(it);
            recycle(cell);
            if (reloads != _reloads) break;
        }
        for (ssize_t idx = first; idx <= last && reloads == _reloads && _dataSource; ++idx) {
            if (_cellsUsed.count(idx)) continue;
            TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
            // A null cell is skipped, as is a row that went away during the call.
            if (!cell || reloads != _reloads || idx >= numberOfCells()) continue;
            // The table holds one reference per cell in use, which recycle and the destructor give
            // back.
            cell->retain();
            // A cell handed out again without dequeueCell leaves its old row or the waiting list.
            for (auto it = _cellsUsed.begin(); it != _cellsUsed.end(); ++it) {
                if (it->second != cell) continue;
                cell->release();
                _cellsUsed.erase(it);
                break;
            }
            _cellsFreed.eraseObject(cell);
            cell->setIdx(idx);
            cell->setPosition(rowOrigin(idx));
            if (cell->getParent() != _container) {
                // The cell moves without cleanup, so its actions and callbacks are kept.
                if (cell->getParent()) cell->removeFromParentAndCleanup(false);
                _container->addChild(cell);
            }
            _cellsUsed[idx] = cell;
        }
        if (!_cellsStale && reloads == _reloads) break;
    }
    --_updatingCells;
}

void TableView::recycle(TableViewCell* cell) {
    // The caller has already taken the cell out of _cellsUsed.
    if (cell == _touchedCell) unhighlightTouchedCell();
    if (_tableViewDelegate) _tableViewDelegate->tableCellWillRecycle(this, cell);
    // pushBack comes before release, so the cell always has an owner.
    _cellsFreed.pushBack(cell);
    cell->release();  // the waiting list holds it now
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    // Waiting cells are reused oldest first, and none is returned while the list is empty.
    TableViewCell* cell = _cellsFreed.at(0);
    cell->retain();
    // The autoreleased reference keeps the cell alive once the list lets go, until the data source
    // returns it and updateCells retains it.
    cell->autorelease();
    _cellsFreed.erase(0);
    return cell;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_fillOrder == order) return;
    _fillOrder = order;
    // A table without rows is laid out at its next reload.
    if (!_rowSizes.empty()) layOutRows();
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    auto it = _cellsUsed.find(idx);
    // Only rows in sight have cells.
    return it == _cellsUsed.end() ? nullptr : it->second;
}

Size TableView::cellSizeAtIndex(ssize_t idx) const {
    // Rows out of range have a zero size.
    return idx >= 0 && idx < numberOfCells() ? _rowSizes[static_cast<size_t>(idx)] : Size();
}

TableViewCell* TableView::cellAtPoint(const Vec2& worldPoint) const {
    if (!_container) return nullptr;
    const Vec2 local = _container->convertToNodeSpace(worldPoint);
    // Only rows in sight can be hit.
    for (const auto& used : _cellsUsed) {
        const Vec2 at = rowOrigin(used.first);
        const Size& size = _rowSizes[static_cast<size_t>(used.first)];
        if (Rect(at.x, at.y, size.width, size.height).containsPoint(local)) return used.second;
    }
    return nullptr;
}

void TableView::touchCell(ssize_t idx) {
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell || !_tableViewDelegate) return;
    // Reports a whole tap in order: highlight, touched, unhighlight. A row out of sight reports
    // nothing.
    _tableViewDelegate->tableCellHighlight(this, cell);
    _tableViewDelegate->tableCellTouched(this, cell);
    _tableViewDelegate->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    // The cell under the finger is highlighted only when the scroll view took the touch.
    _touchedCell = cellAtPoint(touch->getLocation());
    if (_touchedCell && _tableViewDelegate) _tableViewDelegate->tableCellHighlight(this, _touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    // A drag is no tap.
    if (_touchedCell && isTouchMoved()) unhighlightTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    // _touchedCell is still set only when the touch did not move.
    if (touch == _touch && _touchedCell) {
        TableViewCell* cell = _touchedCell;
        _touchedCell = nullptr;
        retain();  // a handler may let the table go
        // The tap counts only when the finger lifts inside the view.
        if (_tableViewDelegate && getViewRect().containsPoint(touch->getLocation())) {
            _tableViewDelegate->tableCellUnhighlight(this, cell);
            _tableViewDelegate->tableCellTouched(this, cell);
        }
        ScrollView::onTouchEnded(touch, event);
        release();
        return;
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    if (touch == _touch) unhighlightTouchedCell();
    ScrollView::onTouchCancelled(touch, event);
}

void TableView::unhighlightTouchedCell() {
    TableViewCell* cell = _touchedCell;
    _touchedCell = nullptr;
    // The field is cleared before the handler, so a recycle within it cannot report the same cell
    // twice.
    if (cell && _tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, cell);
}

void TableView::reportScroll() {
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidScroll(this);
    // After every move the cells follow the new offset, once rows have been laid out.
    if (!_rowStarts.empty()) updateCells();
}

void TableView::reportZoom() {
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidZoom(this);
    if (!_rowStarts.empty()) updateCells();
}

}  // namespace extension
}  // namespace engine

#include "engine/extension/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace extension {

namespace {

// A move shorter than this (in points) is still a tap.
constexpr float kMoveThreshold = 7.0f;
// The glide: the speed kept each frame, the speed at which it stops.
constexpr float kDeaccelerateRate = 0.95f;
constexpr float kDeaccelerateStop = 1.0f;
// How long content past its edges takes to spring back, and the default glide.
constexpr float kBounceDuration = 0.15f;
constexpr float kAnimatedScrollDuration = 0.15f;

constexpr const char* kGlideKey = "extension.ScrollView.glide";
constexpr const char* kAnimationKey = "extension.ScrollView.animation";

float length(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

ScrollView* ScrollView::create(const Size& size, Node* container) {
    auto* view = new ScrollView();
    view->initWithViewSize(size, container);
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& size, Node* container) {
    init();
    _viewSize = size;
    Node::setContentSize(size);
    _container = container ? container : Node::create();
    _container->setAnchorPoint(Vec2(0, 0));
    _container->setPosition(0, 0);
    addChild(_container);
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() {
    if (_touchListener) _touchListener->release();
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    if (_container)
        _container->setContentSize(size);
    else
        Node::setContentSize(size);
}

Size ScrollView::getContainerSize() const { return _container ? _container->getContentSize() : Size(); }

void ScrollView::setTouchEnabled(bool enabled) {
    if (enabled == (_touchListener != nullptr)) return;
    if (!enabled) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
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
    listener->retain();
    _touchListener = listener;
}

Vec2 ScrollView::minContainerOffset() const {
    const Size content = getContainerSize();
    return Vec2(std::min(0.0f, _viewSize.width - content.width * _zoomScale),
                std::min(0.0f, _viewSize.height - content.height * _zoomScale));
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

Vec2 ScrollView::clampedOffset(const Vec2& offset) const {
    const Vec2 low = minContainerOffset(), high = maxContainerOffset();
    return Vec2(std::max(low.x, std::min(high.x, offset.x)), std::max(low.y, std::min(high.y, offset.y)));
}

Rect ScrollView::getViewRect() const {
    const Vec2 a = convertToWorldSpace(Vec2(0, 0));
    const Vec2 b = convertToWorldSpace(Vec2(_viewSize.width, _viewSize.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void ScrollView::moveContainer(const Vec2& offset) {
    _contentOffset = offset;
    if (_container) _container->setPosition(offset);
    reportScroll();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollDuration);
        return;
    }
    stopScrollAnimation();
    moveContainer(_bounceable ? offset : clampedOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopScrollAnimation();
    if (duration <= 0) {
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
            const float t = std::min(1.0f, _animationElapsed / _animationDuration);
            const Vec2 at(_animationFrom.x + (_animationTo.x - _animationFrom.x) * t,
                          _animationFrom.y + (_animationTo.y - _animationFrom.y) * t);
            if (t >= 1.0f) stopScrollAnimation();
            moveContainer(at);
        },
        this, 0.0f, !isRunning(), kAnimationKey);
}

void ScrollView::stopScrollAnimation() {
    if (!_animating) return;
    _animating = false;
    getScheduler()->unschedule(kAnimationKey, this);
}

void ScrollView::setZoomScale(float scale) {
    _zoomScale = scale;
    if (_container) _container->setScale(scale);
    reportZoom();
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 target = clampedOffset(_contentOffset);
    if (target.x == _contentOffset.x && target.y == _contentOffset.y) return;
    if (animated)
        setContentOffsetInDuration(target, kBounceDuration);
    else
        moveContainer(target);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || _touch) return false;
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible()) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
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
    _scrollDistance = move;
    Vec2 offset = _contentOffset + move;
    if (!_bounceable) {
        offset = clampedOffset(offset);
    } else {
        // Past the edges the content follows the finger at half speed.
        const Vec2 inside = clampedOffset(_contentOffset);
        if (inside.x != _contentOffset.x) offset.x = _contentOffset.x + move.x * 0.5f;
        if (inside.y != _contentOffset.y) offset.y = _contentOffset.y + move.y * 0.5f;
    }
    moveContainer(offset);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch != _touch) return;
    _touch = nullptr;
    _dragging = false;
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
    relocateContainer(true);
}

void ScrollView::deaccelerateScrolling(float) {
    if (_dragging) {
        getScheduler()->unschedule(kGlideKey, this);
        return;
    }
    const Vec2 low = minContainerOffset(), high = maxContainerOffset();
    Vec2 offset = _contentOffset + _scrollDistance;
    if (!_bounceable) offset = clampedOffset(offset);
    _scrollDistance = _scrollDistance * kDeaccelerateRate;
    // Past an edge the glide brakes hard, so the spring back starts soon.
    const bool outside = offset.x < low.x || offset.x > high.x || offset.y < low.y || offset.y > high.y;
    if (outside) _scrollDistance = _scrollDistance * 0.5f;
    moveContainer(offset);
    if (length(_scrollDistance) <= kDeaccelerateStop) {
        getScheduler()->unschedule(kGlideKey, this);
        relocateContainer(true);
    }
}

void ScrollView::reportScroll() {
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

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    auto* table = new TableView();
    table->initWithViewSize(size, container);
    table->_dataSource = dataSource;
    table->setDirection(Direction::VERTICAL);
    table->autorelease();
    return table;
}

TableView::~TableView() {
    for (TableViewCell* cell : _cells) cell->release();
}

void TableView::reloadData() {
    _touchedCell = nullptr;
    for (TableViewCell* cell : _cells) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellWillRecycle(this, cell);
        cell->removeFromParent();
        cell->release();
    }
    _cells.clear();
    _cellSizes.clear();
    if (!_dataSource) return;
    ssize_t count = _dataSource->numberOfCellsInTableView(this);
    for (ssize_t idx = 0; idx < count; ++idx) {
        Size size = _dataSource->tableCellSizeForIndex(this, idx);
        TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
        if (!cell) continue;
        cell->retain();
        cell->setIdx(idx);
        if (cell->getParent() != _container) _container->addChild(cell);
        _cells.push_back(cell);
        _cellSizes.push_back(size);
    }
    layOutCells();
}

void TableView::layOutCells() {
    float total = 0;
    for (const Size& size : _cellSizes) total += _direction == Direction::HORIZONTAL ? size.width : size.height;
    const bool horizontal = _direction == Direction::HORIZONTAL;
    float along = 0;
    for (size_t i = 0; i < _cells.size(); ++i) {
        const Size& size = _cellSizes[i];
        if (horizontal) {
            _cells[i]->setPosition(along, 0);
            along += size.width;
        } else {
            along += size.height;
            const float y = _fillOrder == VerticalFillOrder::TOP_DOWN ? total - along : along - size.height;
            _cells[i]->setPosition(0, y);
        }
    }
    if (horizontal)
        setContentSize(Size(total, _viewSize.height));
    else
        setContentSize(Size(_viewSize.width, total));
    // A new table shows its start: the left end, or the top of a vertical one.
    if (!_laidOutOnce) {
        _laidOutOnce = true;
        setContentOffset(horizontal ? Vec2(0, 0) : Vec2(0, minContainerOffset().y));
    } else {
        relocateContainer(false);
    }
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_fillOrder == order) return;
    _fillOrder = order;
    if (!_cells.empty()) layOutCells();
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    return idx >= 0 && idx < numberOfCells() ? _cells[static_cast<size_t>(idx)] : nullptr;
}

Size TableView::cellSizeAtIndex(ssize_t idx) const {
    return idx >= 0 && idx < numberOfCells() ? _cellSizes[static_cast<size_t>(idx)] : Size();
}

TableViewCell* TableView::cellAtPoint(const Vec2& worldPoint) const {
    if (!_container) return nullptr;
    const Vec2 local = _container->convertToNodeSpace(worldPoint);
    for (size_t i = 0; i < _cells.size(); ++i) {
        const Vec2& at = _cells[i]->getPosition();
        if (Rect(at.x, at.y, _cellSizes[i].width, _cellSizes[i].height).containsPoint(local)) return _cells[i];
    }
    return nullptr;
}

void TableView::touchCell(ssize_t idx) {
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell || !_tableViewDelegate) return;
    _tableViewDelegate->tableCellHighlight(this, cell);
    _tableViewDelegate->tableCellTouched(this, cell);
    _tableViewDelegate->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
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
    if (touch == _touch && _touchedCell) {
        TableViewCell* cell = _touchedCell;
        _touchedCell = nullptr;
        retain();  // a handler may let the table go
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
    if (cell && _tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, cell);
}

void TableView::reportScroll() {
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidScroll(this);
}

void TableView::reportZoom() {
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidZoom(this);
}

}  // namespace extension
}  // namespace engine

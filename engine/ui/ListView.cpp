/*
 * Keeps an ordered list of items on a scroll view and lays them end to end along its direction.
 * Adding, removing and changing gravity only set _layoutPending. placePendingContent runs doLayout
 * before drawing and before every query that reads item positions, while setDirection and
 * setItemsMargin lay out at once. Item positions are combined with the inner container's offset to
 * scroll to an item or to find the item nearest a point of the view. Touches forwarded from items
 * update the selected index and emit selection events.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace ui {

ListView* ListView::create() {
    auto* view = new ListView();
    view->init();
    view->autorelease();
    return view;
}

bool ListView::init() {
    if (!ScrollView::init()) return false;
    // A new list runs vertically.
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::emitEvent(EventType type) { emitWidgetEvent(_listViewCallback, static_cast<Ref*>(this), type); }

void ListView::setDirection(Direction direction) {
    // A list runs one way.
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    doLayout();
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, _items.size()); }

void ListView::setItemModel(Widget* model) { _model = model; }

void ListView::pushBackDefaultItem() { insertDefaultItem(_items.size()); }

void ListView::insertDefaultItem(ssize_t index) {
    if (!_model) return;
    // Each default item is a fresh clone of the model; without a model nothing is added.
    insertCustomItem(_model->clone(), index);
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    // Out-of-range indices are clamped: -3 inserts at the front, and 99 in a list of four appends.
    index = std::max<ssize_t>(0, std::min(index, _items.size()));
    _items.insert(index, item);
    addChild(item);
    _layoutPending = true;
    markSceneChanged();
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    // Removing the selected item clears the selection.
    if (_curSelectedIndex == index) _curSelectedIndex = -1;
    // The item is retained across the erase and removeChild, so it stays alive until both have let
    // go of it.
    item->retain();
    _items.erase(index);
    removeChild(item, true);
    item->release();
    _layoutPending = true;
    markSceneChanged();
}

// On an empty list the index -1 finds no item, so nothing happens.
void ListView::removeLastItem() { removeItem(_items.size() - 1); }

// Items are removed from the end, one removeItem at a time.
void ListView::removeAllItems() {
    while (!_items.empty()) removeLastItem();
}

Widget* ListView::getItem(ssize_t index) const {
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

ssize_t ListView::getIndex(Widget* item) const { return _items.getIndex(item); }

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    doLayout();
}

void ListView::setCurSelectedIndex(int index) {
    // Any index outside the list clears the selection to -1.
    _curSelectedIndex = index >= 0 && index < _items.size() ? index : -1;
}

void ListView::setGravity(Gravity gravity) {
    if (_gravity == gravity) return;
    _gravity = gravity;
    _layoutPending = true;
    markSceneChanged();
}

float ListView::wheelStep(bool vertical) const {
    // About one item: their mean length along the list, margins included.
    if (_items.empty()) return ScrollView::wheelStep(vertical);
    const Size& inner = _innerContainer->getContentSize();
    const float along = vertical ? inner.height : inner.width;
    // With n items there are n - 1 margins inside, so adding one more margin gives n equal steps.
    // For example, inner height 500, margin 10 and 5 items give 510 / 5 = 102. The step is never
    // below 1.
    return std::max(1.0f, (along + _itemsMargin) / static_cast<float>(_items.size()));
}

// Returns the inner container position that puts the item's chosen anchor point at the chosen
// ratio of the view.
Vec2 ListView::destinationOfItem(Widget* item, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    placePendingContent();
    const Size& size = item->getContentSize();
    // The corner is the bottom-left of the item's content box, found from its position and anchor.
    const Vec2 corner = item->getPosition() - Vec2(item->getAnchorPoint().x * size.width,
                                                   item->getAnchorPoint().y * size.height);
    const Vec2 point = corner + Vec2(itemAnchorPoint.x * size.width, itemAnchorPoint.y * size.height);
    const Vec2 current = _innerContainer->getPosition();
    // For example, a view 400 high, ratio y 0.5 and a point at y 900 give destination y = 200 -
    // 900 = -700.
    Vec2 destination(positionRatioInView.x * _contentSize.width - point.x,
                     positionRatioInView.y * _contentSize.height - point.y);
    // A list moves along its direction only.
    if (_direction == Direction::VERTICAL) destination.x = current.x;
    if (_direction == Direction::HORIZONTAL) destination.y = current.y;
    // Adds the amount getHowMuchOutOfBoundary reports for this move, so the result follows the
    // scroll view's boundary rule.
    return destination + getHowMuchOutOfBoundary(destination - current);
}

void ListView::jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    Widget* item = getItem(index);
    if (!item) return;
    stopAutoScroll();
    const Vec2 destination = destinationOfItem(item, positionRatioInView, itemAnchorPoint);
    moveInnerContainer(destination - _innerContainer->getPosition());
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    // Uses the list's default duration, _scrollDuration.
    scrollToItem(index, positionRatioInView, itemAnchorPoint, _scrollDuration);
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                            float seconds) {
    Widget* item = getItem(index);
    if (!item) return;
    const Vec2 destination = destinationOfItem(item, positionRatioInView, itemAnchorPoint);
    startAutoScroll(destination - _innerContainer->getPosition(), seconds, true);
}

Widget* ListView::closestItem(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, bool inSightOnly) {
    placePendingContent();
    // The point of the view, in the inner container's space.
    const Vec2 at = _innerContainer->getPosition();
    // The chosen point of the view, minus the container's offset, gives the same point in item
    // coordinates.
    const Vec2 target = Vec2(positionRatioInView.x * _contentSize.width, positionRatioInView.y * _contentSize.height) - at;
    const bool horizontal = _direction == Direction::HORIZONTAL;
    Widget* closest = nullptr;
    float best = 0;
    for (Widget* item : _items) {
        const Size& size = item->getContentSize();
        const Vec2 corner = item->getPosition() - Vec2(item->getAnchorPoint().x * size.width,
                                                       item->getAnchorPoint().y * size.height);
        if (inSightOnly) {
            // Some of the item within the view (along the list).
            const float low = horizontal ? corner.x + at.x : corner.y + at.y;
            const float high = low + (horizontal ? size.width : size.height);
            // Only the span along the list is tested. An item from -30 to 20 in a view 400 high
            // counts; one starting at 400 does not.
            if (high <= 0 || low >= (horizontal ? _contentSize.width : _contentSize.height)) continue;
        }
        const Vec2 point = corner + Vec2(itemAnchorPoint.x * size.width, itemAnchorPoint.y * size.height);
        // Along the list only: the items stand in one line. The first of equals wins.
        const float distance = horizontal ? std::fabs(point.x - target.x) : std::fabs(point.y - target.y);
        if (!closest || distance < best) {
            closest = item;
            best = distance;
        }
    }
    return closest;
}

Widget* ListView::getClosestItemToPosition(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    return closestItem(positionRatioInView, itemAnchorPoint, false);
}

// Each of these picks, among the items at least partly in view, the one whose centre is nearest
// the named edge or the middle of the view.
Widget* ListView::getTopmostItemInCurrentView() { return closestItem(Vec2(0.5f, 1), Vec2(0.5f, 0.5f), true); }
Widget* ListView::getBottommostItemInCurrentView() { return closestItem(Vec2(0.5f, 0), Vec2(0.5f, 0.5f), true); }
Widget* ListView::getLeftmostItemInCurrentView() { return closestItem(Vec2(0, 0.5f), Vec2(0.5f, 0.5f), true); }
Widget* ListView::getRightmostItemInCurrentView() { return closestItem(Vec2(1, 0.5f), Vec2(0.5f, 0.5f), true); }
Widget* ListView::getCenterItemInCurrentView() { return closestItem(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), true); }

void ListView::placePendingContent() {
    if (_layoutPending) doLayout();
}

void ListView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Pending changes are laid out before drawing, so items are never drawn at stale positions.
    placePendingContent();
    ScrollView::visit(renderer, parentTransform, parentFlags);
}

void ListView::doLayout() {
    // The flag is cleared even when there is no inner container, so a later call does not retry.
    _layoutPending = false;
    if (!_innerContainer) return;
    const bool vertical = _direction != Direction::HORIZONTAL;
    float total = 0;
    for (Widget* item : _items) {
        const Size& size = item->getContentSize();
        // A margin is added only once total is positive. For example, heights 50, 60 and 40 with
        // margin 10 give 50 + 70 + 50 = 170; leading items of zero length get no margin after
        // them.
        total += (vertical ? size.height : size.width) + (total > 0 ? _itemsMargin : 0);
    }
    Size inner = vertical ? Size(_contentSize.width, total) : Size(total, _contentSize.height);
    setInnerContainerSize(inner);
    // The size is read back so the items are placed in the size actually set, in case it differs
    // from the request.
    inner = getInnerContainerSize();
    float along = 0;
    for (Widget* item : _items) {
        const Size& size = item->getContentSize();
        const Vec2& anchor = item->getAnchorPoint();
        if (vertical) {
            // From the top down; across by the gravity (the left unless set otherwise).
            const float top = inner.height - along;
            const float left = _gravity == Gravity::RIGHT               ? inner.width - size.width
                               : _gravity == Gravity::CENTER_HORIZONTAL ? (inner.width - size.width) / 2
                                                                        : 0.0f;
            item->setPosition(left + anchor.x * size.width, top - size.height + anchor.y * size.height);
            along += size.height + _itemsMargin;
        } else {
            const float bottom = _gravity == Gravity::BOTTOM            ? 0.0f
                                 : _gravity == Gravity::CENTER_VERTICAL ? (inner.height - size.height) / 2
                                                                        : inner.height - size.height;
            item->setPosition(along + anchor.x * size.width, bottom + anchor.y * size.height);
            along += size.width + _itemsMargin;
        }
    }
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    // Moves only feed the scroll view; they do not change the selection.
    if (event == TouchEventType::MOVED) return;
    // The item the touched widget belongs to.
    ssize_t index = -1;
    // Walks up from the touched widget to the ancestor that sits directly in the inner container.
    for (Node* node = sender; node && node != this; node = node->getParent()) {
        if (node->getParent() == _innerContainer) {
            // getIndex gives -1 when that ancestor is not one of the items.
            index = getIndex(dynamic_cast<Widget*>(node));
            break;
        }
    }
    if (index < 0) return;
    if (event == TouchEventType::BEGAN) {
        // The selection from before the touch is kept so that a touch which scrolls can restore
        // it.
        _selectedBeforeTouch = _curSelectedIndex;
        _curSelectedIndex = index;
        emitEvent(EventType::ON_SELECTED_ITEM_START);
        return;
    }
    // A touch that scrolled the list took the item's highlight: it selects
    // nothing, and the selection of before stays.
    if (event == TouchEventType::ENDED && sender->isHighlighted()) {
        _curSelectedIndex = index;
        emitEvent(EventType::ON_SELECTED_ITEM_END);
    } else {
        _curSelectedIndex = _selectedBeforeTouch;
    }
}

}  // namespace ui
}  // namespace engine

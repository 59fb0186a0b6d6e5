#include "engine/ui/ListView.h"

#include <algorithm>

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

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    index = std::max<ssize_t>(0, std::min(index, _items.size()));
    _items.insert(index, item);
    addChild(item);
    _layoutPending = true;
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    if (_curSelectedIndex == index) _curSelectedIndex = -1;
    item->retain();
    _items.erase(index);
    removeChild(item, true);
    item->release();
    _layoutPending = true;
}

void ListView::removeLastItem() { removeItem(_items.size() - 1); }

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

void ListView::placePendingContent() {
    if (_layoutPending) doLayout();
}

void ListView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    placePendingContent();
    ScrollView::visit(renderer, parentTransform, parentFlags);
}

void ListView::doLayout() {
    _layoutPending = false;
    if (!_innerContainer) return;
    const bool vertical = _direction != Direction::HORIZONTAL;
    float total = 0;
    for (Widget* item : _items) {
        const Size& size = item->getContentSize();
        total += (vertical ? size.height : size.width) + (total > 0 ? _itemsMargin : 0);
    }
    Size inner = vertical ? Size(_contentSize.width, total) : Size(total, _contentSize.height);
    setInnerContainerSize(inner);
    inner = getInnerContainerSize();
    float along = 0;
    for (Widget* item : _items) {
        const Size& size = item->getContentSize();
        const Vec2& anchor = item->getAnchorPoint();
        if (vertical) {
            // From the top down.
            const float top = inner.height - along;
            item->setPosition(anchor.x * size.width, top - size.height + anchor.y * size.height);
            along += size.height + _itemsMargin;
        } else {
            item->setPosition(along + anchor.x * size.width, inner.height - size.height + anchor.y * size.height);
            along += size.width + _itemsMargin;
        }
    }
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (event == TouchEventType::MOVED) return;
    // The item the touched widget belongs to.
    ssize_t index = -1;
    for (Node* node = sender; node && node != this; node = node->getParent()) {
        if (node->getParent() == _innerContainer) {
            index = getIndex(dynamic_cast<Widget*>(node));
            break;
        }
    }
    if (index < 0) return;
    if (event == TouchEventType::BEGAN) {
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

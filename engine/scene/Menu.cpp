/*
 * Lays out menu items and routes touches to them. initWithArray adds the items as children with
 * rising z order and registers a swallowing touch listener that forwards to the onTouch methods.
 * Those methods run a two-state machine, WAITING and TRACKING_TOUCH, with _selectedItem as the
 * item under the tracked touch. removeChild clears that pointer when its item leaves. The align
 * functions only set child positions, relative to the menu's own position.
 */
#include "engine/scene/Menu.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {
// This is the gap used when no padding is given; the grid layouts also add it after the last
// group.
const float kPadding = 5.0f;

/// The counts as positive integers; false when one is not.
bool groupSizes(const ValueVector& values, std::vector<int>* sizes) {
    // An empty list succeeds with no sizes. A zero or negative count fails the whole layout, and
    // then nothing moves.
    for (const Value& value : values) {
        int n = value.asInt();
        if (n <= 0) return false;
        sizes->push_back(n);
    }
    return true;
}
}  // namespace

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    int z = 0;
    // Each item's z order is its index, so later items lie in front.
    for (MenuItem* item : items) addChild(item, z++);

    auto* listener = EventListenerTouchOneByOne::create();
    // Once onTouchBegan returns true, the touch is not passed to listeners behind the menu.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    // Scans from the last child back, so where items overlap the front-most one wins; children
    // that are not items are skipped.
    for (ssize_t i = _children.size() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<MenuItem*>(_children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        // The hit test runs in the item's own space, so the conversion accounts for its position,
        // anchor and scale.
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second touch is refused while one is being tracked, as is any touch on a hidden or
    // disabled menu.
    if (_state != State::WAITING || !isVisible() || !_enabled) return false;
    // A menu under a hidden ancestor is not on screen, so it must not claim the touch.
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible()) return false;
    _selectedItem = getItemForTouch(touch);
    // Returning false leaves a touch that misses every item to other listeners.
    if (!_selectedItem) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    MenuItem* current = getItemForTouch(touch);
    // current is null once the touch has left every item, which unselects the old one.
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    retain();  // the item's handler may remove the menu
    MenuItem* item = _selectedItem;
    _selectedItem = nullptr;
    // The state is reset before activation, so the menu is already waiting while the handler runs.
    _state = State::WAITING;
    // _selectedItem is null when the touch ended off every item, and then nothing activates.
    if (item) {
        // Retained so the item survives its handler removing it.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    release();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::WAITING;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // A removed item can no longer be the one the touch follows.
    if (child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsInColumnsWithArray(const ValueVector& rows) {
    std::vector<int> sizes;
    if (!groupSizes(rows, &sizes)) {
        log("Menu::alignItemsInColumnsWithArray() - every row needs at least one item");
        return;
    }
    std::vector<float> heights;
    size_t next = 0;
    float total = 0.0f;
    for (int count : sizes) {
        float height = 0.0f;
        // Stops at the last child, so counts larger than the number of items leave the later rows
        // short.
        for (int i = 0; i < count && next < static_cast<size_t>(_children.size()); ++i, ++next) {
            height = std::max(height, _children.at(next)->getContentSize().height);
        }
        heights.push_back(height);
        total += height + kPadding;
    }
    const Size& win = Director::getInstance()->getWinSize();
    // Example: rows {2, 1} with item heights 40, 30 and 50 give row heights 40 and 50 and a total
    // of 100. Row 0 is then centred at y = 30 and row 1 at y = -20.
    float top = total / 2.0f;
    next = 0;
    for (size_t row = 0; row < sizes.size(); ++row) {
        // Each row splits the window width into count + 1 parts. In a 480-wide window, a row of 2
        // puts its items at x = -80 and 80, and a row of 1 at 0.
        float width = win.width / static_cast<float>(sizes[row] + 1);
        float y = top - heights[row] / 2.0f;
        for (int column = 0; column < sizes[row] && next < static_cast<size_t>(_children.size()); ++column, ++next) {
            _children.at(next)->setPosition(width * static_cast<float>(column + 1) - win.width / 2.0f, y);
        }
        top -= heights[row] + kPadding;
    }
}

void Menu::alignItemsInRowsWithArray(const ValueVector& columns) {
    std::vector<int> sizes;
    if (!groupSizes(columns, &sizes)) {
        log("Menu::alignItemsInRowsWithArray() - every column needs at least one item");
        return;
    }
    std::vector<float> widths;
    size_t next = 0;
    float total = 0.0f;
    for (int count : sizes) {
        float width = 0.0f;
        for (int i = 0; i < count && next < static_cast<size_t>(_children.size()); ++i, ++next) {
            width = std::max(width, _children.at(next)->getContentSize().width);
        }
        widths.push_back(width);
        total += width + kPadding;
    }
    const Size& win = Director::getInstance()->getWinSize();
    // Columns run left to right from -total / 2, each as wide as its widest item. A column's items
    // split the window height into count + 1 parts, starting from the top.
    float left = -total / 2.0f;
    next = 0;
    for (size_t column = 0; column < sizes.size(); ++column) {
        float height = win.height / static_cast<float>(sizes[column] + 1);
        float x = left + widths[column] / 2.0f;
        for (int row = 0; row < sizes[column] && next < static_cast<size_t>(_children.size()); ++row, ++next) {
            _children.at(next)->setPosition(x, win.height / 2.0f - height * static_cast<float>(row + 1));
        }
        left += widths[column] + kPadding;
    }
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding gives n items n - 1 gaps, and the heights include the vertical scale.
    // With heights 20 and 30 and padding 5, the total is 55 and the items sit at y = 17.5 and
    // -12.5.
    float height = -padding;
    for (Node* child : _children) height += child->getContentSize().height * child->getScaleY() + padding;
    float top = height / 2.0f;
    for (Node* child : _children) {
        const float own = child->getContentSize().height * child->getScaleY();
        child->setPosition(0.0f, top - own / 2.0f);
        top -= own + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same scheme as the vertical case, using widths and the horizontal scale; an empty menu moves
    // nothing.
    float width = -padding;
    for (Node* child : _children) width += child->getContentSize().width * child->getScaleX() + padding;
    float left = -width / 2.0f;
    for (Node* child : _children) {
        const float own = child->getContentSize().width * child->getScaleX();
        child->setPosition(left + own / 2.0f, 0.0f);
        left += own + padding;
    }
}

}  // namespace engine

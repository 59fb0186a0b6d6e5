#pragma once
// A layer of menu items, laid out by the align functions. A menu follows one
// touch at a time: a press on an enabled, visible item selects it (and the
// menu keeps the touch from the listeners behind it), moving off the item
// unselects it and moving onto another selects that one, and a release on the
// selected item activates it.
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    /// An autoreleased menu without items.
    static Menu* create();
    /// The items become children, in order.
    static Menu* createWithArray(const Vector<MenuItem*>& items);

    /// Rows from top to bottom; each value is the number of items of a row,
    /// taken in child order. Rows are spread across the window's width.
    void alignItemsInColumnsWithArray(const ValueVector& rows);
    /// Columns from left to right; each value is the number of items of a
    /// column, taken in child order.
    void alignItemsInRowsWithArray(const ValueVector& columns);
    /// One column, top to bottom in child order, centred on the menu's
    /// position, `padding` points apart (5 without one).
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    /// One row, left to right in child order, centred likewise.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    /// A disabled menu takes no touches.
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    enum class State { WAITING, TRACKING_TOUCH };

    Menu() = default;
    bool initWithArray(const Vector<MenuItem*>& items);
    /// The front-most enabled, visible item under the touch, or null.
    MenuItem* getItemForTouch(Touch* touch);

    bool _enabled = true;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;
};

}  // namespace engine

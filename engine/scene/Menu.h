#pragma once
// A layer of menu items, laid out by the align functions.
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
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

protected:
    Menu() = default;
    bool initWithArray(const Vector<MenuItem*>& items);
};

}  // namespace engine

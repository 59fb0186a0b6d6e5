#pragma once
// A list view: a scroll view whose items are stacked along its direction
// (top to bottom, or left to right) with a margin between them. A tap on
// an item that takes touches selects it: the selection is reported when the
// touch starts and when it ends. A touch that turns into a scroll (a drag
// past the threshold) reports its start only and selects nothing.
#include <functional>

#include "engine/base/Vector.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

class ListView : public ScrollView {
public:
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    bool init() override;

    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback) { _listViewCallback = callback; }
    void emitEvent(EventType type);

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const Vector<Widget*>& getItems() const { return _items; }
    ssize_t getIndex(Widget* item) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }
    void setDirection(Direction direction) override;

    /// Stacks the items and sizes the inner container to hold them. Items
    /// added or removed are stacked together (so that filling a list costs
    /// in proportion to its items), before the list is drawn, scrolled or
    /// touched, or its inner container's size or position is asked for.
    void doLayout();

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

protected:
    ListView() = default;
    void placePendingContent() override;

private:
    Vector<Widget*> _items;
    float _itemsMargin = 0;
    ssize_t _curSelectedIndex = -1;
    ssize_t _selectedBeforeTouch = -1;
    bool _layoutPending = false;
    ccListViewCallback _listViewCallback;
};

}  // namespace ui
}  // namespace engine

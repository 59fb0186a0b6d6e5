#pragma once
// A list view: a scroll view whose items are stacked along its direction
// (top to bottom, or left to right) with a margin between them. A tap on
// an item that takes touches selects it: the selection is reported when the
// touch starts and when it ends. A touch that turns into a scroll (a drag
// past the threshold) reports its start only and selects nothing.
//
// Across its direction the items stand by the list's gravity: a vertical
// list puts them at its left, its right or its middle; a horizontal one at
// its top (the default), its bottom or its middle. A list with an item model
// makes its default items as copies of the model. A notch of the mouse wheel
// scrolls the list by about one item.
#include <functional>

#include "engine/base/Vector.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

class ListView : public ScrollView {
public:
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    bool init() override;

    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback) { _listViewCallback = callback; }
    void emitEvent(EventType type);

    /// The widget the default items are copies of (retained; may be null).
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    /// Adds a copy of the item model at the end (at the index); nothing
    /// without a model.
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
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
    /// Selects an item without telling the listeners (-1: none).
    void setCurSelectedIndex(int index);
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }

    /// Places the item's point `itemAnchorPoint` (0 to 1 of the item) at
    /// `positionRatioInView` (0 to 1 of the list), as near as the ends allow:
    /// at once, or in a glide of `seconds` (the scroll duration by default).
    void jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float seconds);
    void setScrollDuration(float seconds) { _scrollDuration = seconds; }
    float getScrollDuration() const { return _scrollDuration; }
    /// The item nearest to the point `positionRatioInView` of the list (its
    /// point `itemAnchorPoint` measured, along the list); null for an empty
    /// list. The ...InCurrentView ones choose among the items in sight, by
    /// their middles.
    Widget* getClosestItemToPosition(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    Widget* getTopmostItemInCurrentView();
    Widget* getBottommostItemInCurrentView();
    Widget* getLeftmostItemInCurrentView();
    Widget* getRightmostItemInCurrentView();
    Widget* getCenterItemInCurrentView();
    /// Stacks the items now (refreshView), or before the list is next drawn.
    void refreshView() { doLayout(); }
    void requestRefreshView() {
        _layoutPending = true;
        markSceneChanged();
    }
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
    float wheelStep(bool vertical) const override;
    /// Where the inner container must stand for the item's point to meet
    /// the view's point (kept inside the ends).
    Vec2 destinationOfItem(Widget* item, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    Widget* closestItem(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, bool inSightOnly);

private:
    Vector<Widget*> _items;
    float _itemsMargin = 0;
    ssize_t _curSelectedIndex = -1;
    ssize_t _selectedBeforeTouch = -1;
    bool _layoutPending = false;
    Gravity _gravity = Gravity::TOP;
    RefPtr<Widget> _model;
    float _scrollDuration = 1.0f;
    ccListViewCallback _listViewCallback;
};

}  // namespace ui
}  // namespace engine

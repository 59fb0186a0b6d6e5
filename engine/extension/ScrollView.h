#pragma once
// The extension kit's scroll and table views: delegates and data sources,
// cells laid out from the data source's answers, and the scroll, zoom and
// cell-touch reports.
//
// The view shows its content inside its own rectangle only (clipping to
// bounds, on by default); touches outside that rectangle do not reach it.
//
// A drag inside the view moves its container (along the view's direction);
// once the finger lets go the content glides on and slows down, and content
// dragged past its edges springs back (a view that does not bounce stops at
// the edges). Every change of the offset, dragged, gliding or animated,
// reports a scroll to the delegate. A tap on a table cell highlights it on
// press and, released without dragging, unhighlights it and reports the
// touch.
//
// The mouse wheel scrolls the view under the pointer (the front-most one): a
// notch moves the content by a step (a tenth of the view; a table's row) in
// a short glide that reports its scrolls as a drag does; past an edge the
// content of a bouncing view goes half a step and springs back, and a view
// that does not bounce stops at the edge. A view whose touches are off, or
// that is hidden, leaves the wheel to the views behind.
#include "engine/base/RefPtr.h"
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/renderer/Clipping.h"
#include "engine/scene/Node.h"

namespace engine {
namespace extension {

class ScrollView;
class TableView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Node {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };

    /// An autoreleased view of the size over the container (a new node when null).
    static ScrollView* create(const Size& size, Node* container = nullptr);
    bool initWithViewSize(const Size& size, Node* container);
    ~ScrollView() override;

    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    const Size& getViewSize() const { return _viewSize; }
    void setViewSize(const Size& size);
    Node* getContainer() const { return _container; }
    /// The size of the content (the container's).
    void setContentSize(const Size& size) override;
    Size getContainerSize() const;

    /// Moves the content; reports the scroll. Animated: the content moves
    /// there in a short glide, reporting every frame.
    void setContentOffset(const Vec2& offset, bool animated = false);
    /// Moves the content there in `duration` seconds, reporting every frame.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    const Vec2& getContentOffset() const { return _contentOffset; }
    /// Scales the content; reports the zoom. Animated: in a short glide.
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    /// Scales the content to `scale` in `duration` seconds, reporting each frame.
    void setZoomScaleInDuration(float scale, float duration);
    /// Whether any part of the node lies inside the view's rectangle.
    bool isNodeVisible(Node* node) const;
    float getZoomScale() const { return _zoomScale; }

    /// The offsets the content may take without bouncing.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(Direction direction) {
        _direction = direction;
        markSceneChanged();
    }
    Direction getDirection() const { return _direction; }
    void setClippingToBounds(bool clipping) {
        _clippingToBounds = clipping;
        markSceneChanged();
    }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// A turn of the wheel over the view, in notches (x right, y towards
    /// the user: later content); false when the content does not move.
    bool scrollByWheel(const Vec2& notches);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    /// The view's rectangle in world coordinates.
    Rect getViewRect() const;

protected:
    virtual void reportScroll();
    virtual void reportZoom();
    /// How far a notch of the wheel moves the content (points).
    virtual float wheelStep(bool vertical) const;
    /// The nearest offset within the bounds.
    Vec2 clampedOffset(const Vec2& offset) const;
    /// Brings content that lies past its edges back (animated or at once).
    void relocateContainer(bool animated);
    void moveContainer(const Vec2& offset);
    void stopScrollAnimation();
    void deaccelerateScrolling(float dt);

    ScrollViewDelegate* _delegate = nullptr;
    Size _viewSize;
    RefPtr<Node> _container;
    Vec2 _contentOffset;
    float _zoomScale = 1;
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    ScissorClip _clip;
    EventListener* _touchListener = nullptr;  // retained while installed
    Touch* _touch = nullptr;                  // the touch followed, not retained
    bool _dragging = false;
    bool _touchMoved = false;
    bool _wheelGlide = false;  // the running animation is a wheel notch's glide
    Vec2 _touchPoint;      // the last point of the touch, world
    Vec2 _scrollDistance;  // the last move, for the glide
    // A running animation of the offset.
    bool _animating = false;
    float _animationElapsed = 0;
    float _animationDuration = 0;
    Vec2 _animationFrom;
    Vec2 _animationTo;
    // A running animation of the zoom.
    float _zoomFrom = 1, _zoomTo = 1, _zoomElapsed = 0, _zoomDuration = 0;
};

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    /// The row the cell shows (-1: none, a cell waiting to be used again).
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    void reset() { _idx = -1; }

private:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// The size of the cell at the index; the table-wide size by default.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size(); }
    /// The cell that shows the row: one from dequeueCell filled again, or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    /// The cell's row went out of sight: the cell waits for dequeueCell.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

/// A table: rows along its direction, each of the size the data source
/// gives. Only the rows in sight have cells: as the content scrolls, the
/// cells of rows that leave the view are recycled (the delegate hears it)
/// and the data source is asked for the rows that come in, and fills a
/// cell from dequeueCell again or makes a new one. A thousand rows or ten
/// thousand cost the same per frame.
class TableView : public ScrollView {
public:
    /// BOTTOM_UP puts cell 0 at the bottom of a vertical table, TOP_DOWN at the top.
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    /// The table's own delegate (the scroll view's delegate is the table).
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }

    /// Rebuilds the cell of one row: the data source is asked for the
    /// number of rows (the row must be one of them) and, when the row is in
    /// sight, for its cell; the row's old cell is recycled. No size is asked
    /// again, and the other rows keep their cells.
    void updateCellAtIndex(ssize_t idx);
    /// A row was inserted at the index (the data source counts it already):
    /// the data source is asked for the number of rows and every row's size,
    /// and for the new row's cell when it is in sight; the rows after it move
    /// one on, keeping their cells.
    void insertCellAtIndex(ssize_t idx);
    /// The row at the index was removed (the data source no longer counts
    /// it): its cell is recycled, the rows after it move one back keeping
    /// their cells, and the data source is asked for the number of rows and
    /// every row's size (and for the cells of rows that come into sight).
    void removeCellAtIndex(ssize_t idx);

    /// Asks the data source for the rows again: their number and sizes, and
    /// the cells of the rows in sight; the cells of before are recycled. The
    /// first time there are rows, the table shows its start: the left end,
    /// or the top of a vertical one.
    void reloadData();
    /// The number of rows.
    ssize_t numberOfCells() const { return static_cast<ssize_t>(_rowSizes.size()); }
    /// The cell of a row in sight; null for the other rows.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    Size cellSizeAtIndex(ssize_t idx) const;
    /// A recycled cell for the data source to fill again (autoreleased), or
    /// null when there is none.
    TableViewCell* dequeueCell();
    /// A touch on the cell at the index: highlight, touched, unhighlight.
    void touchCell(ssize_t idx);
    /// The cell under a point of the world, or null.
    TableViewCell* cellAtPoint(const Vec2& worldPoint) const;

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    void reportScroll() override;
    void reportZoom() override;
    float wheelStep(bool vertical) const override;

private:
    /// Asks the data source for the number of rows and their sizes.
    void readRowSizes();
    /// Sizes the container to the rows and places the cells in sight. With
    /// `keepTop` a table filled from the top keeps the rows in sight where
    /// they were, measured from its top (rows came or went above or below).
    void layOutRows(bool keepTop = false);
    /// Where the cell of a row lies in the container.
    Vec2 rowOrigin(ssize_t idx) const;
    /// Recycles the cells of rows out of sight and asks for the rows in sight.
    void updateCells();
    void recycle(TableViewCell* cell);
    /// Recycles the cells of rows that the data source no longer counts.
    void dropCellsPastLastRow();
    void unhighlightTouchedCell();

    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    TableViewCell* _touchedCell = nullptr;  // not retained: the table holds its cells
    bool _shownStart = false;
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    std::vector<Size> _rowSizes;
    std::vector<float> _rowStarts;              // along the fill order; one more than rows
    std::map<ssize_t, TableViewCell*> _cellsUsed;  // by row, retained
    Vector<TableViewCell*> _cellsFreed;
    unsigned int _reloads = 0;  // data source handlers may reload while cells are asked for
    int _updatingCells = 0;
    bool _cellsStale = false;
};

}  // namespace extension
}  // namespace engine

#pragma once
// The extension kit's scroll and table views, as far as the script bindings
// use them: delegates and data sources, cells laid out from the data
// source's answers, and the scroll, zoom and cell-touch reports.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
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
    /// An autoreleased view of the size over the container (a new node when null).
    static ScrollView* create(const Size& size, Node* container = nullptr);
    bool initWithViewSize(const Size& size, Node* container);

    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    const Size& getViewSize() const { return _viewSize; }
    Node* getContainer() const { return _container; }

    /// Moves the content; reports the scroll.
    void setContentOffset(const Vec2& offset);
    const Vec2& getContentOffset() const { return _contentOffset; }
    /// Scales the content; reports the zoom.
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }

protected:
    virtual void reportScroll();
    virtual void reportZoom();

    ScrollViewDelegate* _delegate = nullptr;
    Size _viewSize;
    Node* _container = nullptr;
    Vec2 _contentOffset;
    float _zoomScale = 1;
};

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }

private:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// The size of the cell at the index; the table-wide size by default.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size(); }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    /// The table's own delegate (the scroll view's delegate is the table).
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }

    /// Asks the data source for the cells again, top to bottom; the cells of
    /// before are recycled.
    void reloadData();
    ssize_t numberOfCells() const { return static_cast<ssize_t>(_cells.size()); }
    TableViewCell* cellAtIndex(ssize_t idx) const;
    Size cellSizeAtIndex(ssize_t idx) const;
    /// A touch on the cell at the index: highlight, touched, unhighlight.
    void touchCell(ssize_t idx);

protected:
    void reportScroll() override;
    void reportZoom() override;

private:
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    std::vector<TableViewCell*> _cells;
    std::vector<Size> _cellSizes;
};

}  // namespace extension
}  // namespace engine

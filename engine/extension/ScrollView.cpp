#include "engine/extension/ScrollView.h"

namespace engine {
namespace extension {

ScrollView* ScrollView::create(const Size& size, Node* container) {
    auto* view = new ScrollView();
    view->initWithViewSize(size, container);
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& size, Node* container) {
    init();
    _viewSize = size;
    setContentSize(size);
    _container = container ? container : Node::create();
    addChild(_container);
    return true;
}

void ScrollView::setContentOffset(const Vec2& offset) {
    _contentOffset = offset;
    if (_container) _container->setPosition(offset);
    reportScroll();
}

void ScrollView::setZoomScale(float scale) {
    _zoomScale = scale;
    reportZoom();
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
    table->autorelease();
    return table;
}

TableView::~TableView() {
    for (TableViewCell* cell : _cells) cell->release();
}

void TableView::reloadData() {
    for (TableViewCell* cell : _cells) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellWillRecycle(this, cell);
        cell->removeFromParent();
        cell->release();
    }
    _cells.clear();
    _cellSizes.clear();
    if (!_dataSource) return;
    ssize_t count = _dataSource->numberOfCellsInTableView(this);
    float y = 0;
    for (ssize_t idx = 0; idx < count; ++idx) {
        Size size = _dataSource->tableCellSizeForIndex(this, idx);
        TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
        if (!cell) continue;
        cell->retain();
        cell->setIdx(idx);
        cell->setPosition(0, y);
        y += size.height;
        if (cell->getParent() != _container) _container->addChild(cell);
        _cells.push_back(cell);
        _cellSizes.push_back(size);
    }
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    return idx >= 0 && idx < numberOfCells() ? _cells[static_cast<size_t>(idx)] : nullptr;
}

Size TableView::cellSizeAtIndex(ssize_t idx) const {
    return idx >= 0 && idx < numberOfCells() ? _cellSizes[static_cast<size_t>(idx)] : Size();
}

void TableView::touchCell(ssize_t idx) {
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell || !_tableViewDelegate) return;
    _tableViewDelegate->tableCellHighlight(this, cell);
    _tableViewDelegate->tableCellTouched(this, cell);
    _tableViewDelegate->tableCellUnhighlight(this, cell);
}

void TableView::reportScroll() {
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidScroll(this);
}

void TableView::reportZoom() {
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidZoom(this);
}

}  // namespace extension
}  // namespace engine

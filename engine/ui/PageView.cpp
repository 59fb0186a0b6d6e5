#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace ui {

namespace {
constexpr float kPageTurnDuration = 0.3f;
// A release faster than this (points per second) turns the page whatever the distance.
constexpr float kFlickSpeed = 800.0f;
}  // namespace

PageView* PageView::create() {
    auto* view = new PageView();
    view->init();
    view->autorelease();
    return view;
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
    return true;
}

void PageView::emitEvent(EventType type) { emitWidgetEvent(_callback, static_cast<Ref*>(this), type); }

void PageView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    layOutPages();
}

void PageView::addPage(Widget* page) { insertPage(page, static_cast<int>(_pages.size())); }

void PageView::insertPage(Widget* page, int index) {
    if (!page || _pages.contains(page)) return;
    const ssize_t at = std::max<ssize_t>(0, std::min<ssize_t>(index, _pages.size()));
    addChild(page);
    // A page the tree refused (one with a parent elsewhere, or this view
    // itself or one of its ancestors) is no page: laying it out would size
    // the view inside itself without end.
    if (!_innerContainer || page->getParent() != _innerContainer) return;
    _pages.insert(at, page);
    if (_currentPageIndex < 0) _currentPageIndex = 0;
    layOutPages();
}

void PageView::removePageAtIndex(ssize_t index) {
    if (index < 0 || index >= _pages.size()) return;
    Widget* page = _pages.at(index);
    page->retain();
    _pages.erase(index);
    removeChild(page, true);
    page->release();
    if (_pages.empty())
        _currentPageIndex = -1;
    else
        _currentPageIndex = std::min(_currentPageIndex, _pages.size() - 1);
    layOutPages();
}

void PageView::removeAllPages() {
    while (!_pages.empty()) removePageAtIndex(_pages.size() - 1);
}

void PageView::layOutPages() {
    if (!_innerContainer) return;
    const float width = _contentSize.width;
    setInnerContainerSize(Size(width * static_cast<float>(std::max<ssize_t>(1, _pages.size())), _contentSize.height));
    for (ssize_t i = 0; i < _pages.size(); ++i) {
        Widget* page = _pages.at(i);
        page->setContentSize(_contentSize);
        const Vec2& anchor = page->getAnchorPoint();
        page->setPosition(width * static_cast<float>(i) + anchor.x * width, anchor.y * _contentSize.height);
    }
    if (_currentPageIndex >= 0) setCurrentPageIndex(_currentPageIndex);
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (index < 0 || index >= _pages.size()) return;
    stopAutoScroll();
    _currentPageIndex = index;
    const float x = -_contentSize.width * static_cast<float>(index);
    moveInnerContainer(Vec2(x - _innerContainer->getPosition().x, 0));
}

void PageView::scrollToPage(ssize_t index) {
    if (index < 0 || index >= _pages.size()) return;
    _currentPageIndex = index;
    const float x = -_contentSize.width * static_cast<float>(index);
    startAutoScroll(Vec2(x - _innerContainer->getPosition().x, 0), kPageTurnDuration, true);
}

void PageView::handleReleaseLogic(Touch*) {
    if (_pages.empty() || _contentSize.width <= 0) return;
    retain();
    if (_scrolling) emitScrollEvent(ScrollView::EventType::SCROLLING_ENDED);
    _scrolling = false;
    const float moved = _innerContainer->getPosition().x + _contentSize.width * static_cast<float>(_currentPageIndex);
    const float speed = calculateTouchMoveVelocity().x;
    ssize_t target = _currentPageIndex;
    if (moved < -_contentSize.width / 4 || speed < -kFlickSpeed) ++target;
    if (moved > _contentSize.width / 4 || speed > kFlickSpeed) --target;
    target = std::max<ssize_t>(0, std::min(target, _pages.size() - 1));
    scrollToPage(target);
    emitEvent(EventType::TURNING);
    release();
}

}  // namespace ui
}  // namespace engine

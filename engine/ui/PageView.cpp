#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawNode.h"

namespace engine {
namespace ui {

namespace {
constexpr float kPageTurnDuration = 0.3f;
// A release faster than this (points per second) turns the page whatever the distance.
constexpr float kFlickSpeed = 800.0f;
// A wheel notch at the first or last page gives this share of a page before it springs back.
constexpr float kWheelGive = 0.125f;
// A dot of the indicator is this wide at scale 1.
constexpr float kIndicatorDot = 20.0f;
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
    // The pages show where they are with the indicator, not with a bar.
    setScrollBarEnabled(false);
    return true;
}

PageView::~PageView() = default;

Widget* PageView::getPage(ssize_t index) const {
    return index >= 0 && index < _pages.size() ? _pages.at(index) : nullptr;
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
    markSceneChanged();
    layOutPages();
}

void PageView::removePageAtIndex(ssize_t index) {
    if (index < 0 || index >= _pages.size()) return;
    Widget* page = _pages.at(index);
    page->retain();
    _pages.erase(index);
    removeChild(page, true);
    page->release();
    markSceneChanged();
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
    if (index != _currentPageIndex) markSceneChanged();  // the indicator's dot
    _currentPageIndex = index;
    const float x = -_contentSize.width * static_cast<float>(index);
    moveInnerContainer(Vec2(x - _innerContainer->getPosition().x, 0));
}

void PageView::scrollToPage(ssize_t index) {
    if (index < 0 || index >= _pages.size()) return;
    if (index != _currentPageIndex) markSceneChanged();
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

bool PageView::handleWheel(const Vec2& notches) {
    if (_pages.empty() || _contentSize.width <= 0 || _direction == Direction::NONE) return false;
    // Later content (towards the user, or to the right) is the next page.
    const float turn = notches.y != 0 ? notches.y : notches.x;
    if (turn == 0) return false;
    const ssize_t step = turn > 0 ? 1 : -1;
    const ssize_t target = _currentPageIndex + step;
    retain();
    if (target >= 0 && target < _pages.size()) {
        // As a drag and its release would: the scroll begins and ends, the page turns.
        stopAutoScroll();
        emitScrollEvent(ScrollView::EventType::SCROLLING_BEGAN);
        emitScrollEvent(ScrollView::EventType::SCROLLING_ENDED);
        scrollToPage(target);
        emitEvent(EventType::TURNING);
    } else if (_bounceEnabled) {
        // The first or last page gives a little, then the view settles back on it.
        startWheelGlide(Vec2(-static_cast<float>(step) * _contentSize.width * kWheelGive, 0));
    }
    release();
    return true;
}

bool PageView::wheelGlideEnded() {
    scrollToPage(_currentPageIndex);
    return true;
}

void PageView::setIndicatorPosition(const Vec2& position) {
    _indicatorPosition = position;
    _indicatorPositionIsAnchor = false;
    markSceneChanged();
}

Vec2 PageView::getIndicatorPosition() const {
    if (!_indicatorPositionIsAnchor) return _indicatorPosition;
    return Vec2(_indicatorAnchor.x * _contentSize.width, _indicatorAnchor.y * _contentSize.height);
}

void PageView::setIndicatorPositionAsAnchorPoint(const Vec2& anchor) {
    _indicatorAnchor = anchor;
    _indicatorPositionIsAnchor = true;
    markSceneChanged();
}

Vec2 PageView::getIndicatorPositionAsAnchorPoint() const {
    if (_indicatorPositionIsAnchor || _contentSize.width <= 0 || _contentSize.height <= 0) return _indicatorAnchor;
    return Vec2(_indicatorPosition.x / _contentSize.width, _indicatorPosition.y / _contentSize.height);
}

void PageView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    ScrollView::visit(renderer, parentTransform, parentFlags);
    if (!_visible || !_indicatorEnabled || _pages.empty()) return;
    Mat4 modelView;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &modelView);
    drawIndicator(renderer, modelView, parentFlags);
}

void PageView::drawIndicator(Renderer* renderer, const Mat4& modelView, uint32_t flags) {
    if (!_indicator) _indicator = DrawNode::create();
    const float radius = kIndicatorDot * _indicatorScale / 2;
    const float pitch = 2 * radius + _indicatorSpace;
    const Vec2 middle = getIndicatorPosition();
    const ssize_t count = _pages.size();
    // A row across a horizontal view, a column along a vertical one.
    const bool vertical = _direction == Direction::VERTICAL;
    // The dots are drawn again only when what they show changed: a still
    // view's walk changes nothing (SceneChanges.h).
    const Color3B& on = _indicatorSelectedColor;
    const Color3B& off = _indicatorColor;
    const std::vector<float> drawn{radius, pitch, middle.x, middle.y, static_cast<float>(count),
                                   static_cast<float>(_currentPageIndex), vertical ? 1.0f : 0.0f,
                                   static_cast<float>(on.r << 16 | on.g << 8 | on.b),
                                   static_cast<float>(off.r << 16 | off.g << 8 | off.b),
                                   static_cast<float>(_indicatorSelectedOpacity << 8 | _indicatorOpacity)};
    if (drawn != _indicatorDrawn) {
        _indicatorDrawn = drawn;
        _indicator->clear();
        for (ssize_t i = 0; i < count; ++i) {
            const float offset = (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * pitch;
            const Vec2 at = vertical ? Vec2(middle.x, middle.y - offset) : Vec2(middle.x + offset, middle.y);
            const bool selected = i == _currentPageIndex;
            const Color3B& colour = selected ? _indicatorSelectedColor : _indicatorColor;
            const uint8_t opacity = selected ? _indicatorSelectedOpacity : _indicatorOpacity;
            _indicator->drawDot(at, radius,
                                Color4F(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, opacity / 255.0f));
        }
    }
    _indicator->setGlobalZOrder(_globalZOrder);
    _indicator->visit(renderer, modelView, flags);
}

}  // namespace ui
}  // namespace engine

/*
 * Carries the half of the view that needs no window: it fits a design resolution into the frame,
 * converts points between window pixels, frame points and design points, and turns raw touch ids
 * into retained Touch objects sent out as EventTouch. setFrameSize and setDesignResolutionSize
 * both end in updateDesignResolutionSize. That method works out the scales and the centred
 * viewport and, for the director's current view, updates the director's window size and asks for a
 * redraw. While the policy is UNKNOWN the getters treat the frame as the design. _touches holds
 * the ids that are down: a begin adds one, and an end or cancel removes and releases it.
 */
#include "engine/view/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// One set of attributes shared by every view; GLViewImpl reads it when it creates a window, so it
// must be set before that.
GLContextAttrs g_contextAttrs;

// Linear search that returns the first touch with the id, skipping null entries; null when the id
// is not down.
Touch* findTouch(const std::vector<Touch*>& touches, int id) {
    for (Touch* touch : touches)
        if (touch && touch->getId() == id) return touch;
    return nullptr;
}

void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    // An empty list sends no event, e.g. when every id in a call was unknown or already down.
    if (touches.empty()) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    // The event lives on this stack frame and is dispatched before the function returns; its touch
    // list holds the caller's raw pointers.
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateDesignResolutionSize();
}

void GLView::setFrameZoomFactor(float zoomFactor) {
    // A zero, negative or NaN factor fails the test and the old factor stays, so the later
    // divisions by the zoom stay defined.
    if (zoomFactor > 0) _frameZoomFactor = zoomFactor;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Invalid input leaves the old design size and policy in place.
    if (width <= 0 || height <= 0 || policy == ResolutionPolicy::UNKNOWN) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    // Example: frame 1280x720 and design 960x640 give scaleX 1.333 and scaleY 1.125. SHOW_ALL
    // takes 1.125 and NO_BORDER takes 1.333. Without a frame size the scales keep their old
    // values.
    if (fitted() && _frameSize.width > 0 && _frameSize.height > 0) {
        _scaleX = _frameSize.width / _designResolutionSize.width;
        _scaleY = _frameSize.height / _designResolutionSize.height;
        switch (_resolutionPolicy) {
            case ResolutionPolicy::NO_BORDER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
            case ResolutionPolicy::SHOW_ALL: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
            case ResolutionPolicy::FIXED_HEIGHT:
                _scaleX = _scaleY;
                // FIXED_HEIGHT with the numbers above: width becomes ceil(1280 / 1.125) =
                // ceil(1137.8) = 1138 design points, so the design now matches the frame's aspect
                // ratio.
                _designResolutionSize.width = std::ceil(_frameSize.width / _scaleX);
                break;
            case ResolutionPolicy::FIXED_WIDTH:
                _scaleY = _scaleX;
                _designResolutionSize.height = std::ceil(_frameSize.height / _scaleY);
                break;
            default: break;
        }
    }
    const float viewW = _designResolutionSize.width * _scaleX;
    const float viewH = _designResolutionSize.height * _scaleY;
    // Centred in the frame. SHOW_ALL above gives 1080x720 at (100, 0). NO_BORDER gives 1280x853.3
    // at (0, -66.7); a negative origin means the viewport overflows the frame.
    _viewPortRect = Rect((_frameSize.width - viewW) / 2, (_frameSize.height - viewH) / 2, viewW, viewH);
    Director* director = Director::getInstance();
    // Only the director's own view pushes its new size; a second view just keeps its numbers.
    if (director->getOpenGLView() == this) {
        director->updateWinSizeFromView();
        director->requestRedraw();
    }
}

Size GLView::getDesignResolutionSize() const { return fitted() ? _designResolutionSize : _frameSize; }

Rect GLView::getViewPortRect() const {
    return fitted() ? _viewPortRect : Rect(0, 0, _frameSize.width, _frameSize.height);
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // With the NO_BORDER example, 1280/1.333 x 720/1.333 = 960x540 design points are visible
        // out of 960x640.
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return getDesignResolutionSize();
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // Centres the visible part in the design: ((960 - 960) / 2, (640 - 540) / 2) = (0, 50).
        return Vec2((_designResolutionSize.width - _frameSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _frameSize.height / _scaleY) / 2);
    }
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const {
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    const float zoom = _frameZoomFactor;
    const Rect viewport = getViewPortRect();
    // A design rectangle becomes frame points (times the scale, plus the viewport origin) and then
    // window pixels (times the zoom), each rounded to the nearest integer.
    renderBackend()->viewport(static_cast<int>(std::lround((x * getScaleX() + viewport.origin.x) * zoom)),
                              static_cast<int>(std::lround((y * getScaleY() + viewport.origin.y) * zoom)),
                              static_cast<int>(std::lround(w * getScaleX() * zoom)),
                              static_cast<int>(std::lround(h * getScaleY() * zoom)));
}

Rect GLView::getViewportInPixels() const {
    const float zoom = _frameZoomFactor;
    const Rect viewport = getViewPortRect();
    return Rect(viewport.origin.x * zoom, viewport.origin.y * zoom, viewport.size.width * zoom,
                viewport.size.height * zoom);
}

Vec2 GLView::convertWindowToGL(const Vec2& windowPoint) const {
    // A factor that is not positive counts as 1, so the division stays defined.
    const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
    const Rect viewport = getViewPortRect();
    const float uiX = (windowPoint.x / zoom - viewport.origin.x) / getScaleX();
    const float uiY = (windowPoint.y / zoom - viewport.origin.y) / getScaleY();
    // Flips y, because window points grow downward and GL points grow upward from the bottom of
    // the design.
    return Vec2(uiX, getDesignResolutionSize().height - uiY);
}

Vec2 GLView::convertGLToWindow(const Vec2& glPoint) const {
    const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
    const Rect viewport = getViewPortRect();
    // Does the steps of convertWindowToGL backwards: flip first, then scale, shift and zoom.
    const float uiY = getDesignResolutionSize().height - glPoint.y;
    return Vec2((glPoint.x * getScaleX() + viewport.origin.x) * zoom, (uiY * getScaleY() + viewport.origin.y) * zoom);
}

GLView::~GLView() {
    // Drops the reference this view holds on each touch that is still down.
    for (Touch* touch : _touches)
        if (touch) touch->release();
}

// A frame point (window pixels over the zoom, from the top left) in design
// points from the top left: what a touch keeps, and what the director turns
// into GL coordinates.
Vec2 GLView::frameToViewPoint(const Vec2& framePoint) const {
    const Rect viewport = getViewPortRect();
    // With the SHOW_ALL example (viewport at (100, 0), scale 1.125), frame (100, 0) gives (0, 0)
    // and frame (1180, 720) gives (960, 640).
    return Vec2((framePoint.x - viewport.origin.x) / getScaleX(), (framePoint.y - viewport.origin.y) / getScaleY());
}

// The viewport is centred, so its margins at the top and bottom are equal
// and the test needs no flip.
bool GLView::isFramePointInViewport(const Vec2& framePoint) const {
    // Uses the viewport, which may be the whole frame when no design resolution is set.
    return getViewPortRect().containsPoint(framePoint);
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> began;
    for (int i = 0; i < num; ++i) {
        // Ids are narrowed to int before they are compared, and every lookup narrows them the same
        // way.
        const int id = static_cast<int>(ids[i]);
        // An id that is already down is skipped, so one id never owns two touches.
        if (findTouch(_touches, id)) continue;
        // The reference from new belongs to _touches; finishTouches or the destructor releases it.
        auto* touch = new Touch();  // kept in _touches until it ends
        const Vec2 point = frameToViewPoint(Vec2(xs[i], ys[i]));
        touch->setTouchInfo(id, point.x, point.y);
        _touches.push_back(touch);
        began.push_back(touch);
    }
    dispatchTouches(EventTouch::EventCode::BEGAN, began);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> moved;
    for (int i = 0; i < num; ++i) {
        Touch* touch = findTouch(_touches, static_cast<int>(ids[i]));
        // An id that never began is ignored.
        if (!touch) continue;
        const Vec2 point = frameToViewPoint(Vec2(xs[i], ys[i]));
        touch->setTouchInfo(touch->getId(), point.x, point.y);
        moved.push_back(touch);
    }
    dispatchTouches(EventTouch::EventCode::MOVED, moved);
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    finishTouches(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    finishTouches(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLView::finishTouches(EventTouch::EventCode code, int num, const intptr_t ids[], const float xs[],
                           const float ys[]) {
    std::vector<Touch*> finished;
    for (int i = 0; i < num; ++i) {
        Touch* touch = findTouch(_touches, static_cast<int>(ids[i]));
        if (!touch) continue;
        const Vec2 point = frameToViewPoint(Vec2(xs[i], ys[i]));
        touch->setTouchInfo(touch->getId(), point.x, point.y);
        finished.push_back(touch);
        // findTouch found the touch in _touches, so std::find here always hits. The list entry
        // goes, but the reference stays until after dispatch.
        _touches.erase(std::find(_touches.begin(), _touches.end(), touch));
    }
    // Listeners may keep a touch past the event; it goes with their reference.
    dispatchTouches(code, finished);
    // Released only after dispatch, so the pointers in the event stay valid all through it.
    for (Touch* touch : finished) touch->release();
}

}  // namespace engine

#include "engine/view/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/RenderBackend.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
GLContextAttrs g_contextAttrs;
}

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateDesignResolutionSize();
}

void GLView::setFrameZoomFactor(float zoomFactor) {
    if (zoomFactor > 0) _frameZoomFactor = zoomFactor;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0 || policy == ResolutionPolicy::UNKNOWN) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    if (fitted() && _frameSize.width > 0 && _frameSize.height > 0) {
        _scaleX = _frameSize.width / _designResolutionSize.width;
        _scaleY = _frameSize.height / _designResolutionSize.height;
        switch (_resolutionPolicy) {
            case ResolutionPolicy::NO_BORDER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
            case ResolutionPolicy::SHOW_ALL: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
            case ResolutionPolicy::FIXED_HEIGHT:
                _scaleX = _scaleY;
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
    _viewPortRect = Rect((_frameSize.width - viewW) / 2, (_frameSize.height - viewH) / 2, viewW, viewH);
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) director->updateWinSizeFromView();
}

Size GLView::getDesignResolutionSize() const { return fitted() ? _designResolutionSize : _frameSize; }

Rect GLView::getViewPortRect() const {
    return fitted() ? _viewPortRect : Rect(0, 0, _frameSize.width, _frameSize.height);
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return getDesignResolutionSize();
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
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
    const float zoom = _frameZoomFactor > 0 ? _frameZoomFactor : 1.0f;
    const Rect viewport = getViewPortRect();
    const float uiX = (windowPoint.x / zoom - viewport.origin.x) / getScaleX();
    const float uiY = (windowPoint.y / zoom - viewport.origin.y) / getScaleY();
    return Vec2(uiX, getDesignResolutionSize().height - uiY);
}

}  // namespace engine

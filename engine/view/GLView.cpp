#include "engine/view/GLView.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

GLContextAttrs g_contextAttrs;

Touch* findTouch(const std::vector<Touch*>& touches, int id) {
    for (Touch* touch : touches)
        if (touch && touch->getId() == id) return touch;
    return nullptr;
}

void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

GLView::~GLView() {
    for (Touch* touch : _touches)
        if (touch) touch->release();
}

Vec2 GLView::frameToViewPoint(const Vec2& framePoint) const { return framePoint; }

bool GLView::isFramePointInViewport(const Vec2& framePoint) const {
    return Rect(0, 0, _frameSize.width, _frameSize.height).containsPoint(framePoint);
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> began;
    for (int i = 0; i < num; ++i) {
        const int id = static_cast<int>(ids[i]);
        if (findTouch(_touches, id)) continue;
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
        _touches.erase(std::find(_touches.begin(), _touches.end(), touch));
    }
    // Listeners may keep a touch past the event; it goes with their reference.
    dispatchTouches(code, finished);
    for (Touch* touch : finished) touch->release();
}

}  // namespace engine

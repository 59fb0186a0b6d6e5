#include "engine/scene/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scheduler.h"
#include "engine/view/GLView.h"

namespace engine {
namespace {
Director* s_director = nullptr;
}

Director* Director::getInstance() {
    if (!s_director) s_director = new Director();
    return s_director;
}

void Director::destroyInstance() {
    Director* director = s_director;
    s_director = nullptr;
    if (director) director->release();
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _renderer(new Renderer()) {}

Director::~Director() {
    if (_nextScene) _nextScene->release();
    if (_runningScene) _runningScene->release();
    if (_openGLView) _openGLView->release();
    delete _renderer;
    // Nodes that outlive the director keep their own references to these.
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
    return Vec2(uiPoint.x, _winSizeInPoints.height - uiPoint.y);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return Vec2(glPoint.x, _winSizeInPoints.height - glPoint.y);
}

Size Director::getWinSizeInPixels() const {
    if (!_openGLView) return _winSizeInPoints;
    return Size(_winSizeInPoints.width * _openGLView->getScaleX() * _openGLView->getFrameZoomFactor(),
                _winSizeInPoints.height * _openGLView->getScaleY() * _openGLView->getFrameZoomFactor());
}

Size Director::getVisibleSize() const { return _openGLView ? _openGLView->getVisibleSize() : _winSizeInPoints; }

Vec2 Director::getVisibleOrigin() const { return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO; }

void Director::updateWinSizeFromView() {
    if (!_openGLView) return;
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    // Scene coordinates: (0, 0) at the bottom-left of the design, one unit a
    // design point; z from -1024 to 1024.
    Mat4 projection;
    const float w = _winSizeInPoints.width > 0 ? _winSizeInPoints.width : 1.0f;
    const float h = _winSizeInPoints.height > 0 ? _winSizeInPoints.height : 1.0f;
    projection.m[0] = 2.0f / w;
    projection.m[5] = 2.0f / h;
    projection.m[10] = -1.0f / 1024.0f;
    projection.m[12] = -1.0f;
    projection.m[13] = -1.0f;
    _renderer->setProjection(projection);
}

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;
    if (view) view->retain();
    if (_openGLView) _openGLView->release();
    _openGLView = view;
    updateWinSizeFromView();
}

void Director::drawScene() {
    _renderer->clearDrawStats();
    if (_openGLView) {
        updateWinSizeFromView();
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
        const Vec2 origin = _openGLView->getVisibleOrigin();
        const Size size = _openGLView->getVisibleSize();
        _renderer->setVisibleRect(Rect(origin.x, origin.y, size.width, size.height));
    } else {
        _renderer->setVisibleRect(Rect());
    }
    if (_runningScene) _runningScene->visit();
    _renderer->render();
}

void Director::setAnimationInterval(float interval) {
    if (interval > 0.0f) _animationInterval = interval;
}

// The end of the frame loop: scenes go, the view closes its window and is let go.
void Director::purgeDirector() {
    if (_nextScene) _nextScene->release();
    _nextScene = nullptr;
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    if (_openGLView) {
        _openGLView->end();
        _openGLView->release();
        _openGLView = nullptr;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene() - the scene should not be null");
        return;
    }
    if (_runningScene || _nextScene) {
        log("Director::runWithScene() - a scene is running already; use replaceScene");
        return;
    }
    scene->retain();
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene() - the scene should not be null");
        return;
    }
    if (scene == _nextScene) return;
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::setNextScene() {
    if (!_nextScene) return;
    Scene* previous = _runningScene;
    _runningScene = _nextScene;
    _nextScene = nullptr;
    if (previous) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
        previous->release();
    }
    // A scene that replaced itself has just left and enters again.
    if (_runningScene && !_runningScene->isRunning()) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (!_invalid) {
        _deltaTime = dt;
        _scheduler->update(dt);
        _actionManager->update(dt);
        setNextScene();
        drawScene();
        _scheduler->runFunctionsToPerform();
        ++_totalFrames;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace engine

#include "engine/scene/Director.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Console.h"
#include "engine/scene/DisplayStats.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SceneChanges.h"
#include "engine/renderer/TextureCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionScene.h"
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
      _renderer(new Renderer()) {
    const char* check = std::getenv("CLIENT_CHECK_STILL_FRAMES");
    _checkStillFrames = check && *check && std::strcmp(check, "0") != 0;
    _shownSignature.markUnknown();  // no frame walked yet
}

Director::~Director() {
    if (_notificationNode) _notificationNode->release();
    if (_nextScene) _nextScene->release();
    if (_runningScene) _runningScene->release();
    if (_openGLView) _openGLView->release();
    if (_stats) _stats->release();
    delete _renderer;
    if (_console) {
        _console->stop();
        _console->release();
    }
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
    const float w = _winSizeInPoints.width > 0 ? _winSizeInPoints.width : 1.0f;
    const float h = _winSizeInPoints.height > 0 ? _winSizeInPoints.height : 1.0f;
    Mat4 projection;
    if (_projection == Projection::_2D) {
        // Scene coordinates: (0, 0) at the bottom-left of the design, one
        // unit a design point; z from -1024 to 1024.
        projection.m[0] = 2.0f / w;
        projection.m[5] = 2.0f / h;
        projection.m[10] = -1.0f / 1024.0f;
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
    } else if (_projection == Projection::_3D) {
        // A 60 degree view from the eye straight above the design's centre,
        // at the distance where the plane z = 0 fills the window exactly.
        const float zEye = getZEye();
        const float nearPlane = 10.0f, farPlane = zEye + h / 2.0f;
        const float f = 1.0f / std::tan(static_cast<float>(M_PI) / 6.0f);
        Mat4 perspective = Mat4::ZERO;
        perspective.m[0] = f * h / w;
        perspective.m[5] = f;
        perspective.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
        perspective.m[11] = -1.0f;
        perspective.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
        Mat4 eye;
        Mat4::createTranslation(-w / 2.0f, -h / 2.0f, -zEye, &eye);
        projection = perspective * eye;
    } else {
        projection = _projectionMatrix;  // a custom projection stays as it was set
    }
    _projectionMatrix = projection;
    _renderer->setProjection(projection);
}

float Director::getZEye() const {
    // Half the height over tan(30 degrees): the 60 degree view just spans the design.
    return _winSizeInPoints.height / 1.1547005f;
}

void Director::setProjection(Projection projection) {
    if (static_cast<int>(projection) < 0 || static_cast<int>(projection) > static_cast<int>(Projection::CUSTOM)) {
        log("Director::setProjection() - unknown projection %d", static_cast<int>(projection));
        return;
    }
    _projection = projection;
    updateWinSizeFromView();
    // The default camera looks from where the new projection looks.
    if (_runningScene) _runningScene->getDefaultCamera()->makeDefault();
    requestRedraw();
}

void Director::setDepthTest(bool on) {
    _depthTest = on;
    requestRedraw();
}

void Director::setClearColor(const Color4F& color) {
    _clearColor = color;
    requestRedraw();
}

void Director::setContentScaleFactor(float factor) {
    if (!(factor > 0.0f)) {
        log("Director::setContentScaleFactor() - the factor must be above 0, not %g", factor);
        return;
    }
    _contentScaleFactor = factor;
    requestRedraw();
}

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    if (node) node->retain();
    Node* previous = _notificationNode;
    _notificationNode = node;
    if (previous) {
        if (previous->isRunning()) {
            previous->onExitTransitionDidStart();
            previous->onExit();
        }
        previous->cleanup();
        previous->release();
    }
    if (node && !node->isRunning()) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
    markSceneChanged();
    requestRedraw();
}

void Director::purgeCachedData() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;
    if (view) view->retain();
    if (_openGLView) _openGLView->release();
    _openGLView = view;
    updateWinSizeFromView();
    requestRedraw();
}

void Director::drawScene() {
    _renderer->clearDrawStats();
    Rect viewport, visible;
    if (_openGLView) {
        updateWinSizeFromView();
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
        const Vec2 origin = _openGLView->getVisibleOrigin();
        const Size size = _openGLView->getVisibleSize();
        visible = Rect(origin.x, origin.y, size.width, size.height);
        viewport = _openGLView->getViewportInPixels();
    }
    _renderer->setVisibleRect(visible);

    // Whether the walk would describe the frame walked last: nothing that
    // decides the scene's drawing changed since (SceneChanges.h), nor the
    // picture outside it, nor the view, and that frame could be described.
    // A walk that changed the picture itself (a render target that draws
    // its children as it is walked) is walked again, and so is a frame for
    // which commands were queued already (a script that walked a node).
    const bool sceneChanged = takeSceneChanged();
    const uint64_t picturesBefore = pictureChangeCount();
    const float place[9] = {viewport.origin.x, viewport.origin.y, viewport.size.width, viewport.size.height,
                            _clearColor.r,     _clearColor.g,     _clearColor.b,       _clearColor.a,
                            _depthTest ? 1.0f : 0.0f};
    const bool sameView = std::memcmp(place, _walkedPlace, sizeof place) == 0 &&
                          std::memcmp(&visible, &_walkedVisibleRect, sizeof visible) == 0 &&
                          _renderer->getProjection() == _walkedProjection;
    const bool still = !sceneChanged && !_drawEveryFrame && _runningScene == _walkedScene && sameView &&
                       picturesBefore == _walkedPictureChanges && _shownSignature.isKnown() &&
                       _renderer->getQueuedCommandCount() == 0;
    if (still && _framePresented && !_redrawRequested && !_checkStillFrames) {
        if (_displayStats) _stats->frameEnded(false, 0, 0);
        return;  // on the screen already
    }

    _walkedScene = _runningScene;
    std::memcpy(_walkedPlace, place, sizeof place);
    _walkedVisibleRect = visible;
    _walkedProjection = _renderer->getProjection();
    if (_runningScene) _runningScene->visit();
    if (_notificationNode) _notificationNode->visit();
    if (_displayStats) _stats->drawAt(_renderer, _openGLView ? _openGLView->getVisibleOrigin() : Vec2());
    _walkedPictureChanges = pictureChangeCount();
    if (_walkedPictureChanges != picturesBefore) _walkedPictureChanges = ~picturesBefore;

    _frameSignature.clear();
    if (_drawEveryFrame) {
        _frameSignature.markUnknown();
    } else {
        _frameSignature.add(place, sizeof place);
        _renderer->describeQueue(&_frameSignature);
    }
    if (_checkStillFrames) checkStillFrame(still);
    const uint64_t pictureChanges = pictureChangeCount();
    if (_framePresented && !_redrawRequested && pictureChanges == _shownPictureChanges &&
        _frameSignature.matches(_shownSignature)) {
        _renderer->clean();  // the screen shows this frame already
        if (_displayStats) _stats->frameEnded(false, 0, 0);
        return;
    }
    _redrawRequested = false;
    _framePresented = false;
    _shownPictureChanges = pictureChanges;
    _shownSignature.swap(_frameSignature);
    RenderBackend* backend = renderBackend();
    if (_clearColor != Color4F(0.0f, 0.0f, 0.0f, 1.0f)) backend->clear(kClearColor, _clearColor, 1.0f, 0);
    // The depth test is set for every frame drawn with it (a script's GL
    // may have turned it off), and turned off once when it ends.
    if (_depthTest || _depthTestApplied) backend->depthTest(_depthTest);
    _depthTestApplied = _depthTest;
    _renderer->render();
    _frameDrawn = true;
    if (_displayStats) _stats->frameEnded(true, _renderer->getDrawnBatches(), _renderer->getDrawnVertices());
}

void Director::setDisplayStats(bool displayStats) {
    if (displayStats && !_stats) {
        _stats = DisplayStats::create();
        _stats->retain();
    }
    if (displayStats != _displayStats) {
        markSceneChanged();
        requestRedraw();
    }
    _displayStats = displayStats;
}

namespace {
// What each queued command describes, and the class of the object that queued it.
std::vector<std::pair<std::string, std::vector<unsigned char>>> describeEach(const Renderer::Queue& queue) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> each;
    for (const Renderer::Queued& q : queue) {
        FrameSignature one;
        q.command->describe(&one);
        std::string owner = "an unknown owner";
        if (q.owner) {
            int status = 0;
            char* name = abi::__cxa_demangle(typeid(*q.owner).name(), nullptr, nullptr, &status);
            owner = status == 0 && name ? name : typeid(*q.owner).name();
            std::free(name);
        }
        each.emplace_back(owner, std::vector<unsigned char>(one.data(), one.data() + one.size()));
    }
    return each;
}
}  // namespace

void Director::checkStillFrame(bool still) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> each = describeEach(_renderer->getQueue());
    if (still && !_frameSignature.matches(_shownSignature)) {
        // The first command that differs from the walk before names the culprit.
        size_t i = 0;
        while (i < each.size() && i < _walkedCommands.size() && each[i] == _walkedCommands[i]) ++i;
        std::string what = "the view";
        if (i < each.size()) what = "command " + std::to_string(i) + " of " + each[i].first;
        else if (i < _walkedCommands.size()) what = "command " + std::to_string(i) + " (gone) of " + _walkedCommands[i].first;
        log("Director: frame %u draws another picture than the frame before (%s), but nothing marked the scene "
            "changed",
            _totalFrames, what.c_str());
        std::fprintf(stderr,
                     "Director: frame %u draws another picture than the frame before (%s), but nothing marked the "
                     "scene changed\n",
                     _totalFrames, what.c_str());
        std::abort();
    }
    _walkedCommands.swap(each);
}

void Director::setAnimationInterval(float interval) {
    if (interval > 0.0f) _animationInterval = interval;
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

Console* Director::getConsole() {
    if (!_console) {
        _console = Console::create();
        _console->retain();
    }
    return _console;
}

void Director::pause() { _paused = true; }

void Director::resume() { _paused = false; }

// The end of the frame loop: scenes go, the view closes its window and is let go.
void Director::purgeDirector() {
    setNotificationNode(nullptr);
    if (_nextScene) _nextScene->release();
    _nextScene = nullptr;
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    // Scenes pushed over were left without cleanup: they get it now.
    Vector<Scene*> waiting = _scenesStack;
    _scenesStack.clear();
    for (Scene* scene : waiting)
        if (scene != _runningScene) scene->cleanup();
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

void Director::setNextSceneRetained(Scene* scene) {
    if (scene == _nextScene) return;
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene() - the scene should not be null");
        return;
    }
    if (_runningScene || _nextScene || !_scenesStack.empty()) {
        log("Director::runWithScene() - a scene is running already; use replaceScene");
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene() - the scene should not be null");
        return;
    }
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    // A scene that waited to come on top and was replaced before it did.
    if (_nextScene && _nextScene != _runningScene && !_scenesStack.contains(_nextScene)) {
        if (_nextScene->isRunning()) _nextScene->onExit();
        _nextScene->cleanup();
    }
    _sendCleanupToScene = true;
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    setNextSceneRetained(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene() - the scene should not be null");
        return;
    }
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    setNextSceneRetained(scene);
}

void Director::popScene() {
    if (_scenesStack.empty()) {
        log("Director::popScene() - there is no scene to pop");
        return;
    }
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    setNextSceneRetained(_scenesStack.back());
}

void Director::popToRootScene() { popToSceneStackLevel(1); }

void Director::popToSceneStackLevel(int level) {
    if (_scenesStack.empty()) {
        log("Director::popToSceneStackLevel() - there is no scene to pop");
        return;
    }
    if (level <= 0) {
        end();
        return;
    }
    if (level >= _scenesStack.size()) return;
    // The scenes above the level leave: the running top one at the switch,
    // the ones that wait below it (off screen, not cleaned up) now.
    while (_scenesStack.size() > level) {
        Scene* leaving = _scenesStack.back();
        if (leaving != _runningScene) {
            if (leaving->isRunning()) {
                leaving->onExitTransitionDidStart();
                leaving->onExit();
            }
            leaving->cleanup();
        }
        _scenesStack.popBack();
    }
    _sendCleanupToScene = true;
    setNextSceneRetained(_scenesStack.back());
}

void Director::setNextScene() {
    if (!_nextScene) return;
    Scene* previous = _runningScene;
    Scene* next = _nextScene;
    _nextScene = nullptr;
    _runningScene = next;  // takes over the reference of _nextScene
    requestRedraw();
    markSceneChanged();
    const bool previousIsTransition = dynamic_cast<TransitionScene*>(previous) != nullptr;
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // A transition takes the old scene off the screen itself; a transition
    // that ends has brought the new scene on already.
    if (previous && !nextIsTransition) {
        if (previous->isRunning()) {
            previous->onExitTransitionDidStart();
            previous->onExit();
        }
        if (_sendCleanupToScene) previous->cleanup();
    }
    if (previous) previous->release();
    if (!previousIsTransition && !next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    _frameDrawn = false;
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (!_invalid) {
        if (_nextDeltaTimeZero) {
            dt = 0.0f;
            _nextDeltaTimeZero = false;
        }
        _deltaTime = dt;
        if (_displayStats) _stats->frameStarted(dt);
        // Frames per second, counted over half a second.
        ++_frameRateFrames;
        _frameRateTime += dt;
        if (_frameRateTime >= 0.5f) {
            _frameRate = static_cast<float>(_frameRateFrames) / _frameRateTime;
            _frameRateFrames = 0;
            _frameRateTime = 0.0f;
        }
        if (!_paused) {
            // Actions first: an action that a callback starts in this frame
            // takes its first step in the next one, so its time counts from
            // the frame in which it started.
            _actionManager->update(dt);
            _scheduler->update(dt);
        }
        setNextScene();
        drawScene();
        _scheduler->runFunctionsToPerform();
        ++_totalFrames;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace engine

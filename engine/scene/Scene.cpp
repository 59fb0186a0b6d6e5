/*
 * The root node the director runs, sized to the window by default. It lazily creates a retained
 * default camera that follows the scene's enter and exit calls. Other cameras register themselves
 * through addCamera and removeCamera as a friend, and each keeps a back pointer in _scene. visit
 * first draws the children with the default camera, then lets each visible added camera draw the
 * scene, in order of depth.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"

namespace engine {

// Deleted rather than released on failure, since it was never autoreleased.
Scene* Scene::create() {
    Scene* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size) {
    Scene* scene = new Scene();
    if (scene->initWithSize(size)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size) {
    // The anchor is set to the centre, but with _ignoreAnchorPointForPosition the position still
    // places the scene's origin.
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

Scene::~Scene() {
    // Added cameras are not retained here; clearing their back pointers keeps a camera that
    // outlives the scene from reaching it.
    for (Camera* camera : _cameras) camera->_scene = nullptr;
    _cameras.clear();
    if (_defaultCamera) _defaultCamera->release();
}

// A camera created while the scene is already running is brought up to the scene's state, so it
// behaves like one created before the scene entered.
Camera* Scene::getDefaultCamera() {
    if (!_defaultCamera) {
        _defaultCamera = Camera::create();
        _defaultCamera->retain();
        _defaultCamera->makeDefault();
        // It runs with the scene (a script may move it with actions).
        if (_running) {
            _defaultCamera->onEnter();
            if (_isTransitionFinished) _defaultCamera->onEnterTransitionDidFinish();
        }
    }
    return _defaultCamera;
}

std::vector<Camera*> Scene::getCameras() {
    // This creates the default camera if it is missing; it always comes first, whatever its depth.
    std::vector<Camera*> cameras{getDefaultCamera()};
    for (Camera* camera : sortedCameras()) cameras.push_back(camera);
    return cameras;
}

void Scene::addCamera(Camera* camera) {
    // A camera belongs to at most one scene, so it is taken out of its previous scene first.
    if (camera->_scene == this) return;
    if (camera->_scene) camera->_scene->removeCamera(camera);
    camera->_scene = this;
    _cameras.push_back(camera);
    markSceneChanged();
}

void Scene::removeCamera(Camera* camera) {
    markSceneChanged();
    // Every copy of the pointer is erased. The back pointer is cleared only if it still points at
    // this scene.
    _cameras.erase(std::remove(_cameras.begin(), _cameras.end(), camera), _cameras.end());
    if (camera->_scene == this) camera->_scene = nullptr;
}

std::vector<Camera*> Scene::sortedCameras() const {
    std::vector<Camera*> cameras = _cameras;
    // A stable sort keeps cameras of equal depth in the order they were added. For example, A(1),
    // B(0), C(1) become B, A, C.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->getDepth() < b->getDepth(); });
    return cameras;
}

void Scene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // The default camera: the director's projection, moved as the camera moved.
    {
        // Visiting is scoped by the braces, so it ends before the added cameras draw. Without a
        // default camera, the DEFAULT flag is used and no camera is created.
        Camera::Visiting visiting(_defaultCamera,
                                  _defaultCamera ? static_cast<unsigned short>(_defaultCamera->getCameraFlag())
                                                 : static_cast<unsigned short>(CameraFlag::DEFAULT));
        if (_defaultCamera) {
            Node::visit(renderer, parentTransform * _defaultCamera->getDefaultViewOffset(), parentFlags);
        } else {
            Node::visit(renderer, parentTransform, parentFlags);
        }
    }
    if (_cameras.empty()) return;
    for (Camera* camera : sortedCameras()) {
        // Added cameras get the plain parent transform, not the default camera's view offset.
        if (camera->isVisible()) camera->drawPass(renderer, this, parentTransform, parentFlags);
    }
}

void Scene::onEnter() {
    Node::onEnter();
    if (_defaultCamera) _defaultCamera->onEnter();
}

void Scene::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_defaultCamera) _defaultCamera->onEnterTransitionDidFinish();
}

// On exit the camera is notified before the node and on enter after it, mirroring the entry order.
void Scene::onExitTransitionDidStart() {
    if (_defaultCamera) _defaultCamera->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void Scene::onExit() {
    if (_defaultCamera) _defaultCamera->onExit();
    Node::onExit();
}

void Scene::cleanup() {
    if (_defaultCamera) _defaultCamera->cleanup();
    Node::cleanup();
}

}  // namespace engine

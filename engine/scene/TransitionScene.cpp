#include "engine/scene/TransitionScene.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionAppearance.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTransforms.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* transition = new TransitionScene();
    if (!transition->initWithDuration(duration, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        log("TransitionScene::initWithDuration() - the scene should not be null");
        return false;
    }
    Director* director = Director::getInstance();
    Scene* outgoing = director->getRunningScene();
    if (outgoing == scene) {
        log("TransitionScene::initWithDuration() - the incoming scene must differ from the running one");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = duration;
    scene->retain();
    _inScene = scene;
    if (!outgoing) outgoing = Scene::create();
    outgoing->retain();
    _outScene = outgoing;
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director* director = Director::getInstance();
    // A pushed-over scene comes back later: it must keep its actions.
    _cleanupOutScene = director->isSendCleanupToScene();
    director->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    startAnimation();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (_outScene->isRunning()) _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_cleanupOutScene) _outScene->cleanup();
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::finish() {
    _inScene->setVisible(true);
    _inScene->setPosition(0.0f, 0.0f);
    _outScene->setVisible(true);
    _outScene->setPosition(0.0f, 0.0f);
    Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Scene::visit(renderer, parentTransform, parentFlags);
    Scene* first = isInSceneOnTop() ? _outScene : _inScene;
    Scene* second = isInSceneOnTop() ? _inScene : _outScene;
    first->visit(renderer, parentTransform, parentFlags);
    second->visit(renderer, parentTransform, parentFlags);
}

namespace {

// Where a scene starts when it comes in from `from` (one window away).
Vec2 offscreen(TransitionMoveIn::From from) {
    const Size& win = Director::getInstance()->getWinSize();
    switch (from) {
        case TransitionMoveIn::From::LEFT: return Vec2(-win.width, 0.0f);
        case TransitionMoveIn::From::RIGHT: return Vec2(win.width, 0.0f);
        case TransitionMoveIn::From::TOP: return Vec2(0.0f, win.height);
        case TransitionMoveIn::From::BOTTOM: return Vec2(0.0f, -win.height);
    }
    return Vec2();
}

FiniteTimeAction* slide(Node* scene, float duration, const Vec2& by) {
    return TargetedAction::create(scene, EaseOut::create(MoveBy::create(duration, by), 2.0f));
}

}  // namespace

// The animations are actions of the transition itself (aimed at the scenes),
// so that they stop with the transition when a script replaces it early.
void TransitionScene::runAnimation(FiniteTimeAction* animation) {
    runAction(Sequence::createWithTwoActions(animation, CallFuncN::create([this](Node*) { finish(); })));
}

void TransitionScene::startAnimation() { runAnimation(DelayTime::create(_duration)); }

void TransitionMoveIn::startAnimation() {
    _inScene->setPosition(offscreen(_from));
    runAnimation(TargetedAction::create(_inScene, EaseOut::create(MoveTo::create(_duration, Vec2()), 2.0f)));
}

void TransitionSlideIn::startAnimation() {
    Vec2 start = offscreen(_from);
    _inScene->setPosition(start);
    Vec2 by(-start.x, -start.y);
    runAnimation(Spawn::createWithTwoActions(slide(_inScene, _duration, by), slide(_outScene, _duration, by)));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B(0, 0, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(duration, scene)) {
        delete transition;
        return nullptr;
    }
    transition->_color = color;
    transition->autorelease();
    return transition;
}

void TransitionFade::startAnimation() {
    _curtain = LayerColor::create(Color4B(_color.r, _color.g, _color.b, 0));
    _inScene->setVisible(false);
    Vector<FiniteTimeAction*> steps;
    steps.pushBack(TargetedAction::create(_curtain, FadeTo::create(_duration / 2, 255)));
    steps.pushBack(CallFuncN::create([this](Node*) { hideOutShowIn(); }));
    steps.pushBack(TargetedAction::create(_curtain, FadeTo::create(_duration / 2, 0)));
    runAnimation(Sequence::create(steps));
}

void TransitionFade::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    TransitionScene::visit(renderer, parentTransform, parentFlags);
    if (_curtain && isVisible()) _curtain->visit(renderer, parentTransform, parentFlags);
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    auto* transition = new TransitionCrossFade();
    if (!transition->initWithDuration(duration, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

void TransitionCrossFade::startAnimation() {
    const Size& win = Director::getInstance()->getWinSize();
    _outTexture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!_outTexture) {
        TransitionScene::startAnimation();
        return;
    }
    _outTexture->setPosition(win.width / 2, win.height / 2);
    runAnimation(TargetedAction::create(_outTexture->getSprite(), FadeTo::create(_duration, 0)));
}

void TransitionCrossFade::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_outTexture) {
        TransitionScene::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!isVisible()) return;
    Scene::visit(renderer, parentTransform, parentFlags);
    _inScene->visit(renderer, parentTransform, parentFlags);
    _outTexture->beginWithClear(0, 0, 0, 0);
    _outScene->visit(renderer, Mat4::IDENTITY, parentFlags);
    _outTexture->end();
    _outTexture->visit(renderer, parentTransform, parentFlags);
}

void TransitionCrossFade::onExit() {
    TransitionScene::onExit();
    _outTexture = nullptr;
}

#define ENGINE_TRANSITION_CREATE(Kind)                                   \
    Kind* Kind::create(float duration, Scene* scene) {                  \
        auto* transition = new Kind();                                   \
        if (!transition->initWithDuration(duration, scene)) {            \
            delete transition;                                           \
            return nullptr;                                              \
        }                                                                \
        transition->autorelease();                                       \
        return transition;                                               \
    }

ENGINE_TRANSITION_CREATE(TransitionMoveInL)
ENGINE_TRANSITION_CREATE(TransitionMoveInR)
ENGINE_TRANSITION_CREATE(TransitionMoveInT)
ENGINE_TRANSITION_CREATE(TransitionMoveInB)
ENGINE_TRANSITION_CREATE(TransitionSlideInL)
ENGINE_TRANSITION_CREATE(TransitionSlideInR)
ENGINE_TRANSITION_CREATE(TransitionSlideInT)
ENGINE_TRANSITION_CREATE(TransitionSlideInB)
#undef ENGINE_TRANSITION_CREATE

}  // namespace engine

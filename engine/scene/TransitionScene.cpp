/*
 * Implements the base transition and its simple kinds. initWithDuration retains the incoming scene
 * and the running one; onEnter disables input, enters the new scene and calls the kind's
 * startAnimation, which builds an action and passes it to runAnimation. runAnimation follows that
 * action with finish, which resets both scenes and asks the director to replace the transition
 * with the new scene. The onExit that follows re-enables input and completes both scenes' enter
 * and exit calls. visit draws the two scenes in the order isInSceneOnTop picks, and kinds with an
 * overlay draw it afterwards.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionAppearance.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTransforms.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* transition = new TransitionScene();
    // On failure the object is deleted here, before autorelease, so no caller ever owns it.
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
    // Both checks come before Scene::init and before any retain, so a rejected transition holds
    // nothing.
    if (outgoing == scene) {
        log("TransitionScene::initWithDuration() - the incoming scene must differ from the running one");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = duration;
    scene->retain();
    _inScene = scene;
    // With no running scene, a new empty scene takes the old scene's place, so _outScene is never
    // null after a successful init.
    if (!outgoing) outgoing = Scene::create();
    // Both retains are balanced by the releases in the destructor.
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
    // Input stays off from here until onExit, for the whole animation.
    director->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    // Runs last, so a kind's animation can rely on the new scene having entered.
    startAnimation();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    // Only exits the old scene if nothing else has already done so.
    if (_outScene->isRunning()) _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // Uses the director's cleanup flag as captured in onEnter, not its value now.
    if (_cleanupOutScene) _outScene->cleanup();
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::finish() {
    // Animations leave the scenes moved, scaled, turned or hidden; every one of these is reset
    // before the handover. The anchor point is not reset here, which is why TransitionShrinkGrow
    // restores it itself.
    for (Scene* scene : {_inScene, _outScene}) {
        scene->setVisible(true);
        scene->setPosition(0.0f, 0.0f);
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
        scene->setAdditionalTransform(Mat4::IDENTITY);
    }
    Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Scene::visit(renderer, parentTransform, parentFlags);
    // With the new scene on top, the old one is drawn first and the new one over it; otherwise the
    // other way round.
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
        // For a 960-wide window, LEFT gives (-960, 0): exactly one window to the left.
        case TransitionMoveIn::From::LEFT: return Vec2(-win.width, 0.0f);
        case TransitionMoveIn::From::RIGHT: return Vec2(win.width, 0.0f);
        case TransitionMoveIn::From::TOP: return Vec2(0.0f, win.height);
        case TransitionMoveIn::From::BOTTOM: return Vec2(0.0f, -win.height);
    }
    // Only reached for a value outside the four enumerators.
    return Vec2();
}

FiniteTimeAction* slide(Node* scene, float duration, const Vec2& by) {
    // MoveBy is relative, so the same offset can move scenes that start at different places; the
    // ease rate of 2 slows the slide towards its end.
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
    // Only the new scene moves; the old one stays put underneath it.
    _inScene->setPosition(offscreen(_from));
    runAnimation(TargetedAction::create(_inScene, EaseOut::create(MoveTo::create(_duration, Vec2()), 2.0f)));
}

void TransitionSlideIn::startAnimation() {
    Vec2 start = offscreen(_from);
    _inScene->setPosition(start);
    // Both scenes move by the same offset. From LEFT on a 960-wide window, the new scene goes from
    // -960 to 0 and the old one from 0 to 960, off the right edge.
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
    // The curtain starts fully transparent in the chosen colour.
    _curtain = LayerColor::create(Color4B(_color.r, _color.g, _color.b, 0));
    // Only the old scene shows under the curtain until the swap at the midpoint.
    _inScene->setVisible(false);
    Vector<FiniteTimeAction*> steps;
    steps.pushBack(TargetedAction::create(_curtain, FadeTo::create(_duration / 2, 255)));
    // Runs exactly when the curtain is opaque, so the swap of scenes is never seen.
    steps.pushBack(CallFuncN::create([this](Node*) { hideOutShowIn(); }));
    steps.pushBack(TargetedAction::create(_curtain, FadeTo::create(_duration / 2, 0)));
    runAnimation(Sequence::create(steps));
}

void TransitionFade::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    TransitionScene::visit(renderer, parentTransform, parentFlags);
    // Drawn after both scenes so the curtain covers them.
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
    // With no render texture the kind degrades to the plain wait-and-cut.
    if (!_outTexture) {
        TransitionScene::startAnimation();
        return;
    }
    _outTexture->setPosition(win.width / 2, win.height / 2);
    // Only the texture's sprite fades, from its current opacity to 0; the scenes themselves keep
    // full opacity.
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
    // Cleared to transparent each frame so the new scene shows through wherever the old one draws
    // nothing.
    _outTexture->beginWithClear(0, 0, 0, 0);
    // Drawn with the identity transform because the texture is positioned by itself at the
    // window's middle.
    _outScene->visit(renderer, Mat4::IDENTITY, parentFlags);
    _outTexture->end();
    // The old scene's frame goes over the new scene with the sprite's current opacity.
    _outTexture->visit(renderer, parentTransform, parentFlags);
}

void TransitionCrossFade::onExit() {
    TransitionScene::onExit();
    // Releases the texture once the transition has left.
    _outTexture = nullptr;
}

#define ENGINE_TRANSITION_CREATE(Kind) \
    Kind* Kind::create(float duration, Scene* scene) { return made(new Kind(), duration, scene); }

ENGINE_TRANSITION_CREATE(TransitionMoveInL)
ENGINE_TRANSITION_CREATE(TransitionMoveInR)
ENGINE_TRANSITION_CREATE(TransitionMoveInT)
ENGINE_TRANSITION_CREATE(TransitionMoveInB)
ENGINE_TRANSITION_CREATE(TransitionSlideInL)
ENGINE_TRANSITION_CREATE(TransitionSlideInR)
ENGINE_TRANSITION_CREATE(TransitionSlideInT)
ENGINE_TRANSITION_CREATE(TransitionSlideInB)
ENGINE_TRANSITION_CREATE(TransitionRotoZoom)
ENGINE_TRANSITION_CREATE(TransitionJumpZoom)
ENGINE_TRANSITION_CREATE(TransitionShrinkGrow)
#undef ENGINE_TRANSITION_CREATE

#define ENGINE_ORIENTED_TRANSITION_CREATE(Kind)                                       \
    Kind* Kind::create(float duration, Scene* scene, Orientation orientation) {       \
        Kind* transition = made(new Kind(), duration, scene);                         \
        if (transition) transition->_orientation = orientation;                       \
        return transition;                                                            \
    }

ENGINE_ORIENTED_TRANSITION_CREATE(TransitionSceneOriented)
ENGINE_ORIENTED_TRANSITION_CREATE(TransitionFlipX)
ENGINE_ORIENTED_TRANSITION_CREATE(TransitionFlipY)
ENGINE_ORIENTED_TRANSITION_CREATE(TransitionFlipAngular)
ENGINE_ORIENTED_TRANSITION_CREATE(TransitionZoomFlipX)
ENGINE_ORIENTED_TRANSITION_CREATE(TransitionZoomFlipY)
ENGINE_ORIENTED_TRANSITION_CREATE(TransitionZoomFlipAngular)
#undef ENGINE_ORIENTED_TRANSITION_CREATE

namespace {

FiniteTimeAction* sequenceOf(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> steps;
    for (FiniteTimeAction* action : actions) steps.pushBack(action);
    return Sequence::create(steps);
}

}  // namespace

// Both scenes turn two whole turns about their middles: the old one
// shrinking away over the first half, the new one growing over the second.
void TransitionRotoZoom::startAnimation() {
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    // Over the first half the old scene scales by 0.001 and turns 720 degrees, then waits for the
    // second half.
    FiniteTimeAction* away = sequenceOf({Spawn::createWithTwoActions(ScaleBy::create(_duration / 2, 0.001f),
                                                                     RotateBy::create(_duration / 2, 720.0f)),
                                         DelayTime::create(_duration / 2)});
    runAnimation(Spawn::createWithTwoActions(TargetedAction::create(_outScene, away),
                                             TargetedAction::create(_inScene, away->reverse())));
}

void TransitionJumpZoom::startAnimation() {
    const Size win = Director::getInstance()->getWinSize();
    // The new scene starts at half size, one window to the right.
    _inScene->setScale(0.5f);
    _inScene->setPosition(win.width, 0.0f);
    // Moves one window left over a quarter of the duration, in two hops as high as a quarter of
    // the window's width.
    FiniteTimeAction* jump = JumpBy::create(_duration / 4, Vec2(-win.width, 0.0f), win.width / 4, 2);
    FiniteTimeAction* out = sequenceOf({ScaleTo::create(_duration / 4, 0.5f), jump});
    // Waits out the old scene's half, then jumps left into place and grows back to full size over
    // the last quarter. The jump is cloned so that each scene runs its own copy.
    FiniteTimeAction* in = sequenceOf({DelayTime::create(_duration / 2), jump->clone(), ScaleTo::create(_duration / 4, 1.0f)});
    runAnimation(Spawn::createWithTwoActions(TargetedAction::create(_outScene, out), TargetedAction::create(_inScene, in)));
}

// The old scene shrinks about a point a third of the way in from its left,
// the new one grows about a point a third in from its right.
void TransitionShrinkGrow::startAnimation() {
    // The anchors are saved because finish does not restore them.
    const Vec2 inAnchor = _inScene->getAnchorPoint(), outAnchor = _outScene->getAnchorPoint();
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(2 / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1 / 3.0f, 0.5f));
    FiniteTimeAction* grow = TargetedAction::create(_inScene, EaseOut::create(ScaleTo::create(_duration, 1.0f), 2.0f));
    FiniteTimeAction* shrink = TargetedAction::create(_outScene, EaseOut::create(ScaleTo::create(_duration, 0.01f), 2.0f));
    Scene* in = _inScene;
    Scene* out = _outScene;
    // The anchors are put back before finish runs, so both scenes leave with their own anchors.
    runAnimation(sequenceOf({Spawn::createWithTwoActions(grow, shrink), CallFuncN::create([=](Node*) {
                                 in->setAnchorPoint(inAnchor);
                                 out->setAnchorPoint(outAnchor);
                             })}));
}

// The old scene turns from face-on to edge-on over the first half and
// hides; the new one shows edge-on and turns face-on over the second. The
// azimuth picks the axis: vertical, horizontal, or a diagonal.
void TransitionFlip::startAnimation() {
    // RIGHT_OVER and DOWN_OVER share the value 1, so this test covers both.
    const bool first = _orientation == Orientation::RIGHT_OVER;  // also DOWN_OVER
    const float turn = first ? 90.0f : -90.0f;
    // For RIGHT_OVER the new scene starts at 270 and turns +90 to 360, face-on, while the old one
    // turns from 0 to 90, edge-on. For LEFT_OVER the new scene goes from 90 to 0 and the old one
    // from 0 to -90.
    const float inZenith = first ? 270.0f : 90.0f;
    const float inAzimuth = _axis == Axis::X ? 0.0f : _axis == Axis::Y ? 90.0f : -45.0f;
    // Only the angular kind tilts the two scenes differently: the new one at -45 degrees, the old
    // one at 45.
    const float outAzimuth = _axis == Axis::ANGULAR ? 45.0f : inAzimuth;
    const float half = _duration / 2;
    FiniteTimeAction* inTurn = OrbitCamera::create(half, 1, 0, inZenith, turn, inAzimuth, 0);
    FiniteTimeAction* outTurn = OrbitCamera::create(half, 1, 0, 0, turn, outAzimuth, 0);
    if (_zoom) {
        _inScene->setScale(0.5f);
        inTurn = Spawn::createWithTwoActions(inTurn, ScaleTo::create(half, 1.0f));
        // The new scene grows from the half size set above while turning in, and the old one
        // shrinks to half while turning out.
        outTurn = Spawn::createWithTwoActions(outTurn, ScaleTo::create(half, 0.5f));
    }
    _inScene->setVisible(false);
    // Each sequence lasts the full duration: the new scene waits hidden for half and the old one
    // waits hidden after its turn. The spawn therefore ends, and finish runs, only after both have
    // finished.
    FiniteTimeAction* in = sequenceOf({DelayTime::create(half), Show::create(), inTurn});
    FiniteTimeAction* out = sequenceOf({outTurn, Hide::create(), DelayTime::create(half)});
    runAnimation(Spawn::createWithTwoActions(TargetedAction::create(_inScene, in), TargetedAction::create(_outScene, out)));
}

}  // namespace engine

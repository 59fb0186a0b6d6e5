/*
 * Grid transitions draw the outgoing scene, and for page turns also the incoming one, through a
 * NodeGrid proxy that a grid action distorts. startAnimation makes the proxy, asks the transition
 * for its action and runs it targeted at the proxy; when no action comes back, the plain
 * TransitionScene animation runs. visit draws the new scene and the proxies in an order set by
 * each transition whenever a proxy exists. onExit detaches the proxies from their scenes and drops
 * them.
 */
#include "engine/scene/TransitionGrid.h"

#include <algorithm>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionGrid3D.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTiledGrid.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeGrid.h"

namespace engine {

// TransitionGridScene ----------------------------------------------------

Size TransitionGridScene::gridSizeForWindow() {
    const Size win = Director::getInstance()->getWinSize();
    const float aspect = win.height > 0 ? win.width / win.height : 1.0f;
    // Rows are fixed at 12 and columns follow the aspect ratio, e.g. 1024 by 768 gives 16 by 12. A
    // zero height counts as aspect 1, and there is always at least one column.
    return Size(static_cast<float>(std::max(1, static_cast<int>(12 * aspect))), 12.0f);
}

// By default the effect runs without easing.
ActionInterval* TransitionGridScene::easeActionWithAction(ActionInterval* action) { return action; }

void TransitionGridScene::startAnimation() {
    _outProxy = NodeGrid::create();
    _outProxy->setTarget(_outScene);
    ActionInterval* effect = gridAction();
    if (!effect) {
        TransitionScene::startAnimation();
        return;
    }
    // The easing wraps the effect before it is targeted, so it is the proxy, not the transition,
    // that runs it.
    runAnimation(TargetedAction::create(_outProxy, easeActionWithAction(effect)));
}

void TransitionGridScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_outProxy) {
        TransitionScene::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!isVisible()) return;
    // The old scene is drawn last, through the proxy, so its tiles cover the new scene as they go.
    Scene::visit(renderer, parentTransform, parentFlags);
    _inScene->visit(renderer, parentTransform, parentFlags);
    _outProxy->visit(renderer, parentTransform, parentFlags);
}

void TransitionGridScene::onExit() {
    TransitionScene::onExit();
    // Clearing the target keeps the proxy from holding the old scene after the transition;
    // resetting the proxy sends later visits back to the base drawing.
    if (_outProxy) _outProxy->setTarget(nullptr);
    _outProxy = nullptr;
}

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* scene) {
    return made(new TransitionTurnOffTiles(), duration, scene);
}

// Tiles turn off over the grid sized to the window.
ActionInterval* TransitionTurnOffTiles::gridAction() { return TurnOffTiles::create(_duration, gridSizeForWindow()); }

// The fading tiles -------------------------------------------------------

TransitionFadeTR* TransitionFadeTR::create(float duration, Scene* scene) {
    return made(new TransitionFadeTR(), duration, scene);
}
ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) { return FadeOutTRTiles::create(_duration, size); }
// The fade runs on the grid sized to the window.
ActionInterval* TransitionFadeTR::gridAction() { return actionWithSize(gridSizeForWindow()); }

TransitionFadeBL* TransitionFadeBL::create(float duration, Scene* scene) {
    return made(new TransitionFadeBL(), duration, scene);
}
ActionInterval* TransitionFadeBL::actionWithSize(const Size& size) { return FadeOutBLTiles::create(_duration, size); }

TransitionFadeUp* TransitionFadeUp::create(float duration, Scene* scene) {
    return made(new TransitionFadeUp(), duration, scene);
}
ActionInterval* TransitionFadeUp::actionWithSize(const Size& size) { return FadeOutUpTiles::create(_duration, size); }

TransitionFadeDown* TransitionFadeDown::create(float duration, Scene* scene) {
    return made(new TransitionFadeDown(), duration, scene);
}
ActionInterval* TransitionFadeDown::actionWithSize(const Size& size) {
    return FadeOutDownTiles::create(_duration, size);
}

// The splits -------------------------------------------------------------

TransitionSplitCols* TransitionSplitCols::create(float duration, Scene* scene) {
    return made(new TransitionSplitCols(), duration, scene);
}

// Each leg gets half the duration, because the split runs forward and then reversed.
ActionInterval* TransitionSplitCols::action() { return SplitCols::create(_duration / 2, 3); }

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action) {
    // One ease with rate 3 covers the whole sequence, so the motion is slow at the start and end
    // and fastest around the swap of scenes.
    return EaseInOut::create(action, 3.0f);
}

// The old scene's columns leave over the first half; then the grid takes
// the new scene and plays the split backwards, so its columns come in.
void TransitionSplitCols::startAnimation() {
    _outProxy = NodeGrid::create();
    _outProxy->setTarget(_outScene);
    ActionInterval* split = action();
    if (!split) {
        TransitionScene::startAnimation();
        return;
    }
    // The callback captures these raw pointers rather than this, and between the two legs it swaps
    // the grid's target to the new scene.
    NodeGrid* proxy = _outProxy;
    Scene* in = _inScene;
    Vector<FiniteTimeAction*> steps;
    steps.pushBack(split);
    steps.pushBack(CallFuncN::create([proxy, in](Node*) { proxy->setTarget(in); }));
    steps.pushBack(split->reverse());
    runAnimation(TargetedAction::create(_outProxy, easeActionWithAction(Sequence::create(steps))));
}

// Only the grid draws: the old scene through it, then the new one.
void TransitionSplitCols::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_outProxy) {
        TransitionScene::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!isVisible()) return;
    Scene::visit(renderer, parentTransform, parentFlags);
    // The new scene is not visited here; it shows only through the proxy after the swap.
    _outProxy->visit(renderer, parentTransform, parentFlags);
}

TransitionSplitRows* TransitionSplitRows::create(float duration, Scene* scene) {
    return made(new TransitionSplitRows(), duration, scene);
}

// The row version of the half-length split.
ActionInterval* TransitionSplitRows::action() { return SplitRows::create(_duration / 2, 3); }

// TransitionPageTurn -----------------------------------------------------

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
    TransitionPageTurn* transition = made(new TransitionPageTurn(), duration, scene);
    // _back is set only after made, so a failed creation is returned as null without being
    // touched.
    if (transition) transition->_back = backwards;
    return transition;
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size& size) {
    ActionInterval* turn = PageTurn3D::create(_duration, size);
    // Backwards, ReverseTime plays the curl from curled to flat.
    if (!turn || !_back) return turn;
    return ReverseTime::create(turn);
}

void TransitionPageTurn::startAnimation() {
    const Size win = Director::getInstance()->getWinSize();
    // The grid is 16 by 12 in landscape and 12 by 16 in portrait.
    const Size size = win.width > win.height ? Size(16, 12) : Size(12, 16);
    _inProxy = NodeGrid::create();
    _inProxy->setTarget(_inScene);
    _outProxy = NodeGrid::create();
    _outProxy->setTarget(_outScene);
    ActionInterval* turn = actionWithSize(size);
    if (!turn) {
        TransitionScene::startAnimation();
        return;
    }
    if (!_back) {
        // Forward, only the old page's grid curls, away from the new page below it.
        runAnimation(TargetedAction::create(_outProxy, turn));
        return;
    }
    // The new page shows only once its grid holds it curled away.
    _inProxy->setVisible(false);
    // Show is the first step of the sequence, so the hidden proxy appears just as the reversed
    // curl starts.
    runAnimation(TargetedAction::create(_inProxy, Sequence::createWithTwoActions(Show::create(), turn)));
}

void TransitionPageTurn::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_outProxy) {
        TransitionScene::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!isVisible()) return;
    Scene::visit(renderer, parentTransform, parentFlags);
    // Forward, the new scene is drawn first and the curling old page on top; backwards, the old
    // page is drawn first and the new page uncurls over it.
    NodeGrid* first = _back ? _outProxy.get() : _inProxy.get();
    NodeGrid* second = _back ? _inProxy.get() : _outProxy.get();
    first->visit(renderer, parentTransform, parentFlags);
    second->visit(renderer, parentTransform, parentFlags);
}

void TransitionPageTurn::onExit() {
    TransitionScene::onExit();
    // Both proxies are detached from their scenes and reset, the same way TransitionGridScene
    // handles its one proxy.
    for (RefPtr<NodeGrid>* proxy : {&_inProxy, &_outProxy}) {
        if (*proxy) (*proxy)->setTarget(nullptr);
        *proxy = nullptr;
    }
}

}  // namespace engine

/*
 * Implements the progress transitions. When the animation starts, one scene is drawn once into a
 * window-sized render texture. A subclass wraps that picture in a progress timer, whose percentage
 * runs over the duration while the timer is drawn over both scenes. The plain kind, and any kind
 * whose texture or timer cannot be made, falls back to TransitionScene's wait-and-cut. The kinds
 * differ only in the timer settings passed through timerOf and in which scene is pictured; the
 * picture and timer are held until onExit drops them.
 */
#include "engine/scene/TransitionProgress.h"

#include "engine/actions/ActionProgressTimer.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Autoreleased, or null when initWithDuration rejects the scene.
TransitionProgress* TransitionProgress::create(float duration, Scene* scene) {
    return made(new TransitionProgress(), duration, scene);
}

// Returning null sends startAnimation down the plain wait-and-cut path, so the base kind shows no
// wipe.
ProgressTimer* TransitionProgress::progressTimerNodeWithRenderTexture(Sprite* picture) { return nullptr; }

void TransitionProgress::startAnimation() {
    const Size win = Director::getInstance()->getWinSize();
    Scene* pictured = picturesInScene() ? _inScene : _outScene;
    _picture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    Sprite* picture = nullptr;
    if (_picture) {
        // Clearing to opaque black means any area the scene leaves undrawn shows black in the
        // picture, not what lies beneath.
        _picture->beginWithClear(0, 0, 0, 1);
        // The scene is drawn into the picture only here, with the identity transform, so later
        // changes to it do not reach the picture.
        pictured->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0);
        _picture->end();
        picture = Sprite::createWithTexture(_picture->getTexture());
    }
    if (picture) {
        // GL's rows run bottom-up.
        picture->setFlippedY(true);
        _timer = progressTimerNodeWithRenderTexture(picture);
    }
    // Reached both when no render texture was made and when the kind returns no timer; either way
    // the transition still ends after its duration.
    if (!_timer) {
        TransitionScene::startAnimation();
        return;
    }
    _timer->setPosition(win.width / 2, win.height / 2);
    // The old scene lives on in its picture only.
    if (!picturesInScene()) hideOutShowIn();
    // For a picture of the old scene the percentage runs from 100 to 100 − 100 = 0, wiping it
    // away; for a picture of the new scene it runs from 0 to 100, opening it up.
    const float from = picturesInScene() ? 0.0f : 100.0f;
    _timer->setPercentage(from);
    runAnimation(TargetedAction::create(_timer, ProgressFromTo::create(_duration, from, 100.0f - from)));
}

void TransitionProgress::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    TransitionScene::visit(renderer, parentTransform, parentFlags);
    // Drawn after both scenes so the picture lies over them, and only while the transition itself
    // is visible.
    if (_timer && isVisible()) _timer->visit(renderer, parentTransform, parentFlags);
}

void TransitionProgress::onExit() {
    TransitionScene::onExit();
    // Dropping the references releases the timer and the picture once the transition has left.
    _timer = nullptr;
    _picture = nullptr;
}

namespace {

ProgressTimer* timerOf(Sprite* picture, ProgressTimer::Type type, const Vec2& midpoint, const Vec2& rate,
                       bool reverse) {
    ProgressTimer* timer = ProgressTimer::create(picture);
    // A null timer reaches startAnimation as "no wipe", which takes the fallback.
    if (!timer) return nullptr;
    timer->setType(type);
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    timer->setReverseDirection(reverse);
    return timer;
}

}  // namespace

// Each expansion defines an autoreleased create through made, returning null when init fails.
#define ENGINE_PROGRESS_CREATE(Kind) \
    Kind* Kind::create(float duration, Scene* scene) { return made(new Kind(), duration, scene); }

ENGINE_PROGRESS_CREATE(TransitionProgressRadialCCW)
ENGINE_PROGRESS_CREATE(TransitionProgressRadialCW)
ENGINE_PROGRESS_CREATE(TransitionProgressHorizontal)
ENGINE_PROGRESS_CREATE(TransitionProgressVertical)
ENGINE_PROGRESS_CREATE(TransitionProgressInOut)
ENGINE_PROGRESS_CREATE(TransitionProgressOutIn)
#undef ENGINE_PROGRESS_CREATE

// The sweep that is left shrinks back towards twelve o'clock: a clockwise
// sweep uncovers the new scene anticlockwise.
ProgressTimer* TransitionProgressRadialCCW::progressTimerNodeWithRenderTexture(Sprite* picture) {
    return timerOf(picture, ProgressTimer::Type::RADIAL, Vec2(0.5f, 0.5f), Vec2(1, 1), false);
}

ProgressTimer* TransitionProgressRadialCW::progressTimerNodeWithRenderTexture(Sprite* picture) {
    return timerOf(picture, ProgressTimer::Type::RADIAL, Vec2(0.5f, 0.5f), Vec2(1, 1), true);
}

// What is left of the picture is held at its right edge.
ProgressTimer* TransitionProgressHorizontal::progressTimerNodeWithRenderTexture(Sprite* picture) {
    return timerOf(picture, ProgressTimer::Type::BAR, Vec2(1, 0), Vec2(1, 0), false);
}

// ... at its bottom edge.
ProgressTimer* TransitionProgressVertical::progressTimerNodeWithRenderTexture(Sprite* picture) {
    return timerOf(picture, ProgressTimer::Type::BAR, Vec2(0, 0), Vec2(0, 1), false);
}

// A centred midpoint with both change rates at 1 makes the bar grow or shrink about the middle on
// both axes.
ProgressTimer* TransitionProgressInOut::progressTimerNodeWithRenderTexture(Sprite* picture) {
    return timerOf(picture, ProgressTimer::Type::BAR, Vec2(0.5f, 0.5f), Vec2(1, 1), false);
}

ProgressTimer* TransitionProgressOutIn::progressTimerNodeWithRenderTexture(Sprite* picture) {
    return timerOf(picture, ProgressTimer::Type::BAR, Vec2(0.5f, 0.5f), Vec2(1, 1), false);
}

}  // namespace engine

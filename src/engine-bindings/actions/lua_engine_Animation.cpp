// Script classes of frame animations and progress timers: "cc.AnimationFrame",
// "cc.Animation", "cc.Animate", "cc.AnimationCache", "cc.ProgressTimer",
// "cc.ProgressTo", "cc.ProgressFromTo", and the sprite flips "cc.FlipX",
// "cc.FlipY".
#include "src/engine-bindings/actions/ActionBindings.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionProgressTimer.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "src/script-runtime/binding/Bind.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Two-argument create form; the loop count is fixed at 1 here.
Animation* animationOfFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit) {
    return Animation::create(frames, delayPerUnit, 1);
}
// The loop count arrives as a script number (a double) and goes through toIntegral<unsigned int>
// before it reaches Animation::create.
Animation* animationOfFramesLooped(const Vector<AnimationFrame*>& frames, float delayPerUnit, double loops) {
    return Animation::create(frames, delayPerUnit, toIntegral<unsigned int>(loops));
}
// One wrapper per createWithSpriteFrames form (frames; frames and delay; frames, delay and loops),
// so each form is a single function for classForms.
Animation* animationOfSpriteFrames(const Vector<SpriteFrame*>& frames) {
    return Animation::createWithSpriteFrames(frames);
}
Animation* animationOfSpriteFramesDelayed(const Vector<SpriteFrame*>& frames, float delay) {
    return Animation::createWithSpriteFrames(frames, delay);
}
Animation* animationOfSpriteFramesLooped(const Vector<SpriteFrame*>& frames, float delay, double loops) {
    return Animation::createWithSpriteFrames(frames, delay, toIntegral<unsigned int>(loops));
}
// Free functions taking the Animation as self, bound with bindSelf, so setLoops converts its
// number with toIntegral<unsigned int> just as the looped create forms do.
void setLoops(Animation* self, double loops) { self->setLoops(toIntegral<unsigned int>(loops)); }
unsigned int getLoops(Animation* self) { return self->getLoops(); }

const luaL_Reg kAnimationFrameFunctions[] = {
    {"create", bindClass<&AnimationFrame::create>},
    {"getSpriteFrame", bind<&AnimationFrame::getSpriteFrame>},
    {"setSpriteFrame", bind<&AnimationFrame::setSpriteFrame>},
    {"getDelayUnits", bind<&AnimationFrame::getDelayUnits>},
    {"setDelayUnits", bind<&AnimationFrame::setDelayUnits>},
    {"getUserInfo", bind<&AnimationFrame::getUserInfo>},
    {"setUserInfo", bind<&AnimationFrame::setUserInfo>},
    {"clone", bind<&AnimationFrame::clone>},
    {nullptr, nullptr},
};

// Three create forms: no arguments (the static_cast picks the zero-argument overload), frames with
// delay per unit, and frames with delay and loops. The two-argument form loops once.
const luaL_Reg kAnimationFunctions[] = {
    {"create", classForms<OnClass<static_cast<Animation* (*)()>(&Animation::create)>, OnClass<&animationOfFrames>,
                          OnClass<&animationOfFramesLooped>>},
    {"createWithSpriteFrames", classForms<OnClass<&animationOfSpriteFrames>, OnClass<&animationOfSpriteFramesDelayed>,
                                          OnClass<&animationOfSpriteFramesLooped>>},
    {"addSpriteFrame", bind<&Animation::addSpriteFrame>},
    {"addSpriteFrameWithFile", bind<&Animation::addSpriteFrameWithFile>},
    {"addSpriteFrameWithTexture", bind<&Animation::addSpriteFrameWithTexture>},
    {"getTotalDelayUnits", bind<&Animation::getTotalDelayUnits>},
    {"setDelayPerUnit", bind<&Animation::setDelayPerUnit>},
    {"getDelayPerUnit", bind<&Animation::getDelayPerUnit>},
    {"getDuration", bind<&Animation::getDuration>},
    {"getFrames", bind<&Animation::getFrames>},
    {"setFrames", bind<&Animation::setFrames>},
    {"getRestoreOriginalFrame", bind<&Animation::getRestoreOriginalFrame>},
    {"setRestoreOriginalFrame", bind<&Animation::setRestoreOriginalFrame>},
    {"getLoops", bindSelf<&getLoops>},
    {"setLoops", bindSelf<&setLoops>},
    {"clone", bind<&Animation::clone>},
    {nullptr, nullptr},
};

// getAnimation and setAnimation let a script read or swap the animation, while
// getCurrentFrameIndex has no setter here.
const luaL_Reg kAnimateFunctions[] = {
    {"create", bindClass<&Animate::create>},
    {"getAnimation", bind<&Animate::getAnimation>},
    {"setAnimation", bind<&Animate::setAnimation>},
    {"getCurrentFrameIndex", bind<&Animate::getCurrentFrameIndex>},
    {nullptr, nullptr},
};

// Reached through getInstance on the class. addAnimations and addAnimationsWithFile are two script
// names for the same addAnimationsWithFile call.
const luaL_Reg kAnimationCacheFunctions[] = {
    {"getInstance", bindClass<&AnimationCache::getInstance>},
    {"addAnimation", bind<&AnimationCache::addAnimation>},
    {"removeAnimation", bind<&AnimationCache::removeAnimation>},
    {"getAnimation", bind<&AnimationCache::getAnimation>},
    {"addAnimations", bind<&AnimationCache::addAnimationsWithFile>},
    {"addAnimationsWithFile", bind<&AnimationCache::addAnimationsWithFile>},
    // The dictionary an animations file holds (its sheets found through the
    // search paths); the name only appears in its log lines.
    {"addAnimationsWithDictionary", bind<&AnimationCache::addAnimationsWithDictionary>},
    // The earlier names.
    {"getAnimationByName", bind<&AnimationCache::getAnimation>},
    {"removeAnimationByName", bind<&AnimationCache::removeAnimation>},
    {nullptr, nullptr},
};

// setReverseProgress is a second script name for setReverseDirection; the matching getter is only
// isReverseDirection.
const luaL_Reg kProgressTimerFunctions[] = {
    {"create", bindClass<&ProgressTimer::create>},
    {"getType", bind<&ProgressTimer::getType>},
    {"setType", bind<&ProgressTimer::setType>},
    {"getPercentage", bind<&ProgressTimer::getPercentage>},
    {"setPercentage", bind<&ProgressTimer::setPercentage>},
    {"getSprite", bind<&ProgressTimer::getSprite>},
    {"setSprite", bind<&ProgressTimer::setSprite>},
    {"isReverseDirection", bind<&ProgressTimer::isReverseDirection>},
    {"setReverseDirection", bind<&ProgressTimer::setReverseDirection>},
    {"setReverseProgress", bind<&ProgressTimer::setReverseDirection>},
    {"getMidpoint", bind<&ProgressTimer::getMidpoint>},
    {"setMidpoint", bind<&ProgressTimer::setMidpoint>},
    {"getBarChangeRate", bind<&ProgressTimer::getBarChangeRate>},
    {"setBarChangeRate", bind<&ProgressTimer::setBarChangeRate>},
    {nullptr, nullptr},
};

// Each of these four classes registers only its create.
const luaL_Reg kProgressToFunctions[] = {{"create", bindClass<&ProgressTo::create>}, {nullptr, nullptr}};
const luaL_Reg kProgressFromToFunctions[] = {{"create", bindClass<&ProgressFromTo::create>}, {nullptr, nullptr}};
const luaL_Reg kFlipXFunctions[] = {{"create", bindClass<&FlipX::create>}, {nullptr, nullptr}};
const luaL_Reg kFlipYFunctions[] = {{"create", bindClass<&FlipY::create>}, {nullptr, nullptr}};

}  // namespace

// Returns 0 for a null L and 1 after registering the 9 rows. The bases named here, cc.Ref,
// cc.Node, cc.ActionInterval and cc.ActionInstant, are registered outside this function.
int register_engine_animation_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"AnimationFrame", "cc.AnimationFrame", "cc.Ref", &typeid(AnimationFrame), kAnimationFrameFunctions},
        {"Animation", "cc.Animation", "cc.Ref", &typeid(Animation), kAnimationFunctions},
        {"Animate", "cc.Animate", "cc.ActionInterval", &typeid(Animate), kAnimateFunctions},
        {"AnimationCache", "cc.AnimationCache", "", &typeid(AnimationCache), kAnimationCacheFunctions},
        {"ProgressTimer", "cc.ProgressTimer", "cc.Node", &typeid(ProgressTimer), kProgressTimerFunctions},
        {"ProgressTo", "cc.ProgressTo", "cc.ActionInterval", &typeid(ProgressTo), kProgressToFunctions},
        {"ProgressFromTo", "cc.ProgressFromTo", "cc.ActionInterval", &typeid(ProgressFromTo), kProgressFromToFunctions},
        {"FlipX", "cc.FlipX", "cc.ActionInstant", &typeid(FlipX), kFlipXFunctions},
        {"FlipY", "cc.FlipY", "cc.ActionInstant", &typeid(FlipY), kFlipYFunctions},
    };
    // 9 rows, counted from the array size.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

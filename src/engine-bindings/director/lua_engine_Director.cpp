// Script classes "cc.Director", "cc.Scheduler", "cc.ActionManager" and the
// transition scenes.
#include "src/engine-bindings/director/DirectorBindings.h"

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "src/script-runtime/binding/Bind.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionScene.h"
#include "engine/view/GLView.h"

using namespace engine;
using namespace engine::lua;

namespace {

// The script form that ends the program: the frame loop ends at the next frame.
void endToLua(Director* self) { self->end(); }
// The part of the window nothing covers: all of what it shows, on a desktop.
Rect safeAreaRect(Director* self) { return Rect(self->getVisibleOrigin(), self->getVisibleSize()); }

const luaL_Reg kDirectorFunctions[] = {
    {"getInstance", bindClass<&Director::getInstance>},
    {"getRunningScene", bind<&Director::getRunningScene>},
    {"runWithScene", bind<&Director::runWithScene>},
    {"replaceScene", bind<&Director::replaceScene>},
    {"pushScene", bind<&Director::pushScene>},
    {"popScene", bind<&Director::popScene>},
    {"popToRootScene", bind<&Director::popToRootScene>},
    {"popToSceneStackLevel", bind<&Director::popToSceneStackLevel>},
    {"isSendCleanupToScene", bind<&Director::isSendCleanupToScene>},
    {"getWinSize", bind<&Director::getWinSize>},
    {"getWinSizeInPixels", bind<&Director::getWinSizeInPixels>},
    {"getVisibleSize", bind<&Director::getVisibleSize>},
    {"getVisibleOrigin", bind<&Director::getVisibleOrigin>},
    {"convertToGL", bind<&Director::convertToGL>},
    {"convertToUI", bind<&Director::convertToUI>},
    {"getSafeAreaRect", bindSelf<&safeAreaRect>},
    {"setNotificationNode", bind<&Director::setNotificationNode>},
    {"getNotificationNode", bind<&Director::getNotificationNode>},
    {"setProjection", bind<&Director::setProjection>},
    {"getProjection", bind<&Director::getProjection>},
    {"getZEye", bind<&Director::getZEye>},
    {"setDepthTest", bind<&Director::setDepthTest>},
    {"setClearColor", bind<&Director::setClearColor>},
    {"setContentScaleFactor", bind<&Director::setContentScaleFactor>},
    {"getContentScaleFactor", bind<&Director::getContentScaleFactor>},
    {"purgeCachedData", bind<&Director::purgeCachedData>},
    {"getScheduler", bind<&Director::getScheduler>},
    {"getActionManager", bind<&Director::getActionManager>},
    {"getEventDispatcher", bind<&Director::getEventDispatcher>},
    {"getTextureCache", bind<&Director::getTextureCache>},
    {"getOpenGLView", bind<&Director::getOpenGLView>},
    {"pause", bind<&Director::pause>},
    {"resume", bind<&Director::resume>},
    {"isPaused", bind<&Director::isPaused>},
    {"stopAnimation", bind<&Director::stopAnimation>},
    {"startAnimation", bind<&Director::startAnimation>},
    {"end", bind<&Director::end>},
    {"endToLua", bindSelf<&endToLua>},
    {"setAnimationInterval", bind<&Director::setAnimationInterval>},
    {"getAnimationInterval", bind<&Director::getAnimationInterval>},
    {"getDeltaTime", bind<&Director::getDeltaTime>},
    {"getSecondsPerFrame", bind<&Director::getDeltaTime>},
    {"getFrameRate", bind<&Director::getFrameRate>},
    {"setNextDeltaTimeZero", bind<&Director::setNextDeltaTimeZero>},
    {"isNextDeltaTimeZero", bind<&Director::isNextDeltaTimeZero>},
    {"getTotalFrames", bind<&Director::getTotalFrames>},
    {nullptr, nullptr},
};

const luaL_Reg kSchedulerFunctions[] = {
    {"getTimeScale", bind<&Scheduler::getTimeScale>},
    {"setTimeScale", bind<&Scheduler::setTimeScale>},
    {nullptr, nullptr},
};

const luaL_Reg kActionManagerFunctions[] = {
    {"addAction", bind<&ActionManager::addAction>},
    {"removeAllActions", bind<&ActionManager::removeAllActions>},
    {"removeAllActionsFromTarget", bind<&ActionManager::removeAllActionsFromTarget>},
    {"removeAction", bind<&ActionManager::removeAction>},
    {"removeActionByTag", bind<&ActionManager::removeActionByTag>},
    {"getActionByTag", bind<&ActionManager::getActionByTag>},
    {"getNumberOfRunningActionsInTarget", bind<&ActionManager::getNumberOfRunningActionsInTarget>},
    {"getNumberOfRunningActionsInTargetByTag", bind<&ActionManager::getNumberOfRunningActionsInTargetByTag>},
    {"pauseTarget", bind<&ActionManager::pauseTarget>},
    {"resumeTarget", bind<&ActionManager::resumeTarget>},
    {"update", bind<&ActionManager::update>},
    {nullptr, nullptr},
};

const luaL_Reg kTransitionSceneFunctions[] = {
    {"create", bindClass<&TransitionScene::create>},
    {"finish", bind<&TransitionScene::finish>},
    {"hideOutShowIn", bind<&TransitionScene::hideOutShowIn>},
    {"getInScene", bind<&TransitionScene::getInScene>},
    {"getOutScene", bind<&TransitionScene::getOutScene>},
    {"getDuration", bind<&TransitionScene::getDuration>},
    {nullptr, nullptr},
};

template <class T>
const luaL_Reg* transitionCreate() {
    static const luaL_Reg functions[] = {{"create", bindClass<&T::create>}, {nullptr, nullptr}};
    return functions;
}

template <class R, class... A>
using Creator = R* (*)(A...);

// With the colour to fade through, or black.
const luaL_Reg kTransitionFadeFunctions[] = {
    {"create", classForms<OnClass<Creator<TransitionFade, float, Scene*>(&TransitionFade::create)>,
                          OnClass<Creator<TransitionFade, float, Scene*, const Color3B&>(&TransitionFade::create)>>},
    {nullptr, nullptr},
};

const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

const luaL_Reg* engineDirectorFunctions() { return kDirectorFunctions; }

int register_engine_director_classes(lua_State* L) {
    if (!L) return 0;
    const char* kMoveIn = "cc.TransitionMoveIn";
    const char* kSlideIn = "cc.TransitionSlideIn";
    const ClassBinding classes[] = {
        {"Scheduler", "cc.Scheduler", "cc.Ref", &typeid(Scheduler), kSchedulerFunctions},
        {"ActionManager", "cc.ActionManager", "cc.Ref", &typeid(ActionManager), kActionManagerFunctions},
        {"TransitionScene", "cc.TransitionScene", "cc.Scene", &typeid(TransitionScene), kTransitionSceneFunctions},
        {"TransitionMoveIn", kMoveIn, "cc.TransitionScene", &typeid(TransitionMoveIn), kNoFunctions},
        {"TransitionMoveInL", "cc.TransitionMoveInL", kMoveIn, &typeid(TransitionMoveInL),
         transitionCreate<TransitionMoveInL>()},
        {"TransitionMoveInR", "cc.TransitionMoveInR", kMoveIn, &typeid(TransitionMoveInR),
         transitionCreate<TransitionMoveInR>()},
        {"TransitionMoveInT", "cc.TransitionMoveInT", kMoveIn, &typeid(TransitionMoveInT),
         transitionCreate<TransitionMoveInT>()},
        {"TransitionMoveInB", "cc.TransitionMoveInB", kMoveIn, &typeid(TransitionMoveInB),
         transitionCreate<TransitionMoveInB>()},
        {"TransitionSlideIn", kSlideIn, kMoveIn, &typeid(TransitionSlideIn), kNoFunctions},
        {"TransitionSlideInL", "cc.TransitionSlideInL", kSlideIn, &typeid(TransitionSlideInL),
         transitionCreate<TransitionSlideInL>()},
        {"TransitionSlideInR", "cc.TransitionSlideInR", kSlideIn, &typeid(TransitionSlideInR),
         transitionCreate<TransitionSlideInR>()},
        {"TransitionSlideInT", "cc.TransitionSlideInT", kSlideIn, &typeid(TransitionSlideInT),
         transitionCreate<TransitionSlideInT>()},
        {"TransitionSlideInB", "cc.TransitionSlideInB", kSlideIn, &typeid(TransitionSlideInB),
         transitionCreate<TransitionSlideInB>()},
        {"TransitionFade", "cc.TransitionFade", "cc.TransitionScene", &typeid(TransitionFade),
         kTransitionFadeFunctions},
        {"TransitionCrossFade", "cc.TransitionCrossFade", "cc.TransitionScene", &typeid(TransitionCrossFade),
         transitionCreate<TransitionCrossFade>()},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

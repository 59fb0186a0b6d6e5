// Script classes "cc.Director", "cc.Scheduler" and "cc.ActionManager"; the
// transition scenes are in lua_engine_Transitions.cpp.
#include "src/engine-bindings/director/DirectorBindings.h"

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "src/script-runtime/binding/Bind.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/view/GLView.h"

using namespace engine;
using namespace engine::lua;

namespace {

// The script form that ends the program: the frame loop ends at the next frame.
void endToLua(Director* self) { self->end(); }
// The part of the window nothing covers: all of what it shows, on a desktop.
Rect safeAreaRect(Director* self) { return Rect(self->getVisibleOrigin(), self->getVisibleSize()); }

// getInstance goes through bindClass because it is called on the class, not on an object.
// getSecondsPerFrame is bound to getDeltaTime, so both names return the same value.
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
    {"setDisplayStats", bind<&Director::setDisplayStats>},
    {"isDisplayStats", bind<&Director::isDisplayStats>},
    {nullptr, nullptr},
};

// Only the time scale is bound here. The script-function timer methods come from
// schedulerManualMethods.
const luaL_Reg kSchedulerFunctions[] = {
    {"getTimeScale", bind<&Scheduler::getTimeScale>},
    {"setTimeScale", bind<&Scheduler::setTimeScale>},
    {nullptr, nullptr},
};

// Each entry binds an ActionManager member directly, with no wrappers.
const luaL_Reg kActionManagerFunctions[] = {
    {"addAction", bind<&ActionManager::addAction>},
    {"removeAllActions", bind<&ActionManager::removeAllActions>},
    {"removeAllActionsFromTarget", bind<&ActionManager::removeAllActionsFromTarget>},
    {"removeAction", bind<&ActionManager::removeAction>},
    {"removeActionByTag", bind<&ActionManager::removeActionByTag>},
    {"removeAllActionsByTag", bind<&ActionManager::removeAllActionsByTag>},
    {"removeActionsByFlags", bind<&ActionManager::removeActionsByFlags>},
    {"getActionByTag", bind<&ActionManager::getActionByTag>},
    {"getNumberOfRunningActionsInTarget", bind<&ActionManager::getNumberOfRunningActionsInTarget>},
    {"getNumberOfRunningActionsInTargetByTag", bind<&ActionManager::getNumberOfRunningActionsInTargetByTag>},
    {"getNumberOfRunningActions", bind<&ActionManager::getNumberOfRunningActions>},
    {"pauseTarget", bind<&ActionManager::pauseTarget>},
    {"resumeTarget", bind<&ActionManager::resumeTarget>},
    {"isTargetPaused", bind<&ActionManager::isTargetPaused>},
    {"pauseAllRunningActions", bind<&ActionManager::pauseAllRunningActions>},
    {"resumeTargets", bind<&ActionManager::resumeTargets>},
    {"update", bind<&ActionManager::update>},
    {nullptr, nullptr},
};

}  // namespace

// This only hands out the row. Whoever calls it declares cc.Director.
const luaL_Reg* engineDirectorFunctions() { return kDirectorFunctions; }

int register_engine_director_classes(lua_State* L) {
    // A null state returns 0 without registering anything.
    if (!L) return 0;
    // Both classes derive from cc.Ref and go into the "cc" table.
    const ClassBinding classes[] = {
        {"Scheduler", "cc.Scheduler", "cc.Ref", &typeid(Scheduler), kSchedulerFunctions},
        {"ActionManager", "cc.ActionManager", "cc.Ref", &typeid(ActionManager), kActionManagerFunctions},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    // The transition scenes are registered after these two classes, and their result is ignored.
    register_engine_transition_classes(L);
    // A non-null state always returns 1.
    return 1;
}

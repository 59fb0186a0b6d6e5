// Script classes of "ccs": armatures made from loaded data and the playing
// of their movements, the timeline action, its frames and its cache; and
// cc.CSLoader. The movement and frame callbacks, the asynchronous loads and
// the loader's functions are hand-written and added by the animation-editor
// module after these rows.
#include "src/engine-bindings/studio/StudioBindings.h"
#include "src/engine-bindings/common/NoFunctions.h"

#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/ActionTimelineCache.h"
#include "engine/studio/Armature.h"
#include "engine/studio/ArmatureAnimation.h"
#include "engine/studio/ArmatureDataManager.h"
#include "engine/studio/CSLoader.h"

using namespace engine::lua;
using studio::Armature;
using studio::ArmatureAnimation;
using studio::ArmatureDataManager;
using studio::Bone;
using studio::timeline::ActionTimeline;
using studio::timeline::ActionTimelineCache;
using studio::timeline::EventFrame;
using studio::timeline::Frame;

namespace {

// play and playWithIndex take (movement[, durationTo[, loop]]); what is left
// out is -1, the movement's own value.
void playMovement(ArmatureAnimation* self, const std::string& name) { self->play(name); }
void playMovementWithin(ArmatureAnimation* self, const std::string& name, int durationTo) {
    self->play(name, durationTo);
}
void playIndex(ArmatureAnimation* self, int index) { self->playWithIndex(index); }
void playIndexWithin(ArmatureAnimation* self, int index, int durationTo) { self->playWithIndex(index, durationTo); }

const luaL_Reg kBoneFunctions[] = {
    {"create", bindClass<static_cast<Bone* (*)()>(&Bone::create)>},
    {nullptr, nullptr},
};

const luaL_Reg kArmatureFunctions[] = {
    {"create", classForms<OnClass<static_cast<Armature* (*)()>(&Armature::create)>,
                          OnClass<static_cast<Armature* (*)(const std::string&)>(&Armature::create)>>},
    {"getAnimation", bind<&Armature::getAnimation>},
    {"getBone", bind<&Armature::getBone>},
    {nullptr, nullptr},
};

const luaL_Reg kAnimationFunctions[] = {
    {"play", forms<WithSelf<&playMovement>, WithSelf<&playMovementWithin>, Member<&ArmatureAnimation::play>>},
    {"playWithIndex", forms<WithSelf<&playIndex>, WithSelf<&playIndexWithin>, Member<&ArmatureAnimation::playWithIndex>>},
    {"pause", bind<&ArmatureAnimation::pause>},
    {"resume", bind<&ArmatureAnimation::resume>},
    {"stop", bind<&ArmatureAnimation::stop>},
    {"setSpeedScale", bind<&ArmatureAnimation::setSpeedScale>},
    {"getCurrentMovementID", bind<&ArmatureAnimation::getCurrentMovementID>},
    {"getMovementCount", bind<&ArmatureAnimation::getMovementCount>},
    {"isPlaying", bind<&ArmatureAnimation::isPlaying>},
    {"getCurrentFrameIndex", bind<&ArmatureAnimation::getCurrentFrameIndex>},
    {nullptr, nullptr},
};

// addArmatureFileInfo(config) or (image, plist, config): whether it loaded.
const luaL_Reg kDataManagerFunctions[] = {
    {"getInstance", bindClass<&ArmatureDataManager::getInstance>},
    {"addArmatureFileInfo",
     forms<Member<Method<ArmatureDataManager, bool, const std::string&>(&ArmatureDataManager::addArmatureFileInfo)>,
           Member<Method<ArmatureDataManager, bool, const std::string&, const std::string&, const std::string&>(
               &ArmatureDataManager::addArmatureFileInfo)>>},
    {"removeArmatureFileInfo", bindNoResult<&ArmatureDataManager::removeArmatureFileInfo>},
    {nullptr, nullptr},
};

const luaL_Reg kFrameFunctions[] = {
    {"create", bindClass<&Frame::create>},
    {"getFrameIndex", bind<&Frame::getFrameIndex>},
    {nullptr, nullptr},
};

const luaL_Reg kEventFrameFunctions[] = {
    {"create", bindClass<&EventFrame::create>},
    {"getEvent", bind<&EventFrame::getEvent>},
    {nullptr, nullptr},
};

// gotoFrameAndPlay(start[, loop]), (start, end, loop) or (start, end, current, loop).
const luaL_Reg kTimelineFunctions[] = {
    {"create", bindClass<&ActionTimeline::create>},
    {"gotoFrameAndPlay",
     forms<Member<Method<ActionTimeline, void, int>(&ActionTimeline::gotoFrameAndPlay)>,
           Member<Method<ActionTimeline, void, int, bool>(&ActionTimeline::gotoFrameAndPlay)>,
           Member<Method<ActionTimeline, void, int, int, bool>(&ActionTimeline::gotoFrameAndPlay)>,
           Member<Method<ActionTimeline, void, int, int, int, bool>(&ActionTimeline::gotoFrameAndPlay)>>},
    {"gotoFrameAndPause", bind<&ActionTimeline::gotoFrameAndPause>},
    {"play", bind<&ActionTimeline::play>},
    {"pause", bind<&ActionTimeline::pause>},
    {"resume", bind<&ActionTimeline::resume>},
    {"isPlaying", bind<&ActionTimeline::isPlaying>},
    {"setTimeSpeed", bind<&ActionTimeline::setTimeSpeed>},
    {"getCurrentFrame", bind<&ActionTimeline::getCurrentFrame>},
    {"getDuration", bind<&ActionTimeline::getDuration>},
    {nullptr, nullptr},
};

const luaL_Reg kTimelineCacheFunctions[] = {
    {"createAction", bind<&ActionTimelineCache::createAction>},
    {nullptr, nullptr},
};

}  // namespace

int register_all_engine_studio(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"Bone", "ccs.Bone", "cc.Node", &typeid(Bone), kBoneFunctions},
        {"Armature", "ccs.Armature", "cc.Node", &typeid(Armature), kArmatureFunctions},
        {"ArmatureAnimation", "ccs.ArmatureAnimation", "cc.Ref", &typeid(ArmatureAnimation), kAnimationFunctions},
        {"ArmatureDataManager", "ccs.ArmatureDataManager", "", &typeid(ArmatureDataManager), kDataManagerFunctions},
        {"Frame", "ccs.Frame", "cc.Ref", &typeid(Frame), kFrameFunctions},
        {"EventFrame", "ccs.EventFrame", "ccs.Frame", &typeid(EventFrame), kEventFrameFunctions},
        {"ActionTimeline", "ccs.ActionTimeline", "cc.Action", &typeid(ActionTimeline), kTimelineFunctions},
        {"ActionTimelineCache", "ccs.ActionTimelineCache", "", &typeid(ActionTimelineCache), kTimelineCacheFunctions},
    };
    registerClasses(L, "ccs", classes, sizeof(classes) / sizeof(classes[0]));
    const ClassBinding loader[] = {
        {"CSLoader", "cc.CSLoader", "", &typeid(engine::CSLoader), engineNoFunctions()},
    };
    registerClasses(L, "cc", loader, 1);
    return 1;
}

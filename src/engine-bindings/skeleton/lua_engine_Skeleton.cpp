// Script classes of "sp": the skeleton's pose, blending and debug drawing
// (sp.SkeletonRenderer) and the animation state's mixes, time scale, tracks
// and frames (sp.SkeletonAnimation). Making skeletons, the animation queue,
// the listeners and what scripts read of the skeleton are hand-written and
// added by the skeleton module after these rows.
#include "src/engine-bindings/skeleton/SkeletonBindings.h"

#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine::lua;
using spine::SkeletonAnimation;

namespace {

// setMix answers self, not whether both animations were found.
void mixAnimations(SkeletonAnimation* self, const std::string& from, const std::string& to, float duration) {
    self->setMix(from, to, duration);
}
void clearFirstTrack(SkeletonAnimation* self) { self->clearTrack(0); }

// Every skeleton a script meets is a SkeletonAnimation: the renderer's rows
// act on one.
const luaL_Reg kRendererFunctions[] = {
    {"setBlendFunc", bind<&SkeletonAnimation::setBlendFunc>},
    {"getBlendFunc", bind<&SkeletonAnimation::getBlendFunc>},
    {"setSkin", bind<&SkeletonAnimation::setSkin>},
    {"setAttachment", bind<&SkeletonAnimation::setAttachment>},  // nil clears the slot
    {"setToSetupPose", bind<&SkeletonAnimation::setToSetupPose>},
    {"setBonesToSetupPose", bind<&SkeletonAnimation::setBonesToSetupPose>},
    {"setSlotsToSetupPose", bind<&SkeletonAnimation::setSlotsToSetupPose>},
    {"setDebugBonesEnabled", bind<&SkeletonAnimation::setDebugBonesEnabled>},
    {"getDebugBonesEnabled", bind<&SkeletonAnimation::getDebugBonesEnabled>},
    {"setDebugSlotsEnabled", bind<&SkeletonAnimation::setDebugSlotsEnabled>},
    {"getDebugSlotsEnabled", bind<&SkeletonAnimation::getDebugSlotsEnabled>},
    {nullptr, nullptr},
};

const luaL_Reg kAnimationFunctions[] = {
    {"setMix", bindSelf<&mixAnimations>},
    {"setTimeScale", bind<&SkeletonAnimation::setTimeScale>},
    {"getTimeScale", bind<&SkeletonAnimation::getTimeScale>},
    {"clearTracks", bind<&SkeletonAnimation::clearTracks>},
    {"clearTrack", forms<WithSelf<&clearFirstTrack>, Member<&SkeletonAnimation::clearTrack>>},
    {"update", bind<&SkeletonAnimation::update>},
    {nullptr, nullptr},
};

}  // namespace

int register_all_engine_spine(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"SkeletonRenderer", "sp.SkeletonRenderer", "cc.Node", nullptr, kRendererFunctions},
        {"SkeletonAnimation", "sp.SkeletonAnimation", "sp.SkeletonRenderer", &typeid(SkeletonAnimation),
         kAnimationFunctions},
    };
    registerClasses(L, "sp", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

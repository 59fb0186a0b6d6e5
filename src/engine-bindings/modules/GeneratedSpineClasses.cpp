// Stand-in for the engine's generated "sp" classes: the skeleton's pose and
// the animation state's mixes, time scale and clears.
#include "engine/lua/ClassRegistrar.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"
#include "src/engine-bindings/modules/GeneratedMethodSupport.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace modules;
using namespace binding;

namespace {

// The table form: setBlendFunc({src = ..., dst = ...}).
int lua_engine_spine_SkeletonRenderer_setBlendFunc(lua_State* L) {
    // Checks self against "sp.SkeletonRenderer" but reads it as spine::SkeletonAnimation, and
    // counts arguments by hand instead of through GeneratedCall.
    auto* self = checkSelf<spine::SkeletonAnimation>(L, "sp.SkeletonRenderer", "lua_engine_spine_SkeletonRenderer_setBlendFunc", Gone::Cobj, "lua_engine_spine_SkeletonRenderer_setBlendFunc");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        // The type and method are passed as one text, "sp.SkeletonRenderer:setBlendFunc", which
        // gives the same message GeneratedCall builds from two.
        return raise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "sp.SkeletonRenderer:setBlendFunc",
                     argc, 1);
    }
    engine::BlendFunc blend;
    // When luaToBlendFunc returns false, setBlendFunc is not called and the binding returns no
    // results.
    if (!luaToBlendFunc(L, 2, &blend, "sp.SkeletonRenderer:setBlendFunc")) return 0;
    self->setBlendFunc(blend);
    // Drops the table so self, at index 1, is the one result.
    lua_settop(L, 1);
    return 1;
}

int lua_engine_spine_SkeletonRenderer_getBlendFunc(lua_State* L) {
    auto* self = checkSelf<spine::SkeletonAnimation>(L, "sp.SkeletonRenderer", "lua_engine_spine_SkeletonRenderer_getBlendFunc", Gone::Cobj, "lua_engine_spine_SkeletonRenderer_getBlendFunc");
    // No count check here: any extra arguments are left unread.
    blendFuncToLua(L, self->getBlendFunc());
    return 1;
}

// The skeleton's pose.

int lua_engine_spine_SkeletonRenderer_setSkin(lua_State* L) {
    GeneratedCall call(L, "sp.SkeletonRenderer", "setSkin", 1);
    // Exactly one string argument; the result is setSkin's boolean, not self.
    lua_pushboolean(L, call.self<spine::SkeletonAnimation>()->setSkin(call.string(2)));
    return 1;
}

int lua_engine_spine_SkeletonRenderer_setAttachment(lua_State* L) {
    GeneratedCall call(L, "sp.SkeletonRenderer", "setAttachment", 2);
    // nil clears the slot.
    std::string attachment = lua_isnil(L, 3) ? std::string() : call.string(3);
    // Exactly two arguments are required, so index 3 is the real second argument; a nil there
    // reaches setAttachment as an empty string.
    lua_pushboolean(L, call.self<spine::SkeletonAnimation>()->setAttachment(call.string(2), attachment));
    return 1;
}

// One frame for the three setup-pose resets: zero arguments, the member named by Reset called on
// self, and self as the result; method only names the binding in errors.
template <void (spine::SkeletonAnimation::*Reset)()>
int resetPose(lua_State* L, const char* method) {
    GeneratedCall call(L, "sp.SkeletonRenderer", method, 0);
    (call.self<spine::SkeletonAnimation>()->*Reset)();
    return call.returnSelf();
}

int lua_engine_spine_SkeletonRenderer_setToSetupPose(lua_State* L) {
    return resetPose<&spine::SkeletonAnimation::setToSetupPose>(L, "setToSetupPose");
}
int lua_engine_spine_SkeletonRenderer_setBonesToSetupPose(lua_State* L) {
    return resetPose<&spine::SkeletonAnimation::setBonesToSetupPose>(L, "setBonesToSetupPose");
}
int lua_engine_spine_SkeletonRenderer_setSlotsToSetupPose(lua_State* L) {
    return resetPose<&spine::SkeletonAnimation::setSlotsToSetupPose>(L, "setSlotsToSetupPose");
}

// The animation state.

int lua_engine_spine_SkeletonAnimation_setMix(lua_State* L) {
    GeneratedCall call(L, "sp.SkeletonAnimation", "setMix", 3);
    // The arguments are two strings, then a number narrowed to float by the reader.
    call.self<spine::SkeletonAnimation>()->setMix(call.string(2), call.string(3), call.number(4));
    return call.returnSelf();
}

int lua_engine_spine_SkeletonAnimation_setTimeScale(lua_State* L) {
    GeneratedCall call(L, "sp.SkeletonAnimation", "setTimeScale", 1);
    // The one number is narrowed to float before it reaches setTimeScale.
    call.self<spine::SkeletonAnimation>()->setTimeScale(call.number(2));
    return call.returnSelf();
}

int lua_engine_spine_SkeletonAnimation_getTimeScale(lua_State* L) {
    GeneratedCall call(L, "sp.SkeletonAnimation", "getTimeScale", 0);
    // Returns the scale itself, not self.
    lua_pushnumber(L, call.self<spine::SkeletonAnimation>()->getTimeScale());
    return 1;
}

int lua_engine_spine_SkeletonAnimation_clearTracks(lua_State* L) {
    GeneratedCall call(L, "sp.SkeletonAnimation", "clearTracks", 0);
    call.self<spine::SkeletonAnimation>()->clearTracks();
    return call.returnSelf();
}

int lua_engine_spine_SkeletonAnimation_clearTrack(lua_State* L) {
    // Zero or one argument, with track 0 as default: clearTrack() clears track 0 and clearTrack(2)
    // clears track 2.
    GeneratedCall call(L, "sp.SkeletonAnimation", "clearTrack", 0, 1);
    call.self<spine::SkeletonAnimation>()->clearTrack(call.argc() == 1 ? call.integer(2) : 0);
    return call.returnSelf();
}

// Registered under sp.SkeletonRenderer, whose entry below has no C++ type.
const luaL_Reg kRendererFunctions[] = {
    {"setBlendFunc", lua_engine_spine_SkeletonRenderer_setBlendFunc},
    {"getBlendFunc", lua_engine_spine_SkeletonRenderer_getBlendFunc},
    {"setSkin", lua_engine_spine_SkeletonRenderer_setSkin},
    {"setAttachment", lua_engine_spine_SkeletonRenderer_setAttachment},
    {"setToSetupPose", lua_engine_spine_SkeletonRenderer_setToSetupPose},
    {"setBonesToSetupPose", lua_engine_spine_SkeletonRenderer_setBonesToSetupPose},
    {"setSlotsToSetupPose", lua_engine_spine_SkeletonRenderer_setSlotsToSetupPose},
    {nullptr, nullptr},
};
const luaL_Reg kAnimationFunctions[] = {
    {"setMix", lua_engine_spine_SkeletonAnimation_setMix},
    {"setTimeScale", lua_engine_spine_SkeletonAnimation_setTimeScale},
    {"getTimeScale", lua_engine_spine_SkeletonAnimation_getTimeScale},
    {"clearTracks", lua_engine_spine_SkeletonAnimation_clearTracks},
    {"clearTrack", lua_engine_spine_SkeletonAnimation_clearTrack},
    {nullptr, nullptr},
};

}  // namespace

// Returns 0 for a null state; otherwise declares both classes in "sp" and returns 1.
int register_all_engine_spine(lua_State* L) {
    if (!L) return 0;
    // sp.SkeletonRenderer comes first, as the base that sp.SkeletonAnimation names; its typeid
    // field is nullptr.
    const engine::lua::ClassBinding classes[] = {
        {"SkeletonRenderer", "sp.SkeletonRenderer", "cc.Node", nullptr, kRendererFunctions},
        {"SkeletonAnimation", "sp.SkeletonAnimation", "sp.SkeletonRenderer", &typeid(spine::SkeletonAnimation),
         kAnimationFunctions},
    };
    engine::lua::registerClasses(L, "sp", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

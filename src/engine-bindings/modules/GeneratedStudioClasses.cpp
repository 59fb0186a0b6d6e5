// Stand-in for the engine's generated "ccs" classes and cc.CSLoader: making
// armatures from loaded data and playing their movements, the timeline
// action and its frames, and the timeline cache.
#include "engine/lua/ClassRegistrar.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/ActionTimelineCache.h"
#include "engine/studio/Armature.h"
#include "engine/studio/ArmatureDataManager.h"
#include "engine/studio/CSLoader.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"
#include "src/engine-bindings/modules/GeneratedMethodSupport.h"

using namespace modules;
using namespace binding;
using studio::timeline::ActionTimeline;

namespace {

// Armatures ----------------------------------------------------------------

int lua_engine_studio_Armature_create(lua_State* L) {
    // Called on the class table rather than an instance, so there is no self; argument 2 is the
    // first user argument.
    checkClassTable(L, "ccs.Armature", "lua_engine_studio_Armature_create");
    const int argc = lua_gettop(L) - 1;
    // More than one argument raises, reporting 1 as the expected count; zero arguments are
    // accepted.
    if (argc > 1) return raise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "ccs.Armature:create", argc, 1);
    studio::Armature* armature = nullptr;
    // Zero arguments call Armature::create(); one string calls create with that name.
    if (argc == 0) {
        armature = studio::Armature::create();
    } else {
        tolua_Error err;
        // The single argument must be a string; it is read with "" as tolua_tocppstring's default.
        if (!tolua_isstring(L, 2, 0, &err)) return raiseTypeError(L, "lua_engine_studio_Armature_create", &err);
        armature = studio::Armature::create(tolua_tocppstring(L, 2, ""));
    }
    // Pushed as ccs.Armature whatever create returned.
    pushObject(L, armature, "ccs.Armature");
    return 1;
}

int lua_engine_studio_Armature_getAnimation(lua_State* L) {
    GeneratedCall call(L, "ccs.Armature", "getAnimation", 0);
    // The animation is pushed as its own ccs.ArmatureAnimation value, whose methods are the play
    // and control bindings below.
    pushObject(L, call.self<studio::Armature>()->getAnimation(), "ccs.ArmatureAnimation");
    return 1;
}

int lua_engine_studio_Armature_getBone(lua_State* L) {
    GeneratedCall call(L, "ccs.Armature", "getBone", 1);
    // Looks the bone up by the one string argument and pushes it as ccs.Bone.
    pushObject(L, call.self<studio::Armature>()->getBone(call.string(2)), "ccs.Bone");
    return 1;
}

// play and playWithIndex take (movement, [durationTo, [loop]]); -1 for
// what is left out.
int optionalInteger(const GeneratedCall& call, int lo) { return call.argc() >= lo - 1 ? call.integer(lo) : -1; }

// optionalInteger reads argument lo only when argc reaches lo - 1: play("walk", 10) has argc 2, so
// index 3 gives 10 and index 4 gives -1.
int lua_engine_studio_ArmatureAnimation_play(lua_State* L) {
    // One to three arguments; the movement name is read first, then the two optional integers.
    GeneratedCall call(L, "ccs.ArmatureAnimation", "play", 1, 3);
    const std::string name = call.string(2);
    call.self<studio::ArmatureAnimation>()->play(name, optionalInteger(call, 3), optionalInteger(call, 4));
    return call.returnSelf();
}

int lua_engine_studio_ArmatureAnimation_playWithIndex(lua_State* L) {
    GeneratedCall call(L, "ccs.ArmatureAnimation", "playWithIndex", 1, 3);
    // Same shape as play, with an integer index in place of the name.
    const int index = call.integer(2);
    call.self<studio::ArmatureAnimation>()->playWithIndex(index, optionalInteger(call, 3), optionalInteger(call, 4));
    return call.returnSelf();
}

// One frame for pause, resume and stop: zero arguments, the member named by Control called on
// self, and self as the result.
template <void (studio::ArmatureAnimation::*Control)()>
int controlMovement(lua_State* L, const char* method) {
    GeneratedCall call(L, "ccs.ArmatureAnimation", method, 0);
    (call.self<studio::ArmatureAnimation>()->*Control)();
    return call.returnSelf();
}

int lua_engine_studio_ArmatureAnimation_pause(lua_State* L) {
    return controlMovement<&studio::ArmatureAnimation::pause>(L, "pause");
}
int lua_engine_studio_ArmatureAnimation_resume(lua_State* L) {
    return controlMovement<&studio::ArmatureAnimation::resume>(L, "resume");
}
int lua_engine_studio_ArmatureAnimation_stop(lua_State* L) {
    return controlMovement<&studio::ArmatureAnimation::stop>(L, "stop");
}

int lua_engine_studio_ArmatureAnimation_setSpeedScale(lua_State* L) {
    GeneratedCall call(L, "ccs.ArmatureAnimation", "setSpeedScale", 1);
    // The scale is narrowed to float by the reader.
    call.self<studio::ArmatureAnimation>()->setSpeedScale(call.number(2));
    return call.returnSelf();
}

int lua_engine_studio_ArmatureAnimation_getCurrentMovementID(lua_State* L) {
    GeneratedCall call(L, "ccs.ArmatureAnimation", "getCurrentMovementID", 0);
    // lua_pushstring copies the text, so nothing on the Lua side refers to the returned string
    // afterwards.
    lua_pushstring(L, call.self<studio::ArmatureAnimation>()->getCurrentMovementID().c_str());
    return 1;
}

int lua_engine_studio_ArmatureAnimation_getMovementCount(lua_State* L) {
    GeneratedCall call(L, "ccs.ArmatureAnimation", "getMovementCount", 0);
    // Counts and indices come back as plain Lua numbers.
    lua_pushnumber(L, call.self<studio::ArmatureAnimation>()->getMovementCount());
    return 1;
}

int lua_engine_studio_ArmatureAnimation_isPlaying(lua_State* L) {
    GeneratedCall call(L, "ccs.ArmatureAnimation", "isPlaying", 0);
    lua_pushboolean(L, call.self<studio::ArmatureAnimation>()->isPlaying());
    return 1;
}

int lua_engine_studio_ArmatureAnimation_getCurrentFrameIndex(lua_State* L) {
    GeneratedCall call(L, "ccs.ArmatureAnimation", "getCurrentFrameIndex", 0);
    lua_pushnumber(L, call.self<studio::ArmatureAnimation>()->getCurrentFrameIndex());
    return 1;
}

int lua_engine_studio_ArmatureDataManager_getInstance(lua_State* L) {
    // No self or argument test: any call form pushes the single instance under
    // ccs.ArmatureDataManager.
    tolua_pushusertype(L, studio::ArmatureDataManager::getInstance(), "ccs.ArmatureDataManager");
    return 1;
}

// addArmatureFileInfo (config) or (image, plist, config) → whether it loaded.
int lua_engine_studio_ArmatureDataManager_addArmatureFileInfo(lua_State* L) {
    // Checked by hand instead of through GeneratedCall, as the count must be 1 or 3 and a range of
    // 1 to 3 would also let 2 through.
    const char* binding = "lua_engine_studio_ArmatureDataManager_addArmatureFileInfo";
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ccs.ArmatureDataManager", 0, &err)) return raiseTypeError(L, binding, &err);
    auto* self = static_cast<studio::ArmatureDataManager*>(tolua_tousertype(L, 1, nullptr));
    // The type test passes nil: no manager, no call.
    if (!self) return raise(L, "invalid 'cobj' in function '%s'", binding);
    const int argc = lua_gettop(L) - 1;
    // Two arguments are rejected too; for every wrong count the message names 1 as expected.
    if (argc != 1 && argc != 3) {
        return raise(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                     "ccs.ArmatureDataManager:addArmatureFileInfo", argc, 1);
    }
    // Every argument is tested as a string before any is read: with argc 3 this checks indices 2,
    // 3 and 4.
    for (int lo = 2; lo <= argc + 1; ++lo) {
        if (!tolua_isstring(L, lo, 0, &err)) return raiseTypeError(L, binding, &err);
    }
    // One argument is the config file; three are image, plist and config, in that order.
    const bool loaded = argc == 1 ? self->addArmatureFileInfo(tolua_tocppstring(L, 2, ""))
                                  : self->addArmatureFileInfo(tolua_tocppstring(L, 2, ""), tolua_tocppstring(L, 3, ""),
                                                              tolua_tocppstring(L, 4, ""));
    lua_pushboolean(L, loaded);
    return 1;
}

int lua_engine_studio_ArmatureDataManager_removeArmatureFileInfo(lua_State* L) {
    const char* binding = "lua_engine_studio_ArmatureDataManager_removeArmatureFileInfo";
    tolua_Error err;
    // isnoobj at index 3 means exactly one string follows self, so a wrong count raises the type
    // error, not a count message.
    if (!tolua_isusertype(L, 1, "ccs.ArmatureDataManager", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    auto* self = static_cast<studio::ArmatureDataManager*>(tolua_tousertype(L, 1, nullptr));
    if (!self) return raise(L, "invalid 'cobj' in function '%s'", binding);
    self->removeArmatureFileInfo(tolua_tocppstring(L, 2, ""));
    // Returns no results.
    return 0;
}

// Timelines ----------------------------------------------------------------

// gotoFrameAndPlay (start[, loop]) or (start, end, loop) or (start, end, current, loop).
int lua_engine_studio_ActionTimeline_gotoFrameAndPlay(lua_State* L) {
    // One to four arguments after self; start is always read, then the count picks the form.
    GeneratedCall call(L, "ccs.ActionTimeline", "gotoFrameAndPlay", 1, 4);
    auto* self = call.self<ActionTimeline>();
    const int start = call.integer(2);
    // 1 is (start), 2 is (start, loop), 3 is (start, end, loop) and 4 is (start, end, current,
    // loop); gotoFrameAndPlay(0, 30, true) takes case 3.
    switch (call.argc()) {
        case 1: self->gotoFrameAndPlay(start); break;
        case 2: self->gotoFrameAndPlay(start, call.boolean(3)); break;
        case 3: self->gotoFrameAndPlay(start, call.integer(3), call.boolean(4)); break;
        // The constructor caps the count at 4, so default only ever sees four arguments.
        default: self->gotoFrameAndPlay(start, call.integer(3), call.integer(4), call.boolean(5)); break;
    }
    return call.returnSelf();
}

int lua_engine_studio_ActionTimeline_gotoFrameAndPause(lua_State* L) {
    GeneratedCall call(L, "ccs.ActionTimeline", "gotoFrameAndPause", 1);
    // Exactly one integer, the frame index passed to gotoFrameAndPause.
    call.self<ActionTimeline>()->gotoFrameAndPause(call.integer(2));
    return call.returnSelf();
}

int lua_engine_studio_ActionTimeline_play(lua_State* L) {
    GeneratedCall call(L, "ccs.ActionTimeline", "play", 2);
    // Exactly two arguments, a string and then a boolean; a number in the second place raises the
    // type error.
    call.self<ActionTimeline>()->play(call.string(2), call.boolean(3));
    return call.returnSelf();
}

int lua_engine_studio_ActionTimeline_pause(lua_State* L) {
    GeneratedCall call(L, "ccs.ActionTimeline", "pause", 0);
    call.self<ActionTimeline>()->pause();
    return call.returnSelf();
}

int lua_engine_studio_ActionTimeline_resume(lua_State* L) {
    GeneratedCall call(L, "ccs.ActionTimeline", "resume", 0);
    call.self<ActionTimeline>()->resume();
    return call.returnSelf();
}

int lua_engine_studio_ActionTimeline_isPlaying(lua_State* L) {
    GeneratedCall call(L, "ccs.ActionTimeline", "isPlaying", 0);
    lua_pushboolean(L, call.self<ActionTimeline>()->isPlaying());
    return 1;
}

int lua_engine_studio_ActionTimeline_setTimeSpeed(lua_State* L) {
    GeneratedCall call(L, "ccs.ActionTimeline", "setTimeSpeed", 1);
    call.self<ActionTimeline>()->setTimeSpeed(call.number(2));
    return call.returnSelf();
}

// One frame for the int getters that take no arguments; the value is pushed as a Lua number
// instead of self.
template <int (ActionTimeline::*Get)() const>
int timelineFrame(lua_State* L, const char* method) {
    GeneratedCall call(L, "ccs.ActionTimeline", method, 0);
    lua_pushnumber(L, (call.self<ActionTimeline>()->*Get)());
    return 1;
}

int lua_engine_studio_ActionTimeline_getCurrentFrame(lua_State* L) {
    return timelineFrame<&ActionTimeline::getCurrentFrame>(L, "getCurrentFrame");
}
int lua_engine_studio_ActionTimeline_getDuration(lua_State* L) {
    return timelineFrame<&ActionTimeline::getDuration>(L, "getDuration");
}

int lua_engine_studio_Frame_getFrameIndex(lua_State* L) {
    GeneratedCall call(L, "ccs.Frame", "getFrameIndex", 0);
    // Pushes the frame's index as a number.
    lua_pushnumber(L, call.self<studio::timeline::Frame>()->getFrameIndex());
    return 1;
}

int lua_engine_studio_EventFrame_getEvent(lua_State* L) {
    GeneratedCall call(L, "ccs.EventFrame", "getEvent", 0);
    // The event text is pushed as a copied Lua string.
    lua_pushstring(L, call.self<studio::timeline::EventFrame>()->getEvent().c_str());
    return 1;
}

int lua_engine_studio_ActionTimelineCache_createAction(lua_State* L) {
    const char* binding = "lua_engine_studio_ActionTimelineCache_createAction";
    tolua_Error err;
    // Self must be a ccs.ActionTimelineCache and exactly one string must follow; any mismatch, the
    // count included, raises the type error.
    if (!tolua_isusertype(L, 1, "ccs.ActionTimelineCache", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    auto* self = static_cast<studio::timeline::ActionTimelineCache*>(tolua_tousertype(L, 1, nullptr));
    // nil passes the usertype test, so a null self is caught here.
    if (!self) return raise(L, "invalid 'cobj' in function '%s'", binding);
    // The timeline created from the one string argument is pushed as ccs.ActionTimeline.
    pushObject(L, self->createAction(tolua_tocppstring(L, 2, "")), "ccs.ActionTimeline");
    return 1;
}

// Each table is the method set of one class in the registration below; the "create" entries are
// called on the class table.
const luaL_Reg kArmatureFunctions[] = {
    {"create", lua_engine_studio_Armature_create},
    {"getAnimation", lua_engine_studio_Armature_getAnimation},
    {"getBone", lua_engine_studio_Armature_getBone},
    {nullptr, nullptr},
};
const luaL_Reg kAnimationFunctions[] = {
    {"play", lua_engine_studio_ArmatureAnimation_play},
    {"playWithIndex", lua_engine_studio_ArmatureAnimation_playWithIndex},
    {"pause", lua_engine_studio_ArmatureAnimation_pause},
    {"resume", lua_engine_studio_ArmatureAnimation_resume},
    {"stop", lua_engine_studio_ArmatureAnimation_stop},
    {"setSpeedScale", lua_engine_studio_ArmatureAnimation_setSpeedScale},
    {"getCurrentMovementID", lua_engine_studio_ArmatureAnimation_getCurrentMovementID},
    {"getMovementCount", lua_engine_studio_ArmatureAnimation_getMovementCount},
    {"isPlaying", lua_engine_studio_ArmatureAnimation_isPlaying},
    {"getCurrentFrameIndex", lua_engine_studio_ArmatureAnimation_getCurrentFrameIndex},
    {nullptr, nullptr},
};
// Bone gets only the generated create.
const luaL_Reg kCreateFunctionsBone[] = {{"create", generatedCreate<studio::Bone>}, {nullptr, nullptr}};
const luaL_Reg kFrameFunctions[] = {
    {"create", generatedCreate<studio::timeline::Frame>},
    {"getFrameIndex", lua_engine_studio_Frame_getFrameIndex},
    {nullptr, nullptr},
};
const luaL_Reg kEventFrameFunctions[] = {
    {"create", generatedCreate<studio::timeline::EventFrame>},
    {"getEvent", lua_engine_studio_EventFrame_getEvent},
    {nullptr, nullptr},
};
// The timeline's create is generatedCreate, so its script type comes from scriptTypeNameOf; every
// other entry is defined above.
const luaL_Reg kTimelineFunctions[] = {
    {"create", generatedCreate<ActionTimeline>},
    {"gotoFrameAndPlay", lua_engine_studio_ActionTimeline_gotoFrameAndPlay},
    {"gotoFrameAndPause", lua_engine_studio_ActionTimeline_gotoFrameAndPause},
    {"play", lua_engine_studio_ActionTimeline_play},
    {"pause", lua_engine_studio_ActionTimeline_pause},
    {"resume", lua_engine_studio_ActionTimeline_resume},
    {"isPlaying", lua_engine_studio_ActionTimeline_isPlaying},
    {"setTimeSpeed", lua_engine_studio_ActionTimeline_setTimeSpeed},
    {"getCurrentFrame", lua_engine_studio_ActionTimeline_getCurrentFrame},
    {"getDuration", lua_engine_studio_ActionTimeline_getDuration},
    {nullptr, nullptr},
};
// getInstance sits in the same table as the instance methods, which still require a manager at
// index 1.
const luaL_Reg kDataManagerFunctions[] = {
    {"getInstance", lua_engine_studio_ArmatureDataManager_getInstance},
    {"addArmatureFileInfo", lua_engine_studio_ArmatureDataManager_addArmatureFileInfo},
    {"removeArmatureFileInfo", lua_engine_studio_ArmatureDataManager_removeArmatureFileInfo},
    {nullptr, nullptr},
};
const luaL_Reg kTimelineCacheFunctions[] = {
    {"createAction", lua_engine_studio_ActionTimelineCache_createAction},
    {nullptr, nullptr},
};
// Empty table for cc.CSLoader.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

// Returns 0 for a null state; otherwise declares eight classes in "ccs", then cc.CSLoader in "cc",
// and returns 1.
int register_all_engine_studio(lua_State* L) {
    if (!L) return 0;
    // Bases come before the classes naming them, so ccs.Frame precedes ccs.EventFrame;
    // ArmatureDataManager and ActionTimelineCache have an empty base field.
    const engine::lua::ClassBinding classes[] = {
        {"Bone", "ccs.Bone", "cc.Node", &typeid(studio::Bone), kCreateFunctionsBone},
        {"Armature", "ccs.Armature", "cc.Node", &typeid(studio::Armature), kArmatureFunctions},
        {"ArmatureAnimation", "ccs.ArmatureAnimation", "cc.Ref", &typeid(studio::ArmatureAnimation),
         kAnimationFunctions},
        {"ArmatureDataManager", "ccs.ArmatureDataManager", "", &typeid(studio::ArmatureDataManager),
         kDataManagerFunctions},
        {"Frame", "ccs.Frame", "cc.Ref", &typeid(studio::timeline::Frame), kFrameFunctions},
        {"EventFrame", "ccs.EventFrame", "ccs.Frame", &typeid(studio::timeline::EventFrame), kEventFrameFunctions},
        {"ActionTimeline", "ccs.ActionTimeline", "cc.Action", &typeid(ActionTimeline), kTimelineFunctions},
        {"ActionTimelineCache", "ccs.ActionTimelineCache", "", &typeid(studio::timeline::ActionTimelineCache),
         kTimelineCacheFunctions},
    };
    engine::lua::registerClasses(L, "ccs", classes, sizeof(classes) / sizeof(classes[0]));
    // A second call, as CSLoader belongs to "cc" rather than "ccs"; its base is empty.
    const engine::lua::ClassBinding loader[] = {
        {"CSLoader", "cc.CSLoader", "", &typeid(engine::CSLoader), kNoFunctions},
    };
    // The count 1 is written out and must match the one entry in loader.
    engine::lua::registerClasses(L, "cc", loader, 1);
    return 1;
}

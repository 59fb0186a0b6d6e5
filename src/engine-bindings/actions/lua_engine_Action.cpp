// Script classes of the actions: the bases ("cc.Action", "cc.FiniteTimeAction",
// "cc.ActionInterval", "cc.ActionInstant"), "cc.Speed", "cc.Follow", the
// composites (sequences, spawns, repeats, reversed time, targeted actions),
// the delay, the instants, the moves and resizes, and the actions that hand
// on a number ("cc.ActionFloat", "cc.ActionTween"). The constructors that
// take handlers or lists ("cc.CallFunc", "cc.Sequence", "cc.Spawn" create)
// are added by the hand-written bindings.
#include "src/engine-bindings/actions/ActionBindings.h"

#include "engine/actions/ActionFollow.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransforms.h"
#include "engine/actions/ActionTween.h"
#include "src/script-runtime/binding/Bind.h"
#include "engine/scene/Node.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Repeat counts arrive as numbers: below one there is nothing to repeat.
Repeat* createRepeat(FiniteTimeAction* action, double times) {
    // Counts below 1, including 0 and negatives, become 0. For example, 0.9 gives 0 and 3.0 gives
    // 3. Everything else goes through toIntegral.
    return Repeat::create(action, times < 1.0 ? 0u : toIntegral<unsigned int>(times));
}
// The no-argument form of cc.RemoveSelf:create, which passes true. The other form takes the flag
// from the script.
RemoveSelf* createRemoveSelf() { return RemoveSelf::create(true); }
// Lets the create forms below take x and y as two numbers instead of one point.
Vec2 xy(float x, float y) { return Vec2(x, y); }
// cc.MoveBy:create(duration, x, y), offered next to the engine's (duration, point) form. MoveTo
// and Place follow the same pattern.
MoveBy* createMoveByXY(float duration, float x, float y) { return MoveBy::create(duration, xy(x, y)); }
MoveTo* createMoveToXY(float duration, float x, float y) { return MoveTo::create(duration, xy(x, y)); }
Place* createPlaceXY(float x, float y) { return Place::create(xy(x, y)); }
// Follow: the node alone, or with the world rectangle; with an offset.
Follow* followNode(Node* node) { return Follow::create(node); }
// The forms with a Rect take it as the last argument, after the node and, for the offset forms,
// after x and y.
Follow* followNodeInside(Node* node, const Rect& rect) { return Follow::create(node, rect); }
Follow* followWithOffset(Node* node, float x, float y) { return Follow::createWithOffset(node, x, y); }
Follow* followWithOffsetInside(Node* node, float x, float y, const Rect& rect) {
    return Follow::createWithOffset(node, x, y, rect);
}

// Methods on cc.Action. Each row further down that names cc.Action, directly or through a base,
// inherits them. Each entry wraps one engine member.
const luaL_Reg kActionFunctions[] = {
    {"clone", bind<&Action::clone>},
    {"reverse", bind<&Action::reverse>},
    {"isDone", bind<&Action::isDone>},
    {"startWithTarget", bind<&Action::startWithTarget>},
    {"stop", bind<&Action::stop>},
    {"step", bind<&Action::step>},
    {"update", bind<&Action::update>},
    {"getTarget", bind<&Action::getTarget>},
    {"setTarget", bind<&Action::setTarget>},
    {"getOriginalTarget", bind<&Action::getOriginalTarget>},
    {"setOriginalTarget", bind<&Action::setOriginalTarget>},
    {"getTag", bind<&Action::getTag>},
    {"setTag", bind<&Action::setTag>},
    {"getFlags", bind<&Action::getFlags>},
    {"setFlags", bind<&Action::setFlags>},
    {nullptr, nullptr},
};

// Duration methods for cc.FiniteTimeAction, which both the interval and the instant actions have
// as a base.
const luaL_Reg kFiniteTimeActionFunctions[] = {
    {"getDuration", bind<&FiniteTimeAction::getDuration>},
    {"setDuration", bind<&FiniteTimeAction::setDuration>},
    {nullptr, nullptr},
};

// Methods shared by every class registered on cc.ActionInterval.
const luaL_Reg kActionIntervalFunctions[] = {
    {"getElapsed", bind<&ActionInterval::getElapsed>},
    {"initWithDuration", bind<&ActionInterval::initWithDuration>},
    {"setAmplitudeRate", bind<&ActionInterval::setAmplitudeRate>},
    {"getAmplitudeRate", bind<&ActionInterval::getAmplitudeRate>},
    {nullptr, nullptr},
};

// Its create is exposed on the class; the other entries are instance methods for reading and
// replacing the speed and the inner action.
const luaL_Reg kSpeedFunctions[] = {
    {"create", bindClass<&Speed::create>},
    {"getSpeed", bind<&Speed::getSpeed>},
    {"setSpeed", bind<&Speed::setSpeed>},
    {"getInnerAction", bind<&Speed::getInnerAction>},
    {"setInnerAction", bind<&Speed::setInnerAction>},
    {nullptr, nullptr},
};

const luaL_Reg kDelayTimeFunctions[] = {{"create", bindClass<&DelayTime::create>}, {nullptr, nullptr}};

// Only the two-action form is here. create from a list or from several actions is added by the
// hand-written table.
const luaL_Reg kSequenceFunctions[] = {
    {"createWithTwoActions", bindClass<&Sequence::createWithTwoActions>},
    {nullptr, nullptr},
};

const luaL_Reg kSpawnFunctions[] = {
    {"createWithTwoActions", bindClass<&Spawn::createWithTwoActions>},
    {nullptr, nullptr},
};

// create goes through createRepeat, so the repeat count can arrive as any Lua number.
const luaL_Reg kRepeatFunctions[] = {
    {"create", bindClass<&createRepeat>},
    {"getInnerAction", bind<&Repeat::getInnerAction>},
    {nullptr, nullptr},
};

const luaL_Reg kRepeatForeverFunctions[] = {
    {"create", bindClass<&RepeatForever::create>},
    {"getInnerAction", bind<&RepeatForever::getInnerAction>},
    {nullptr, nullptr},
};

const luaL_Reg kReverseTimeFunctions[] = {{"create", bindClass<&ReverseTime::create>}, {nullptr, nullptr}};

const luaL_Reg kTargetedActionFunctions[] = {
    {"create", bindClass<&TargetedAction::create>},
    {"getForcedTarget", bind<&TargetedAction::getForcedTarget>},
    {nullptr, nullptr},
};

// Two forms of create: the engine's own signature and the one taking x and y separately.
const luaL_Reg kMoveByFunctions[] = {
    {"create", classForms<OnClass<&MoveBy::create>, OnClass<&createMoveByXY>>},
    {nullptr, nullptr},
};

const luaL_Reg kMoveToFunctions[] = {
    {"create", classForms<OnClass<&MoveTo::create>, OnClass<&createMoveToXY>>},
    {nullptr, nullptr},
};

const luaL_Reg kJumpByFunctions[] = {{"create", bindClass<&JumpBy::create>}, {nullptr, nullptr}};
const luaL_Reg kJumpToFunctions[] = {{"create", bindClass<&JumpTo::create>}, {nullptr, nullptr}};

const luaL_Reg kShowFunctions[] = {{"create", bindClass<&Show::create>}, {nullptr, nullptr}};
const luaL_Reg kHideFunctions[] = {{"create", bindClass<&Hide::create>}, {nullptr, nullptr}};
const luaL_Reg kToggleVisibilityFunctions[] = {{"create", bindClass<&ToggleVisibility::create>}, {nullptr, nullptr}};
// Two forms of create: the no-argument wrapper first, then the engine's own create.
const luaL_Reg kRemoveSelfFunctions[] = {
    {"create", classForms<OnClass<&createRemoveSelf>, OnClass<&RemoveSelf::create>>},
    {nullptr, nullptr},
};
const luaL_Reg kPlaceFunctions[] = {
    {"create", classForms<OnClass<&Place::create>, OnClass<&createPlaceXY>>},
    {nullptr, nullptr},
};

// create and createWithOffset each have a form without the world rectangle and one with it.
const luaL_Reg kFollowFunctions[] = {
    {"create", classForms<OnClass<&followNode>, OnClass<&followNodeInside>>},
    {"createWithOffset", classForms<OnClass<&followWithOffset>, OnClass<&followWithOffsetInside>>},
    {"isBoundarySet", bind<&Follow::isBoundarySet>},
    {"setBoundarySet", bind<&Follow::setBoundarySet>},
    {nullptr, nullptr},
};

const luaL_Reg kResizeToFunctions[] = {{"create", bindClass<&ResizeTo::create>}, {nullptr, nullptr}};
const luaL_Reg kResizeByFunctions[] = {{"create", bindClass<&ResizeBy::create>}, {nullptr, nullptr}};

// An empty table for rows that add no functions of their own, such as cc.ActionInstant and
// cc.CallFunc.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_engine_action_classes(lua_State* L) {
    if (!L) return 0;
    // Bases before subclasses. The call-function action of scripts is a
    // CallFuncN underneath.
    const ClassBinding classes[] = {
        {"Action", "cc.Action", "cc.Ref", &typeid(Action), kActionFunctions},
        {"FiniteTimeAction", "cc.FiniteTimeAction", "cc.Action", &typeid(FiniteTimeAction),
         kFiniteTimeActionFunctions},
        {"Speed", "cc.Speed", "cc.Action", &typeid(Speed), kSpeedFunctions},
        {"ActionInterval", "cc.ActionInterval", "cc.FiniteTimeAction", &typeid(ActionInterval),
         kActionIntervalFunctions},
        {"ActionInstant", "cc.ActionInstant", "cc.FiniteTimeAction", &typeid(ActionInstant), kNoFunctions},
        {"CallFunc", "cc.CallFunc", "cc.ActionInstant", &typeid(CallFuncN), kNoFunctions},
        {"Show", "cc.Show", "cc.ActionInstant", &typeid(Show), kShowFunctions},
        {"Hide", "cc.Hide", "cc.ActionInstant", &typeid(Hide), kHideFunctions},
        {"ToggleVisibility", "cc.ToggleVisibility", "cc.ActionInstant", &typeid(ToggleVisibility),
         kToggleVisibilityFunctions},
        {"RemoveSelf", "cc.RemoveSelf", "cc.ActionInstant", &typeid(RemoveSelf), kRemoveSelfFunctions},
        {"Place", "cc.Place", "cc.ActionInstant", &typeid(Place), kPlaceFunctions},
        {"DelayTime", "cc.DelayTime", "cc.ActionInterval", &typeid(DelayTime), kDelayTimeFunctions},
        {"Sequence", "cc.Sequence", "cc.ActionInterval", &typeid(Sequence), kSequenceFunctions},
        {"Spawn", "cc.Spawn", "cc.ActionInterval", &typeid(Spawn), kSpawnFunctions},
        {"Repeat", "cc.Repeat", "cc.ActionInterval", &typeid(Repeat), kRepeatFunctions},
        {"RepeatForever", "cc.RepeatForever", "cc.ActionInterval", &typeid(RepeatForever), kRepeatForeverFunctions},
        {"ReverseTime", "cc.ReverseTime", "cc.ActionInterval", &typeid(ReverseTime), kReverseTimeFunctions},
        {"TargetedAction", "cc.TargetedAction", "cc.ActionInterval", &typeid(TargetedAction),
         kTargetedActionFunctions},
        {"MoveBy", "cc.MoveBy", "cc.ActionInterval", &typeid(MoveBy), kMoveByFunctions},
        {"MoveTo", "cc.MoveTo", "cc.MoveBy", &typeid(MoveTo), kMoveToFunctions},
        {"JumpBy", "cc.JumpBy", "cc.ActionInterval", &typeid(JumpBy), kJumpByFunctions},
        {"JumpTo", "cc.JumpTo", "cc.JumpBy", &typeid(JumpTo), kJumpToFunctions},
        {"Follow", "cc.Follow", "cc.Action", &typeid(Follow), kFollowFunctions},
        {"ResizeTo", "cc.ResizeTo", "cc.ActionInterval", &typeid(ResizeTo), kResizeToFunctions},
        {"ResizeBy", "cc.ResizeBy", "cc.ActionInterval", &typeid(ResizeBy), kResizeByFunctions},
        {"ActionFloat", "cc.ActionFloat", "cc.ActionInterval", &typeid(ActionFloat), actionFloatFunctions()},
        {"ActionTween", "cc.ActionTween", "cc.ActionInterval", &typeid(ActionTween), actionTweenFunctions()},
    };
    // Classes are registered into "cc" in array order, so each base appears before its subclasses.
    // For example, cc.MoveBy comes before cc.MoveTo, which names it as base. The count comes from
    // the array's size.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

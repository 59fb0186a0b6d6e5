// Script classes of "ccs": armatures made from loaded data, their bones and
// displays, the playing of their movements, the loaded data itself; the
// timeline action, its frames and its cache, the named UI actions of
// layouts; and cc.CSLoader. The movement and frame callbacks, the asynchronous loads and
// the loader's functions are hand-written and added by the animation-editor
// module after these rows.
#include "src/engine-bindings/studio/StudioBindings.h"
#include "src/engine-bindings/common/NoFunctions.h"

#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "engine/actions/ActionInstant.h"
#include "engine/studio/ActionManagerEx.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/ActionTimelineCache.h"
#include "engine/studio/Armature.h"
#include "engine/studio/ArmatureAnimation.h"
#include "engine/studio/ArmatureDataManager.h"
#include "engine/studio/ArmatureDataRefs.h"
#include "engine/studio/CSLoader.h"

using namespace engine::lua;
using engine::CallFuncN;
using engine::Node;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using studio::ActionManagerEx;
using studio::ActionObject;
using studio::AnimationDataRef;
using studio::Armature;
using studio::ArmatureAnimation;
using studio::ArmatureDataManager;
using studio::ArmatureDataRef;
using studio::Bone;
using studio::timeline::ActionTimeline;
using studio::timeline::ActionTimelineCache;
using studio::timeline::EventFrame;
using studio::timeline::Frame;

namespace {

// play and playWithIndex take (movement[, durationTo[, loop]]); what is left
// out is -1, the movement's own value.
void playMovement(ArmatureAnimation* self, const std::string& name) { self->play(name); }
// The two-argument form: durationTo comes from the script and loop is left to play's own default,
// so one wrapper per argument count lets forms offer play with one, two or three arguments.
void playMovementWithin(ArmatureAnimation* self, const std::string& name, int durationTo) {
    self->play(name, durationTo);
}
// The one-argument form of playWithIndex; durationTo and loop both fall to the method's defaults.
void playIndex(ArmatureAnimation* self, int index) { self->playWithIndex(index); }
// The two-argument form: index and durationTo are passed, loop is left out.
void playIndexWithin(ArmatureAnimation* self, int index, int durationTo) { self->playWithIndex(index, durationTo); }

// The display changes answer self; whether a display was added is the
// answer of addDisplay (a frame name, or a node without a parent).
void showDisplay(Bone* self, int index) { self->changeDisplayWithIndex(index); }
// The flag from the script reaches changeDisplayWithIndex unchanged; the shorter form above leaves
// it to the method's default.
void showDisplayForced(Bone* self, int index, bool force) { self->changeDisplayWithIndex(index, force); }
// Same pair of forms as the index version, but the display is chosen by its name.
void showNamedDisplay(Bone* self, const std::string& name) { self->changeDisplayWithName(name); }
void showNamedDisplayForced(Bone* self, const std::string& name, bool force) { self->changeDisplayWithName(name, force); }
// Both addDisplay forms take two arguments after self, so they differ only in the type of the
// first: a node here, a frame name in the next wrapper.
bool addNodeDisplay(Bone* self, Node* display, int index) { return self->addDisplay(display, index); }
bool addFrameDisplay(Bone* self, const std::string& frameName, int index) { return self->addDisplay(frameName, index); }

// The static_casts pick between Bone::create's overloads, the one with no arguments and the one
// taking a name, so classForms gets two distinct signatures to choose from.
const luaL_Reg kBoneFunctions[] = {
    {"create", classForms<OnClass<static_cast<Bone* (*)()>(&Bone::create)>,
                          OnClass<static_cast<Bone* (*)(const std::string&)>(&Bone::create)>>},
    {"changeDisplayWithIndex", forms<WithSelf<&showDisplay>, WithSelf<&showDisplayForced>>},
    {"changeDisplayWithName", forms<WithSelf<&showNamedDisplay>, WithSelf<&showNamedDisplayForced>>},
    {"addDisplay", forms<WithSelf<&addNodeDisplay>, WithSelf<&addFrameDisplay>>},
    {"removeDisplay", bind<&Bone::removeDisplay>},
    {"getDisplayRenderNode", bind<&Bone::getDisplayRenderNode>},
    {nullptr, nullptr},
};

// The armature's bone changes answer self (a refused change is logged).
void addBoneUnder(Armature* self, Bone* bone, const std::string& parentName) { self->addBone(bone, parentName); }
// changeBoneParent's own answer is not passed on; per the comment above, the script gets self
// back.
void moveBoneUnder(Armature* self, Bone* bone, const std::string& parentName) {
    self->changeBoneParent(bone, parentName);
}
// The armature's data is wrapped in an ArmatureDataRef, the type registered below as
// ccs.ArmatureData, so the script can call getName and getBoneData on it.
ArmatureDataRef* armatureDataOf(Armature* self) { return ArmatureDataRef::create(self->getArmatureData()); }

// addBone, changeBoneParent and getArmatureData go through the wrappers above; every other row
// binds the Armature method directly.
const luaL_Reg kArmatureFunctions[] = {
    {"create", classForms<OnClass<static_cast<Armature* (*)()>(&Armature::create)>,
                          OnClass<static_cast<Armature* (*)(const std::string&)>(&Armature::create)>>},
    {"getAnimation", bind<&Armature::getAnimation>},
    {"getBone", bind<&Armature::getBone>},
    {"setSpeedScale", bind<&Armature::setSpeedScale>},
    {"getBoneAtPoint", bind<&Armature::getBoneAtPoint>},
    {"addBone", bindSelf<&addBoneUnder>},
    {"removeBone", bind<&Armature::removeBone>},
    {"changeBoneParent", bindSelf<&moveBoneUnder>},
    {"getArmatureData", bindSelf<&armatureDataOf>},
    {"setBlendFunc", bind<&Armature::setBlendFunc>},
    {"getBlendFunc", bind<&Armature::getBlendFunc>},
    {nullptr, nullptr},
};

// playWithNames and playWithIndexes take (list[, durationTo[, loop]]); the
// list plays in a loop unless told otherwise.
void playNames(ArmatureAnimation* self, const std::vector<std::string>& names) { self->playWithNames(names); }
// Two-argument form of playWithNames; loop keeps the method's default, which per the comment above
// means the list loops.
void playNamesWithin(ArmatureAnimation* self, const std::vector<std::string>& names, int durationTo) {
    self->playWithNames(names, durationTo);
}
// Converts the script's list entry by entry with asInt, keeping the order: a table {0, 2} becomes
// [0, 2], and an empty table gives an empty list.
std::vector<int> indexesOf(const ValueVector& values) {
    std::vector<int> indexes;
    for (const Value& value : values) indexes.push_back(value.asInt());
    return indexes;
}
// The one-argument form: the list is converted before playWithIndexes runs, and durationTo and
// loop keep their defaults.
void playIndexes(ArmatureAnimation* self, const ValueVector& indexes) { self->playWithIndexes(indexesOf(indexes)); }
void playIndexesWithin(ArmatureAnimation* self, const ValueVector& indexes, int durationTo) {
    self->playWithIndexes(indexesOf(indexes), durationTo);
}
// Unlike play and playWithNames, the three-argument form is a wrapper too, because the list still
// has to pass through indexesOf.
void playIndexesLooping(ArmatureAnimation* self, const ValueVector& indexes, int durationTo, bool loop) {
    self->playWithIndexes(indexesOf(indexes), durationTo, loop);
}

// play, playWithIndex and playWithNames each list three forms, the last being the full member
// method; playWithIndexes uses three wrappers instead.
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
    {"getSpeedScale", bind<&ArmatureAnimation::getSpeedScale>},
    {"isComplete", bind<&ArmatureAnimation::isComplete>},
    {"gotoAndPlay", bind<&ArmatureAnimation::gotoAndPlay>},
    {"gotoAndPause", bind<&ArmatureAnimation::gotoAndPause>},
    {"playWithNames", forms<WithSelf<&playNames>, WithSelf<&playNamesWithin>, Member<&ArmatureAnimation::playWithNames>>},
    {"playWithIndexes", forms<WithSelf<&playIndexes>, WithSelf<&playIndexesWithin>, WithSelf<&playIndexesLooping>>},
    {nullptr, nullptr},
};

// The loaded data by name: objects that keep it, or nil.
ArmatureDataRef* armatureDataNamed(ArmatureDataManager* self, const std::string& name) {
    // The manager's lookup result goes straight to ArmatureDataRef::create; an unknown name is the
    // nil case named above.
    return ArmatureDataRef::create(self->getArmatureData(name));
}
// Same pattern for animation data, which the script then reads through ccs.AnimationData.
AnimationDataRef* animationDataNamed(ArmatureDataManager* self, const std::string& name) {
    return AnimationDataRef::create(self->getAnimationData(name));
}

// addArmatureFileInfo(config) or (image, plist, config): whether it loaded.
const luaL_Reg kDataManagerFunctions[] = {
    {"getInstance", bindClass<&ArmatureDataManager::getInstance>},
    {"addArmatureFileInfo",
     forms<Member<Method<ArmatureDataManager, bool, const std::string&>(&ArmatureDataManager::addArmatureFileInfo)>,
           Member<Method<ArmatureDataManager, bool, const std::string&, const std::string&, const std::string&>(
               &ArmatureDataManager::addArmatureFileInfo)>>},
    {"removeArmatureFileInfo", bindNoResult<&ArmatureDataManager::removeArmatureFileInfo>},
    {"getArmatureData", bindSelf<&armatureDataNamed>},
    {"getAnimationData", bindSelf<&animationDataNamed>},
    {nullptr, nullptr},
};

// A bone's data as a table {name, parent, x, y, skewX, skewY, scaleX,
// scaleY, zOrder, displays = {names}}; nil for a bone the data lacks.
Value boneDataNamed(ArmatureDataRef* self, const std::string& name) {
    // getBoneData answers a pointer into the loaded data; the table below copies its fields, so
    // the script never holds that pointer.
    const studio::BoneData* bone = self->getBoneData(name);
    // An empty Value is what reaches the script as nil.
    if (!bone) return Value();
    ValueMap table;
    table["name"] = Value(bone->name);
    table["parent"] = Value(bone->parent);
    // The position, skew and scale come from the bone's transform.
    table["x"] = Value(bone->transform.x);
    table["y"] = Value(bone->transform.y);
    table["skewX"] = Value(bone->transform.skewX);
    table["skewY"] = Value(bone->transform.skewY);
    table["scaleX"] = Value(bone->transform.scaleX);
    table["scaleY"] = Value(bone->transform.scaleY);
    table["zOrder"] = Value(bone->zOrder);
    // Only each display's name is kept, in the bone's order: a bone with displays "a" and "b"
    // gives displays = {"a", "b"}, and a bone with none gives an empty list.
    ValueVector displays;
    for (const studio::DisplayData& display : bone->displays) displays.push_back(Value(display.name));
    table["displays"] = Value(displays);
    return Value(table);
}

// A movement as a table {name, duration, durationTo, loop, scale}; nil for
// one the data lacks.
Value movementNamed(AnimationDataRef* self, const std::string& name) {
    // The movement is looked up by name in the wrapped animation data and copied field by field
    // into a table.
    const studio::MovementData* movement = self->getMovement(name);
    // A name the data lacks answers an empty Value, the nil case.
    if (!movement) return Value();
    ValueMap table;
    table["name"] = Value(movement->name);
    table["duration"] = Value(movement->duration);
    table["durationTo"] = Value(movement->durationTo);
    table["loop"] = Value(movement->loop);
    table["scale"] = Value(movement->scale);
    return Value(table);
}

// ccs.ArmatureData offers only the name and the per-bone tables built by boneDataNamed.
const luaL_Reg kArmatureDataFunctions[] = {
    {"getName", bind<&ArmatureDataRef::getName>},
    {"getBoneData", bindSelf<&boneDataNamed>},
    {nullptr, nullptr},
};

// getMovementNames and getMovementCount come straight from the wrapper; getMovement builds its
// table through movementNamed.
const luaL_Reg kAnimationDataFunctions[] = {
    {"getName", bind<&AnimationDataRef::getName>},
    {"getMovementCount", bind<&AnimationDataRef::getMovementCount>},
    {"getMovementNames", bind<&AnimationDataRef::getMovementNames>},
    {"getMovement", bindSelf<&movementNamed>},
    {nullptr, nullptr},
};

// play() or play(callFunc); playActionByName(file, name[, callFunc]).
void playAction(ActionObject* self) { self->play(); }
// The two-argument form, without a callFunc; the three-argument member form takes one.
ActionObject* playNamedAction(ActionManagerEx* self, const std::string& file, const std::string& name) {
    return self->playActionByName(file, name);
}

// play has two forms: the wrapper with no arguments, or the member method with its callFunc.
const luaL_Reg kActionObjectFunctions[] = {
    {"getName", bind<&ActionObject::getName>},
    {"setLoop", bind<&ActionObject::setLoop>},
    {"getLoop", bind<&ActionObject::getLoop>},
    {"play", forms<WithSelf<&playAction>, Member<&ActionObject::play>>},
    {"pause", bind<&ActionObject::pause>},
    {"stop", bind<&ActionObject::stop>},
    {"isPlaying", bind<&ActionObject::isPlaying>},
    {nullptr, nullptr},
};

// getActionByName and playActionByName both name an action by file and name; playActionByName
// answers the ActionObject it started.
const luaL_Reg kActionManagerFunctions[] = {
    {"getInstance", bindClass<&ActionManagerEx::getInstance>},
    {"getActionByName", bind<&ActionManagerEx::getActionByName>},
    {"playActionByName", forms<WithSelf<&playNamedAction>, Member<&ActionManagerEx::playActionByName>>},
    {"releaseActions", bind<&ActionManagerEx::releaseActions>},
    {nullptr, nullptr},
};

// A frame offers only creation and its index; ccs.EventFrame below adds the event.
const luaL_Reg kFrameFunctions[] = {
    {"create", bindClass<&Frame::create>},
    {"getFrameIndex", bind<&Frame::getFrameIndex>},
    {nullptr, nullptr},
};

// Registered with ccs.Frame as its parent, so the frame's functions are inherited from that class.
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

// The cache is registered with no parent class and with createAction as its only function.
const luaL_Reg kTimelineCacheFunctions[] = {
    {"createAction", bind<&ActionTimelineCache::createAction>},
    {nullptr, nullptr},
};

}  // namespace

// Without a Lua state nothing is registered and 0 is answered.
int register_all_engine_studio(lua_State* L) {
    if (!L) return 0;
    // Each row gives the short name, the full script name, the parent class ("" for none), the C++
    // type and the function table; the data manager, the timeline cache and the action manager
    // have no parent.
    const ClassBinding classes[] = {
        {"Bone", "ccs.Bone", "cc.Node", &typeid(Bone), kBoneFunctions},
        {"Armature", "ccs.Armature", "cc.Node", &typeid(Armature), kArmatureFunctions},
        {"ArmatureAnimation", "ccs.ArmatureAnimation", "cc.Ref", &typeid(ArmatureAnimation), kAnimationFunctions},
        {"ArmatureDataManager", "ccs.ArmatureDataManager", "", &typeid(ArmatureDataManager), kDataManagerFunctions},
        {"Frame", "ccs.Frame", "cc.Ref", &typeid(Frame), kFrameFunctions},
        {"EventFrame", "ccs.EventFrame", "ccs.Frame", &typeid(EventFrame), kEventFrameFunctions},
        {"ActionTimeline", "ccs.ActionTimeline", "cc.Action", &typeid(ActionTimeline), kTimelineFunctions},
        {"ActionTimelineCache", "ccs.ActionTimelineCache", "", &typeid(ActionTimelineCache), kTimelineCacheFunctions},
        {"ArmatureData", "ccs.ArmatureData", "cc.Ref", &typeid(ArmatureDataRef), kArmatureDataFunctions},
        {"AnimationData", "ccs.AnimationData", "cc.Ref", &typeid(AnimationDataRef), kAnimationDataFunctions},
        {"ActionObject", "ccs.ActionObject", "cc.Ref", &typeid(ActionObject), kActionObjectFunctions},
        {"ActionManagerEx", "ccs.ActionManagerEx", "", &typeid(ActionManagerEx), kActionManagerFunctions},
    };
    // The row count comes from the array's size, so adding a row needs no other change here.
    registerClasses(L, "ccs", classes, sizeof(classes) / sizeof(classes[0]));
    // CSLoader goes into "cc" rather than "ccs", and its table is engineNoFunctions; the
    // animation-editor module adds its functions afterwards.
    const ClassBinding loader[] = {
        {"CSLoader", "cc.CSLoader", "", &typeid(engine::CSLoader), engineNoFunctions()},
    };
    // The count 1 matches the single row of loader.
    registerClasses(L, "cc", loader, 1);
    return 1;
}

// Script classes "cc.Node", "cc.Scene" and "cc.Layer".
#include "src/engine-bindings/node/NodeBindings.h"

#include <map>
#include <string>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ScriptCallbacks.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Forms with a default argument, and small computations of the script API.
void removeChildAndCleanup(Node* self, Node* child) { self->removeChild(child, true); }
// The one-argument remove forms pass true as the second argument. The member forms in the same
// rows let the script choose that value.
void removeChildByTagAndCleanup(Node* self, int tag) { self->removeChildByTag(tag, true); }
void removeChildByNameAndCleanup(Node* self, const std::string& name) { self->removeChildByName(name, true); }
// Removes by the component's name and returns that result. A null component returns false without
// calling removeComponent.
bool removeComponentObject(Node* self, Component* component) {
    return component && self->removeComponent(component->getName());
}
// The one-argument setCameraMask passes true as the second argument. The two-argument member form
// takes it from the script.
void setCameraMaskOfTree(Node* self, unsigned short mask) { self->setCameraMask(mask, true); }
// Builds a Size from two numbers, for the setContentSize(width, height) form; setAnchorPointXY
// below does the same with a Vec2.
void setContentSizeWH(Node* self, float width, float height) { self->setContentSize(Size(width, height)); }
void setAnchorPointXY(Node* self, float x, float y) { self->setAnchorPoint(Vec2(x, y)); }
// Stops one action per pass until getActionByTag finds none. For example, three actions tagged 5
// take three passes. The loop ends only because each stopActionByTag removes the action that was
// found.
void stopActionsByTag(Node* self, int tag) {
    while (self->getActionByTag(tag)) self->stopActionByTag(tag);
}
// True when the node has at least one child, so an empty node gives false.
bool hasChildren(Node* self) { return self->getChildrenCount() > 0; }
// Asks the node's own scheduler whether a callback under this key is scheduled, with the node as
// the target.
bool isScheduled(Node* self, const std::string& key) { return self->getScheduler()->isScheduled(key, self); }
// For example, a node with tag 7 is described as "<Node | Tag = 7>".
std::string describeNode(Node* self) { return "<Node | Tag = " + std::to_string(self->getTag()) + ">"; }
// True when the node's camera mask shares at least one bit with the visiting camera's mask. For
// example, masks 0b0101 and 0b0100 share a bit, while 0b0001 and 0b0100 do not.
bool isVisitableByVisitingCamera(Node* self) { return (self->getCameraMask() & Camera::getVisitingCameraMask()) != 0; }

// The 2D part of a transform (what an affine transform can hold).
AffineTransform affineOf(const Mat4& m) { return AffineTransform{m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
// The affine getters take six of the sixteen matrix elements through affineOf, so any z component
// of the transform is dropped.
AffineTransform nodeToParentAffine(Node* self) { return affineOf(self->getNodeToParentTransform()); }
AffineTransform nodeToWorldAffine(Node* self) { return affineOf(self->getNodeToWorldTransform()); }
AffineTransform worldToNodeAffine(Node* self) { return affineOf(self->getWorldToNodeTransform()); }
// Computes the inverse of the node-to-parent matrix anew on every call; no inverse is stored.
Mat4 parentToNode(Node* self) { return self->getNodeToParentTransform().getInversed(); }
AffineTransform parentToNodeAffine(Node* self) { return affineOf(parentToNode(self)); }

// Script functions a node keeps under a key (its timers, its phase
// functions): each key keeps the kind under which its handler is recorded
// for the node, so that a new function for the key, or its removal, lets
// the old handler go. A destroyed node's handlers go with it (the handler
// manager releases them).
std::map<std::pair<unsigned int, std::string>, int>& keyedKinds() {
    // A function-local static, built on first use. The key pairs the node's _ID with the key
    // string, and the value is the kind returned by addCustomObjectHandler for that handler.
    static std::map<std::pair<unsigned int, std::string>, int> kinds;
    return kinds;
}

// Does nothing when the node has no entry for the key. Otherwise it removes the handler of the
// recorded kind and erases the entry, so a later lookup of the same key finds nothing.
void forgetKeyedHandler(Node* node, const std::string& key) {
    auto it = keyedKinds().find({node->_ID, key});
    if (it == keyedKinds().end()) return;
    removeObjectHandlerOfKind(node, it->second);
    keyedKinds().erase(it);
}

// Forgets any handler already kept under the key before keeping the new function. This way,
// replacing a key releases the old handler rather than leaving two. It returns the new handler's
// id for the caller's closure.
int keepKeyedHandler(lua_State* L, int index, Node* node, const std::string& key) {
    forgetKeyedHandler(node, key);
    int handler = keepFunction(L, index);
    keyedKinds()[{node->_ID, key}] = addCustomObjectHandler(node, handler);
    return handler;
}

// The timers' keys are the scripts' own; the phase functions' keys cannot
// be one of them.
const char* const kPhaseKeys[] = {"\x01onEnter", "\x01onExit", "\x01onEnterTransitionDidFinish",
                                  "\x01onExitTransitionDidStart"};
using PhaseSetter = void (Node::*)(const std::function<void()>&);
// Both arrays are indexed by the same Phase template argument, 0 to 3. Entry i of kPhaseSetters
// must match entry i of kPhaseKeys, so reordering one means reordering the other.
const PhaseSetter kPhaseSetters[] = {&Node::setOnEnterCallback, &Node::setOnExitCallback,
                                     &Node::setOnEnterTransitionDidFinishCallback,
                                     &Node::setOnExitTransitionDidStartCallback};

// setOn...Callback(function): the function is called (without arguments) at
// that phase of the node; nil removes it.
template <int Phase>
int lua_engine_Node_setPhaseCallback(lua_State* L) {
    // Index 1 is the node itself, so argc counts only the script's arguments.
    auto* self = static_cast<Node*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    // Accepts nil or a function at index 2; any other value raises an argument error.
    if (!lua_isnil(L, 2) && !isFunctionArgument(L, 2, &err)) return raiseArgumentError(L, &err);
    // Left empty when nil is passed, so the setter receives an empty function and the phase
    // callback is cleared.
    std::function<void()> callback;
    if (lua_isnil(L, 2)) {
        forgetKeyedHandler(self, kPhaseKeys[Phase]);
    } else {
        int handler = keepKeyedHandler(L, 2, self, kPhaseKeys[Phase]);
        // The closure captures only the handler id, not the Lua function. It calls the handler
        // with no arguments.
        callback = [handler] { callHandler(handler, 0, nullptr); };
    }
    (self->*kPhaseSetters[Phase])(callback);
    // Trims the stack to the node alone, so the node is the single value returned.
    lua_settop(L, 1);
    return 1;
}

// schedule(handler, interval [, key]): calls handler(dt) every `interval`
// seconds (0: every frame) while the node runs; the key defaults to
// "schedule" so that a second call replaces the first.
int lua_engine_Node_schedule(lua_State* L) {
    // Accepts two or three script arguments, counted after the node at index 1.
    auto* self = static_cast<Node*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc < 2 || argc > 3) return raiseArgumentCount(L, argc, 2);
    tolua_Error err;
    if (!isFunctionArgument(L, 2, &err)) return raiseArgumentError(L, &err);
    // Index 3 must be a number, and it is narrowed to a float interval on the next lines.
    if (!tolua_isnumber(L, 3, 0, &err)) return raiseArgumentError(L, &err);
    if (argc == 3 && !tolua_isstring(L, 4, 0, &err)) return raiseArgumentError(L, &err);
    float interval = static_cast<float>(lua_tonumber(L, 3));
    // A nil key is no key.
    std::string key = argc == 3 && !lua_isnil(L, 4) ? lua_tostring(L, 4) : "schedule";
    // Keeping the handler under the key releases any handler from an earlier call with the same
    // key. For example, schedule(f, 0) followed by schedule(g, 0.5), both without a key, share the
    // key "schedule": f's handler is let go, and g is then called every 0.5 seconds.
    int handler = keepKeyedHandler(L, 2, self, key);
    // The closure passes the frame's dt to the handler as its single number argument.
    self->schedule([handler](float dt) { callHandlerWithNumber(handler, dt); }, interval, key);
    lua_settop(L, 1);
    return 1;
}

// unschedule([key]): the timer of that key ("schedule" by default).
int lua_engine_Node_unschedule(lua_State* L) {
    // Takes at most one argument after the node. With none, or with nil, the key is "schedule".
    auto* self = static_cast<Node*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc > 1) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    if (argc == 1 && !tolua_isstring(L, 2, 0, &err)) return raiseArgumentError(L, &err);
    std::string key = argc == 1 && !lua_isnil(L, 2) ? lua_tostring(L, 2) : "schedule";
    // Stops the engine timer and then releases the handler kept for the same key. An unknown key
    // leaves the kept handlers untouched.
    self->unschedule(key);
    forgetKeyedHandler(self, key);
    lua_settop(L, 1);
    return 1;
}

// setGLProgram(program) / setGLProgramState(state): a node always draws
// with a program, so nil is refused, and so is an object the engine has
// destroyed (a program made in an earlier frame and never retained): read
// as null, either would leave the node drawing as before without a word.
template <class T, void (Node::*Set)(T*)>
int setShaderObject(lua_State* L) {
    auto* self = static_cast<Node*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    // There is no failed type test to fill the error in this case, so its index, array flag and
    // expected type are set by hand before raising.
    if (lua_isnil(L, 2)) {
        err.index = 2;
        err.array = 0;
        err.type = argumentTypeOf<T>();
        return raiseArgumentError(L, &err);
    }
    T* object = nullptr;
    // The test fills err on a wrong type, and get fills object. A value that passes the test but
    // reads as null is caught separately on the next line.
    if (!Arg<T*>::test(L, 2, &err) || !Arg<T*>::get(L, 2, &object)) return raiseArgumentError(L, &err);
    if (!object) return raiseArgumentObjectGone(L, 2);
    (self->*Set)(object);
    lua_settop(L, 1);
    return 1;
}

// Overloaded members are named through Method or ConstMethod with their exact parameter lists,
// because a plain &Node::addChild could not pick an overload. Some script names, such as setZOrder
// and pauseSchedulerAndActions, bind the same member as another row. Each table ends with a null
// row.
const luaL_Reg kNodeFunctions[] = {
    {"create", bindClass<&Node::create>},
    // Children.
    {"addChild", forms<Member<Method<Node, void, Node*>(&Node::addChild)>,
                       Member<Method<Node, void, Node*, int>(&Node::addChild)>,
                       Member<Method<Node, void, Node*, int, int>(&Node::addChild)>,
                       Member<Method<Node, void, Node*, int, const std::string&>(&Node::addChild)>>},
    {"removeChild", forms<WithSelf<&removeChildAndCleanup>, Member<&Node::removeChild>>},
    {"removeChildByTag", forms<WithSelf<&removeChildByTagAndCleanup>, Member<&Node::removeChildByTag>>},
    {"removeChildByName", forms<WithSelf<&removeChildByNameAndCleanup>, Member<&Node::removeChildByName>>},
    {"removeFromParent", bind<&Node::removeFromParent>},
    {"removeFromParentAndCleanup", bind<&Node::removeFromParentAndCleanup>},
    {"removeAllChildren", bind<&Node::removeAllChildren>},
    {"removeAllChildrenWithCleanup", bind<&Node::removeAllChildrenWithCleanup>},
    {"reorderChild", bind<&Node::reorderChild>},
    {"getChildren", bind<&Node::getChildren>},
    {"getChildrenCount", bind<&Node::getChildrenCount>},
    {"getParent", bind<&Node::getParent>},
    {"getChildByTag", bind<&Node::getChildByTag>},
    {"getChildByName", bind<&Node::getChildByName>},
    {"hasChildren", bindSelf<&hasChildren>},
    {"sortAllChildren", bind<&Node::sortAllChildren>},
    {"getScene", bind<&Node::getScene>},
    // Identity and order.
    {"setTag", bind<&Node::setTag>},
    {"getTag", bind<&Node::getTag>},
    {"setName", bind<&Node::setName>},
    {"getName", bind<&Node::getName>},
    {"setUserObject", bind<&Node::setUserObject>},
    {"getUserObject", bind<&Node::getUserObject>},
    {"setLocalZOrder", bind<&Node::setLocalZOrder>},
    {"getLocalZOrder", bind<&Node::getLocalZOrder>},
    {"setGlobalZOrder", bind<&Node::setGlobalZOrder>},
    {"getGlobalZOrder", bind<&Node::getGlobalZOrder>},
    // The earlier names of the local z order.
    {"setZOrder", bind<&Node::setLocalZOrder>},
    {"getZOrder", bind<&Node::getLocalZOrder>},
    {"setOrderOfArrival", bind<&Node::setOrderOfArrival>},
    {"getOrderOfArrival", bind<&Node::getOrderOfArrival>},
    {"getDescription", bindSelf<&describeNode>},
    // Geometry.
    {"setPosition", forms<Member<Method<Node, void, float, float>(&Node::setPosition)>,
                          Member<Method<Node, void, const Vec2&>(&Node::setPosition)>>},
    {"getPosition", bind<ConstMethod<Node, const Vec2&>(&Node::getPosition)>},
    {"setPositionX", bind<&Node::setPositionX>},
    {"setPositionY", bind<&Node::setPositionY>},
    {"getPositionX", bind<&Node::getPositionX>},
    {"getPositionY", bind<&Node::getPositionY>},
    {"setPositionZ", bind<&Node::setPositionZ>},
    {"getPositionZ", bind<&Node::getPositionZ>},
    {"setPosition3D", bind<&Node::setPosition3D>},
    {"getPosition3D", bind<&Node::getPosition3D>},
    {"setNormalizedPosition", bind<&Node::setNormalizedPosition>},
    {"getNormalizedPosition", bind<&Node::getNormalizedPosition>},
    {"setScale", forms<Member<Method<Node, void, float>(&Node::setScale)>,
                       Member<Method<Node, void, float, float>(&Node::setScale)>>},
    {"getScale", bind<&Node::getScale>},
    {"setScaleX", bind<&Node::setScaleX>},
    {"setScaleY", bind<&Node::setScaleY>},
    {"setScaleZ", bind<&Node::setScaleZ>},
    {"getScaleX", bind<&Node::getScaleX>},
    {"getScaleY", bind<&Node::getScaleY>},
    {"getScaleZ", bind<&Node::getScaleZ>},
    {"setRotation", bind<&Node::setRotation>},
    {"getRotation", bind<&Node::getRotation>},
    {"setRotationSkewX", bind<&Node::setRotationSkewX>},
    {"setRotationSkewY", bind<&Node::setRotationSkewY>},
    {"getRotationSkewX", bind<&Node::getRotationSkewX>},
    {"getRotationSkewY", bind<&Node::getRotationSkewY>},
    {"setSkewX", bind<&Node::setSkewX>},
    {"setSkewY", bind<&Node::setSkewY>},
    {"getSkewX", bind<&Node::getSkewX>},
    {"getSkewY", bind<&Node::getSkewY>},
    {"getBoundingBox", bind<&Node::getBoundingBox>},
    // Opacity, colour and cameras.
    {"setOpacity", bind<&Node::setOpacity>},
    {"getOpacity", bind<&Node::getOpacity>},
    {"getDisplayedOpacity", bind<&Node::getDisplayedOpacity>},
    {"updateDisplayedOpacity", bind<&Node::updateDisplayedOpacity>},
    {"setCascadeOpacityEnabled", bind<&Node::setCascadeOpacityEnabled>},
    {"isCascadeOpacityEnabled", bind<&Node::isCascadeOpacityEnabled>},
    {"setColor", bind<&Node::setColor>},
    {"getColor", bind<&Node::getColor>},
    {"getDisplayedColor", bind<&Node::getDisplayedColor>},
    {"updateDisplayedColor", bind<&Node::updateDisplayedColor>},
    {"setCascadeColorEnabled", bind<&Node::setCascadeColorEnabled>},
    {"isCascadeColorEnabled", bind<&Node::isCascadeColorEnabled>},
    {"setOpacityModifyRGB", bind<&Node::setOpacityModifyRGB>},
    {"isOpacityModifyRGB", bind<&Node::isOpacityModifyRGB>},
    {"setCameraMask", forms<WithSelf<&setCameraMaskOfTree>, Member<&Node::setCameraMask>>},
    {"getCameraMask", bind<&Node::getCameraMask>},
    {"setContentSize", forms<Member<&Node::setContentSize>, WithSelf<&setContentSizeWH>>},
    {"getContentSize", bind<&Node::getContentSize>},
    {"setAnchorPoint", forms<Member<&Node::setAnchorPoint>, WithSelf<&setAnchorPointXY>>},
    {"getAnchorPoint", bind<&Node::getAnchorPoint>},
    {"getAnchorPointInPoints", bind<&Node::getAnchorPointInPoints>},
    {"ignoreAnchorPointForPosition", bind<&Node::ignoreAnchorPointForPosition>},
    {"setIgnoreAnchorPointForPosition", bind<&Node::ignoreAnchorPointForPosition>},
    {"isIgnoreAnchorPointForPosition", bind<&Node::isIgnoreAnchorPointForPosition>},
    {"setVisible", bind<&Node::setVisible>},
    {"isVisible", bind<&Node::isVisible>},
    // Spaces.
    {"convertToWorldSpace", bind<&Node::convertToWorldSpace>},
    {"convertToNodeSpace", bind<&Node::convertToNodeSpace>},
    {"convertToWorldSpaceAR", bind<&Node::convertToWorldSpaceAR>},
    {"convertToNodeSpaceAR", bind<&Node::convertToNodeSpaceAR>},
    {"convertTouchToNodeSpace", bind<&Node::convertTouchToNodeSpace>},
    {"convertTouchToNodeSpaceAR", bind<&Node::convertTouchToNodeSpaceAR>},
    {"getNodeToParentTransform", bind<&Node::getNodeToParentTransform>},
    {"getNodeToWorldTransform", bind<&Node::getNodeToWorldTransform>},
    {"getWorldToNodeTransform", bind<&Node::getWorldToNodeTransform>},
    {"getParentToNodeTransform", bindSelf<&parentToNode>},
    {"getNodeToParentAffineTransform", bindSelf<&nodeToParentAffine>},
    {"getParentToNodeAffineTransform", bindSelf<&parentToNodeAffine>},
    {"getNodeToWorldAffineTransform", bindSelf<&nodeToWorldAffine>},
    {"getWorldToNodeAffineTransform", bindSelf<&worldToNodeAffine>},
    {"getAdditionalTransform", bind<&Node::getAdditionalTransform>},
    // Life in the scene.
    {"isRunning", bind<&Node::isRunning>},
    {"cleanup", bind<&Node::cleanup>},
    {"onEnter", bind<&Node::onEnter>},
    {"onExit", bind<&Node::onExit>},
    {"onEnterTransitionDidFinish", bind<&Node::onEnterTransitionDidFinish>},
    {"onExitTransitionDidStart", bind<&Node::onExitTransitionDidStart>},
    {"setOnEnterCallback", lua_engine_Node_setPhaseCallback<0>},
    {"setOnExitCallback", lua_engine_Node_setPhaseCallback<1>},
    {"setOnEnterTransitionDidFinishCallback", lua_engine_Node_setPhaseCallback<2>},
    {"setOnExitTransitionDidStartCallback", lua_engine_Node_setPhaseCallback<3>},
    {"isVisitableByVisitingCamera", bindSelf<&isVisitableByVisitingCamera>},
    // Draws the node and its children now, into the render texture that began last.
    {"visit", bind<Method<Node, void>(&Node::visit)>},
    {"pause", bind<&Node::pause>},
    {"resume", bind<&Node::resume>},
    // The earlier names of pause and resume.
    {"pauseSchedulerAndActions", bind<&Node::pause>},
    {"resumeSchedulerAndActions", bind<&Node::resume>},
    // Actions.
    {"runAction", bind<&Node::runAction>},
    {"stopAllActions", bind<&Node::stopAllActions>},
    {"stopAction", bind<&Node::stopAction>},
    {"stopActionByTag", bind<&Node::stopActionByTag>},
    {"stopAllActionsByTag", bindSelf<&stopActionsByTag>},
    {"getActionByTag", bind<&Node::getActionByTag>},
    {"getNumberOfRunningActions", bind<&Node::getNumberOfRunningActions>},
    {"getNumberOfRunningActionsByTag", bind<&Node::getNumberOfRunningActionsByTag>},
    // Scheduling.
    {"scheduleUpdate", bind<&Node::scheduleUpdate>},
    {"unscheduleUpdate", bind<&Node::unscheduleUpdate>},
    {"schedule", lua_engine_Node_schedule},
    {"unschedule", lua_engine_Node_unschedule},
    {"unscheduleAllCallbacks", bind<&Node::unscheduleAllCallbacks>},
    {"isScheduled", bindSelf<&isScheduled>},
    // Components.
    {"addComponent", bind<&Node::addComponent>},
    {"removeComponent", forms<Member<&Node::removeComponent>, WithSelf<&removeComponentObject>>},
    {"getComponent", bind<&Node::getComponent>},
    // Engine services.
    {"getEventDispatcher", bind<&Node::getEventDispatcher>},
    {"getScheduler", bind<&Node::getScheduler>},
    {"getActionManager", bind<&Node::getActionManager>},
    {"setGLProgram", setShaderObject<GLProgram, &Node::setGLProgram>},
    {"getGLProgram", bind<&Node::getGLProgram>},
    {"setGLProgramState", setShaderObject<GLProgramState, &Node::setGLProgramState>},
    {"getGLProgramState", bind<&Node::getGLProgramState>},
    {nullptr, nullptr},
};

// Rows for cc.Component, exposed through engineComponentFunctions below.
const luaL_Reg kComponentFunctions[] = {
    {"create", bindClass<&Component::create>},
    {"setName", bind<&Component::setName>},
    {"getName", bind<&Component::getName>},
    {"setEnabled", bind<&Component::setEnabled>},
    {"isEnabled", bind<&Component::isEnabled>},
    {"getOwner", bind<&Component::getOwner>},
    {nullptr, nullptr},
};

// Rows for cc.Scene: creation, with or without a size, and access to its cameras.
const luaL_Reg kSceneFunctions[] = {
    {"create", bindClass<&Scene::create>},
    {"createWithSize", bindClass<&Scene::createWithSize>},
    {"getDefaultCamera", bind<&Scene::getDefaultCamera>},
    {"getCameras", bind<&Scene::getCameras>},
    {nullptr, nullptr},
};

// Only create is bound here.
const luaL_Reg kLayerFunctions[] = {
    {"create", bindClass<&Layer::create>},
    {nullptr, nullptr},
};

}  // namespace

// These return the namespace-local tables. The arrays have static storage, so the pointers remain
// valid for the whole program.
const luaL_Reg* engineNodeFunctions() { return kNodeFunctions; }
const luaL_Reg* engineSceneFunctions() { return kSceneFunctions; }
const luaL_Reg* engineLayerFunctions() { return kLayerFunctions; }
const luaL_Reg* engineComponentFunctions() { return kComponentFunctions; }

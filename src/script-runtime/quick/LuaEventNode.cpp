/*
 * Turns engine touches into Lua calls for one node's touch state. Every capture and target method
 * the touch manager calls ends in dispatchSingleTouchEvent or dispatchMultiTouchEvent. Those build
 * an event table (name, mode, phase, then either x/y/prevX/prevY or a points table keyed by touch
 * id) and pass it to callScriptDispatcher. That helper empties the shared Lua stack, then pushes
 * the dispatcher function, the node's userdata, the phase number and the table, and reduces the
 * call's result to 0 or 1. Registration goes through LuaTouchEventManager, and the ancestor lookup
 * goes through LuaNodeManager.
 */
#include "src/script-runtime/quick/LuaEventNode.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "src/script-runtime/LuaBoxedValue.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/quick/LuaNodeManager.h"
#include "src/script-runtime/quick/LuaTouchEventManager.h"

namespace engine {

namespace {

// Indexed by the kind enum (kBegan 0 up to kRemoved 5), so this order must match that enum; both
// dispatch methods range-check kind before indexing.
const char* const kKindNames[] = {"began", "moved", "ended", "cancelled", "added", "removed"};

// Only kCapturePhase reads as "capturing"; any other value, including an invalid one, reads as
// "targeting".
const char* phaseName(int phase) { return phase == LuaEventNode::kCapturePhase ? "capturing" : "targeting"; }

// Points in view coordinates turned into the GL coordinates scripts use.
Vec2 glPoint(const Vec2& viewPoint) { return Director::getInstance()->convertToGL(viewPoint); }

// Both the current and the previous point are written, so a script can derive the step of a move:
// prevX 100 and x 110 is 10 points to the right.
void putLocation(LuaBoxedValueDict& table, Touch* touch) {
    Vec2 location = glPoint(touch->getLocationInView());
    Vec2 previous = glPoint(touch->getPreviousLocationInView());
    table["x"] = LuaBoxedValue::floatValue(location.x);
    table["y"] = LuaBoxedValue::floatValue(location.y);
    table["prevX"] = LuaBoxedValue::floatValue(previous.x);
    table["prevY"] = LuaBoxedValue::floatValue(previous.y);
}

// Leaves the dispatcher function and the node's userdata on the Lua stack
// (true), or an empty stack when the node has no userdata (false). The
// function slot may hold a non-function: the call reports that.
bool pushDispatcherAndNode(lua_State* L, Node* node) {
    // Pushes the metatable registered under "cc.Node", or nil when there is none.
    luaL_getmetatable(L, "cc.Node");
    if (!lua_istable(L, -1)) {
        // No "cc.Node" class: no node can have been handed to scripts.
        lua_settop(L, 0);
        return false;
    }
    // A function the scripts stored on the class: read through its lookup.
    lua_pushstring(L, "EventDispatcher");
    lua_gettable(L, -2);  // class, function
    lua_pushstring(L, "tolua_ubox");
    // The class's own tolua_ubox table is read without metamethods; when the class has none, the
    // registry's table of that name is used instead.
    lua_rawget(L, -3);  // class, function, ubox
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (!lua_istable(L, -1)) {
        lua_settop(L, 0);
        return false;
    }
    // The ubox table maps the node's raw pointer, as light userdata, to the userdata scripts
    // already hold; nil means scripts never received this node, so nothing is called.
    lua_pushlightuserdata(L, node);
    lua_rawget(L, -2);  // class, function, ubox, userdata
    if (lua_isnil(L, -1)) {
        lua_settop(L, 0);
        return false;
    }
    // Drops the ubox table and then the class table, leaving the function at -2 and the userdata
    // at -1, ready for the two further arguments.
    lua_remove(L, -2);  // class, function, userdata
    lua_remove(L, -3);  // function, userdata
    return true;
}

// One call of the script dispatcher with `event`; 1 when it answered true.
int callScriptDispatcher(Node* node, int phase, const LuaBoxedValueDict& event) {
    // Nodes with a _luaID below 1 get no call and count as unanswered (0).
    if (!node || node->_luaID < 1) return 0;
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    // The stack is emptied before and after the call: the failure paths of pushDispatcherAndNode
    // reset it with lua_settop(0), and results must not pile up from one event to the next.
    stack->clean();
    if (!pushDispatcherAndNode(L, node)) return 0;
    lua_pushinteger(L, phase);
    stack->pushLuaBoxedValueDict(event);
    // Three arguments sit above the function: userdata, phase (2 or 3) and the event table. Only
    // an executeFunction result of exactly 1 gives 1; anything else gives 0.
    int result = stack->executeFunction(3) == 1 ? 1 : 0;
    stack->clean();
    return result;
}

}  // namespace

// The new object is put in the autorelease pool, so it lives past this frame only if someone
// retains it, as LuaNodeManager does by pushing it into its Vector.
LuaEventNode* LuaEventNode::create(Node* node) {
    auto* state = new LuaEventNode(node);
    state->autorelease();
    return state;
}

// Starts at the parent and asks the manager without creating, so ancestors without a state are
// skipped. For scene → layer (state) → sprite → button (state), the button's parent event node is
// the layer's state.
LuaEventNode* LuaEventNode::getParentEventNode() {
    if (!_node) return nullptr;
    LuaNodeManager* manager = LuaNodeManager::getInstance();
    for (Node* ancestor = _node->getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (LuaEventNode* state = manager->getLuaNodeByNode(ancestor, false)) return state;
    }
    return nullptr;
}

// Every link up to the root is checked because a node under an invisible parent is hidden even
// when its own flag is set.
bool LuaEventNode::isVisible() const {
    if (!_node) return false;
    for (const Node* n = _node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool LuaEventNode::isRunning() const { return _node && _node->isRunning(); }

// When getInstance returns null (its init failed), nothing is registered.
void LuaEventNode::registerWithTouchDispatcher() {
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstance()) manager->addTouchableNode(this);
}

void LuaEventNode::unregisterWithTouchDispatcher() {
    // A manager exists while any node is registered; none to leave otherwise.
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstanceIfCreated()) {
        manager->removeTouchableNode(this);
    }
}

// The script's answer becomes the result. In one-by-one mode the manager stops the capture walk at
// the first false, so false from a capture began keeps the touch from reaching the target.
bool LuaEventNode::captureTouchBegan(Touch* touch, LuaEventNode*) {
    return dispatchSingleTouchEvent(kBegan, touch, kCapturePhase) != 0;
}
bool LuaEventNode::captureTouchMoved(Touch* touch, LuaEventNode*) {
    return dispatchSingleTouchEvent(kMoved, touch, kCapturePhase) != 0;
}
// The results of ended and cancelled are discarded; the manager does not read them.
void LuaEventNode::captureTouchEnded(Touch* touch, LuaEventNode*) {
    dispatchSingleTouchEvent(kEnded, touch, kCapturePhase);
}
void LuaEventNode::captureTouchCancelled(Touch* touch, LuaEventNode*) {
    dispatchSingleTouchEvent(kCancelled, touch, kCapturePhase);
}
void LuaEventNode::captureTouchesBegan(const std::vector<Touch*>& touches, LuaEventNode*) {
    dispatchMultiTouchEvent(kBegan, touches, kCapturePhase);
}
void LuaEventNode::captureTouchesMoved(const std::vector<Touch*>& touches, LuaEventNode*) {
    dispatchMultiTouchEvent(kMoved, touches, kCapturePhase);
}
void LuaEventNode::captureTouchesEnded(const std::vector<Touch*>& touches, LuaEventNode*) {
    dispatchMultiTouchEvent(kEnded, touches, kCapturePhase);
}
void LuaEventNode::captureTouchesCancelled(const std::vector<Touch*>& touches, LuaEventNode*) {
    dispatchMultiTouchEvent(kCancelled, touches, kCapturePhase);
}
void LuaEventNode::captureTouchesAdded(const std::vector<Touch*>& touches, LuaEventNode*) {
    dispatchMultiTouchEvent(kAdded, touches, kCapturePhase);
}
void LuaEventNode::captureTouchesRemoved(const std::vector<Touch*>& touches, LuaEventNode*) {
    dispatchMultiTouchEvent(kRemoved, touches, kCapturePhase);
}

// A detached state reports false even with the flag still set, so the manager's
// removeDisabledNodes sweep drops states whose node is gone.
bool LuaEventNode::isTouchEnabled() const { return _node && _touchEnabled; }

// Only a change registers or unregisters, so enabling twice adds nothing twice; addTouchableNode
// also ignores duplicates.
void LuaEventNode::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

// The no-change check comes before validation, so setting the current mode never logs.
void LuaEventNode::setTouchMode(int mode) {
    if (mode == _touchMode) return;
    if (mode != kAllAtOnce && mode != kOneByOne) {
        log("LuaEventNode::setTouchMode() - invalid touch mode %d (0 all at once, 1 one by one)", mode);
        return;
    }
    _touchMode = mode;
    // A touchable node goes through a full unregister and register so the manager takes it again;
    // a node that is not touchable just keeps the new mode.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// The script's answer is not read; reaching the target phase means the capture walk already let
// the touch through.
bool LuaEventNode::targetTouchBegan(Touch* touch, Event*) {
    dispatchSingleTouchEvent(kBegan, touch, kTargetPhase);
    return true;
}
void LuaEventNode::targetTouchMoved(Touch* touch, Event*) { dispatchSingleTouchEvent(kMoved, touch, kTargetPhase); }
void LuaEventNode::targetTouchEnded(Touch* touch, Event*) { dispatchSingleTouchEvent(kEnded, touch, kTargetPhase); }
void LuaEventNode::targetTouchCancelled(Touch* touch, Event*) {
    dispatchSingleTouchEvent(kCancelled, touch, kTargetPhase);
}
void LuaEventNode::targetTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    dispatchMultiTouchEvent(kBegan, touches, kTargetPhase);
}
void LuaEventNode::targetTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    dispatchMultiTouchEvent(kMoved, touches, kTargetPhase);
}
void LuaEventNode::targetTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    dispatchMultiTouchEvent(kEnded, touches, kTargetPhase);
}
void LuaEventNode::targetTouchesCancelled(const std::vector<Touch*>& touches, Event*) {
    dispatchMultiTouchEvent(kCancelled, touches, kTargetPhase);
}
void LuaEventNode::targetTouchesAdded(const std::vector<Touch*>& touches, Event*) {
    dispatchMultiTouchEvent(kAdded, touches, kTargetPhase);
}
void LuaEventNode::targetTouchesRemoved(const std::vector<Touch*>& touches, Event*) {
    dispatchMultiTouchEvent(kRemoved, touches, kTargetPhase);
}

// Each touch is keyed by its decimal id: id 3 becomes points["3"] = {id = "3", x, y, prevX,
// prevY}, and two touches with one id leave only the last. Added and removed pass the range check
// here because only this form carries them.
int LuaEventNode::dispatchMultiTouchEvent(int kind, const std::vector<Touch*>& touches, int phase) {
    if (kind < kBegan || kind > kRemoved) return 0;
    if (!_node || _node->_luaID < 1) return 0;
    LuaBoxedValueDict points;
    // 16 bytes hold any int in decimal: at most 11 characters with sign, plus the terminator.
    char id[16];
    for (Touch* touch : touches) {
        // Null touches are skipped; an empty or all-null list still makes a call, with an empty
        // points table.
        if (!touch) continue;
        std::snprintf(id, sizeof(id), "%d", touch->getId());
        LuaBoxedValueDict point;
        point["id"] = LuaBoxedValue::stringValue(id);
        putLocation(point, touch);
        points[id] = LuaBoxedValue::dictValue(point);
    }
    LuaBoxedValueDict event;
    event["name"] = LuaBoxedValue::stringValue(kKindNames[kind]);
    event["mode"] = LuaBoxedValue::intValue(kAllAtOnce);
    event["phase"] = LuaBoxedValue::stringValue(phaseName(phase));
    event["points"] = LuaBoxedValue::dictValue(points);
    return callScriptDispatcher(_node, phase, event);
}

int LuaEventNode::dispatchSingleTouchEvent(int kind, Touch* touch, int phase) {
    // Single-touch events end at kCancelled; added and removed exist only for all-at-once targets.
    if (kind < kBegan || kind > kCancelled) {
        assertScriptCompatible("INVALID touch event");
        return 0;
    }
    if (!_node || _node->_luaID < 1 || !touch) return 0;
    LuaBoxedValueDict event;
    event["name"] = LuaBoxedValue::stringValue(kKindNames[kind]);
    event["mode"] = LuaBoxedValue::intValue(kOneByOne);
    event["phase"] = LuaBoxedValue::stringValue(phaseName(phase));
    putLocation(event, touch);
    return callScriptDispatcher(_node, phase, event);
}

// The pointer moves to _detachedNode so that the touch manager can still find this state's map
// entries through getRegisteredNode. A second call changes nothing, since _node is already null.
void LuaEventNode::detachNode() {
    if (!_node) return;
    _detachedNode = _node;
    _node = nullptr;
}

}  // namespace engine

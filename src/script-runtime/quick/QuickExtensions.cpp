// cc.LuaLoadChunksFromZIP and the touch methods of cc.Node: the script face of
// the touch layer. A node's touch state is made by the first setter that
// needs it and dropped by removeTouchEvent; readers never make one.
#include "src/script-runtime/quick/QuickExtensions.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/CascadeBoundingBox.h"
#include "engine/scene/Node.h"
#include "src/script-runtime/CallingConvention.h"
#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/quick/LuaEventNode.h"
#include "src/script-runtime/quick/LuaNodeManager.h"
#include "src/script-runtime/tolua_fix.h"

using engine::LuaEventNode;
using engine::LuaNodeManager;
using engine::Node;

namespace {

// Which single extra argument checkNodeCall expects after self; None allows self alone.
enum class Extra { None, Boolean, Number };

// Checks self (a "cc.Node"), the one argument of `extra`'s kind and that
// nothing follows; raises the method's error and returns null on failure.
Node* checkNodeCall(lua_State* L, const char* method, Extra extra) {
    tolua_Error err;
    // Slot 1 is self, so an extra argument is checked at slot 2 and the no-more-arguments test
    // runs at the next free slot: with Boolean, setTouchEnabled(node, true, 1) fails at slot 3.
    int next = 2;
    bool ok = tolua_isusertype(L, 1, "cc.Node", 0, &err);
    if (ok && extra == Extra::Boolean) ok = tolua_isboolean(L, next++, 0, &err);
    if (ok && extra == Extra::Number) ok = tolua_isnumber(L, next++, 0, &err);
    if (ok) ok = tolua_isnoobj(L, next, &err);
    if (!ok) binding::raiseTypeError(L, method, &err);
    auto* self = static_cast<Node*>(tolua_tousertype(L, 1, nullptr));
    // A "cc.Node" userdata whose native pointer has been cleared passes the type test but yields
    // null here, so it is reported as gone.
    if (!self) binding::raiseGone(L, method, binding::Gone::SelfBare);
    return self;
}

// With create false this only looks the state up and may return null; with true a missing state is
// made.
LuaEventNode* touchState(Node* node, bool create) {
    return LuaNodeManager::getInstance()->getLuaNodeByNode(node, create);
}

int isTouchEnabled(lua_State* L) {
    Node* self = checkNodeCall(L, "isTouchEnabled", Extra::None);
    LuaEventNode* state = touchState(self, false);
    // A node that never had a state reads as not enabled.
    lua_pushboolean(L, state && state->isTouchEnabled());
    return 1;
}

int setTouchEnabled(lua_State* L) {
    Node* self = checkNodeCall(L, "setTouchEnabled", Extra::Boolean);
    bool enabled = lua_toboolean(L, 2) != 0;
    // Disabling never makes a state: setTouchEnabled(false) on a node without one does nothing,
    // while enabling creates it first.
    if (LuaEventNode* state = touchState(self, enabled)) state->setTouchEnabled(enabled);
    return 0;
}

int isTouchSwallowEnabled(lua_State* L) {
    Node* self = checkNodeCall(L, "isTouchSwallowEnabled", Extra::None);
    LuaEventNode* state = touchState(self, false);
    lua_pushboolean(L, state && state->isTouchSwallowEnabled());
    return 1;
}

int setTouchSwallowEnabled(lua_State* L) {
    Node* self = checkNodeCall(L, "setTouchSwallowEnabled", Extra::Boolean);
    // The setter always makes the state, even when it turns swallowing off.
    touchState(self, true)->setTouchSwallowEnabled(lua_toboolean(L, 2) != 0);
    return 0;
}

int isTouchCaptureEnabled(lua_State* L) {
    Node* self = checkNodeCall(L, "isTouchCaptureEnabled", Extra::None);
    LuaEventNode* state = touchState(self, false);
    lua_pushboolean(L, state && state->isTouchCaptureEnabled());
    return 1;
}

int setTouchCaptureEnabled(lua_State* L) {
    Node* self = checkNodeCall(L, "setTouchCaptureEnabled", Extra::Boolean);
    touchState(self, true)->setTouchCaptureEnabled(lua_toboolean(L, 2) != 0);
    return 0;
}

int getTouchMode(lua_State* L) {
    Node* self = checkNodeCall(L, "getTouchMode", Extra::None);
    LuaEventNode* state = touchState(self, false);
    // Without a state the node reports kOneByOne.
    lua_pushinteger(L, state ? state->getTouchMode() : LuaEventNode::kOneByOne);
    return 1;
}

int setTouchMode(lua_State* L) {
    Node* self = checkNodeCall(L, "setTouchMode", Extra::Number);
    // Truncated toward zero: 0.9 is all at once, 1.5 one by one.
    int mode = static_cast<int>(tolua_tonumber(L, 2, 0));
    touchState(self, true)->setTouchMode(mode);
    return 0;
}

int removeTouchEvent(lua_State* L) {
    Node* self = checkNodeCall(L, "removeTouchEvent", Extra::None);
    // Disables touches first, then detaches the node and hands the state to the manager for
    // removal; a node without a state returns with no effect.
    LuaEventNode* state = touchState(self, false);
    if (!state) return 0;
    state->setTouchEnabled(false);
    state->detachNode();
    LuaNodeManager::getInstance()->removeLuaNode(state);
    return 0;
}

int lua_engine_Node_getCascadeBoundingBox(lua_State* L) {
    const char* name = "lua_engine_Node_getCascadeBoundingBox";
    auto* self = binding::checkSelf<Node>(L, "cc.Node", name, binding::Gone::Cobj);
    // Any argument count other than zero is logged and that result returned instead of a rect.
    int argc = binding::argumentCount(L);
    if (argc != 0) return binding::logCount("getCascadeBoundingBox", argc, 0, binding::Count::Generated);
    rectToLua(L, engine::utils::getCascadeBoundingBox(self));
    return 1;
}

// The null entry ends the loop in addNodeTouchMethods.
const luaL_Reg kNodeTouchMethods[] = {
    {"isTouchEnabled", isTouchEnabled},
    {"setTouchEnabled", setTouchEnabled},
    {"isTouchSwallowEnabled", isTouchSwallowEnabled},
    {"setTouchSwallowEnabled", setTouchSwallowEnabled},
    {"isTouchCaptureEnabled", isTouchCaptureEnabled},
    {"setTouchCaptureEnabled", setTouchCaptureEnabled},
    {"getTouchMode", getTouchMode},
    {"setTouchMode", setTouchMode},
    {"removeTouchEvent", removeTouchEvent},
    {"getCascadeBoundingBox", lua_engine_Node_getCascadeBoundingBox},
    {nullptr, nullptr},
};

// Only a registered "cc.Node" class gets the methods.
void addNodeTouchMethods(lua_State* L) {
    lua_pushstring(L, "cc.Node");
    // The class table is read raw from the registry; when "cc.Node" is not registered this yields
    // nil and nothing is added.
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        for (const luaL_Reg* fn = kNodeTouchMethods; fn->name; ++fn) {
            lua_pushstring(L, fn->name);
            // Each function is wrapped as a class function of the table at -2 and stored raw under
            // its name, so no __newindex event runs.
            toluafix_push_class_function(L, fn->func, nullptr, fn->name, -2, 0);
            lua_rawset(L, -3);
        }
        // Called once after all entries are stored, with the class table still on top.
        toluafix_class_fields_added(L, -1);
    }
    // Pops the class table or the nil alike, leaving the stack as it was.
    lua_pop(L, 1);
}

}  // namespace

// A null state registers nothing; the saved top is restored after the module work so the touch
// methods start from the caller's stack.
int registerQuickExtensions(lua_State* L) {
    if (!L) return 0;
    int top = lua_gettop(L);
    toluafix_open(L);
    // The globals table is the root under which the "cc" module is opened.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_function(L, "LuaLoadChunksFromZIP", engine::LuaStack::luaLoadChunksFromZIP);
    tolua_endmodule(L);
    lua_settop(L, top);

    // Runs after the module registration and depends on "cc.Node" having been registered before
    // this call.
    addNodeTouchMethods(L);
    engine::log("Vired-Erara2r-u C++ support ready.");
    return 0;
}

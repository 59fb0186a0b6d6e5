// "cc.Node" additions: the life-cycle handler, per-frame script updates,
// the position and geometry setters that take loose numbers or several
// shapes, child enumeration with a Lua predicate, and the extra transforms.
#include "engine/scene/Node.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"

using engine::Node;
using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace binding;

namespace {

// Index 1 holds self, so the count leaves it out: node:setAnchorPoint(0.5, 0.5) has a stack top of
// 3 and a count of 2.
int argumentCount(lua_State* L) { return lua_gettop(L) - 1; }

/// Leaves only self and returns it: the setters' one result.
int returnSelf(lua_State* L) {
    // Cuts the stack back to index 1, dropping the arguments, so the setters give back their own
    // Lua self and calls can chain, as in node:setContentSize(w, h):setAnchorPoint(0.5, 0.5).
    lua_settop(L, 1);
    return 1;
}

// Takes one Lua function as the node's life-cycle handler, records its handler id with
// ScriptHandlerMgr under the Node kind keyed by this node, and returns nothing to Lua.
int tolua_engine_Node_registerScriptHandler(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_Node_registerScriptHandler";
    Node* self = checkSelf<Node>(L, "cc.Node", binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Node:registerScriptHandler", argc, 1, Count::Manual);
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err)) return raiseTypeError(L, binding, &err);
    // The function is kept only once the count and type checks have passed, so an argument that
    // fails them leaves nothing in the registry.
    int handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, ScriptHandlerKind::Node);
    return 0;
}

int tolua_engine_Node_unregisterScriptHandler(lua_State* L) {
    if (!L) return 0;
    Node* self = checkSelf<Node>(L, "cc.Node", "tolua_engine_Node_unregisterScriptHandler", Gone::Self);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.Node:unregisterScriptHandler", argc, 0, Count::Manual);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, ScriptHandlerKind::Node);
    return 0;
}

// Takes a function and a numeric priority. The function's handler id and the priority go to the
// node's own Lua update scheduling.
int tolua_Engine_Node_scheduleUpdateWithPriorityLua(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_Engine_Node_scheduleUpdateWithPriorityLua";
    Node* self = checkSelf<Node>(L, "cc.Node", binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 2) return raiseCount(L, "cc.Node:scheduleUpdateWithPriorityLua", argc, 2, Count::Manual);
    tolua_Error err;
    if (!toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err)) return raiseTypeError(L, binding, &err);
    // The priority first: a handler id kept before a failed reading would
    // stay in the registry with nobody to release it.
    int priority = 0;
    if (!luaToInt32(L, 3, &priority, "cc.Node:scheduleUpdateWithPriorityLua")) return 0;
    int handler = toluafix_keep_function(L, 2, 0);
    self->scheduleUpdateWithPriorityLua(handler, priority);
    return 0;
}

int tolua_engine_Node_unscheduleUpdate(lua_State* L) {
    if (!L) return 0;
    Node* self = checkSelf<Node>(L, "cc.Node", "tolua_engine_Node_unscheduleUpdate", Gone::Self);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.Node:unscheduleUpdate", argc, 0, Count::Manual);
    self->unscheduleUpdate();
    return 0;
}

// Accepts zero to two arguments, since only three or more raise. The numbers given are only the
// starting values of the two out-parameters, which the engine call then writes. The result is two
// loose numbers, not a table: node:getPosition() returns x, y.
int tolua_engine_Node_getPosition(lua_State* L) {
    if (!L) return 0;
    const char* binding = "tolua_engine_Node_getPosition";
    Node* self = checkSelf<Node>(L, "cc.Node", binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc >= 3) {
        return raiseCount(L, "cc.Node:getPosition function in Node", argc, 0, Count::Manual);
    }
    float x = 0;
    float y = 0;
    if (argc > 0) {
        tolua_Error err;
        // With a default flag of 1, tolua_isnumber also accepts a missing argument. One number
        // therefore passes, and y starts at 0.
        if (!tolua_isnumber(L, 2, 1, &err) || !tolua_isnumber(L, 3, 1, &err)) return raiseTypeError(L, binding, &err);
        x = static_cast<float>(tolua_tonumber(L, 2, 0));
        y = static_cast<float>(tolua_tonumber(L, 3, 0));
    }
    self->getPosition(&x, &y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

// setContentSize and setAnchorPoint: one table, or two numbers.
int lua_engine_Node_setContentSize(lua_State* L) {
    if (!L) return 0;
    const char* scriptName = "cc.Node:setContentSize";
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_setContentSize", Gone::Cobj);
    int argc = argumentCount(L);
    engine::Size size;
    // Picks the shape by count. One argument is read as a size table, and two as loose numbers:
    // setContentSize(100, 50) builds Size(100, 50). Each reader returns 0 when it fails, and the
    // node is then left unchanged.
    if (argc == 1) {
        if (!luaToSize(L, 2, &size, scriptName)) return 0;
    } else if (argc == 2) {
        double width = 0;
        double height = 0;
        if (!luaToNumber(L, 2, &width, scriptName)) return 0;
        if (!luaToNumber(L, 3, &height, scriptName)) return 0;
        // The numbers are read as doubles and narrowed to float, the engine's component type.
        size = engine::Size(static_cast<float>(width), static_cast<float>(height));
    } else {
        return raiseCount(L, scriptName, argc, 1, Count::Generated);
    }
    self->setContentSize(size);
    return returnSelf(L);
}

int lua_engine_Node_setAnchorPoint(lua_State* L) {
    if (!L) return 0;
    const char* scriptName = "cc.Node:setAnchorPoint";
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_setAnchorPoint", Gone::Cobj);
    int argc = argumentCount(L);
    engine::Vec2 point;
    // Follows the same split as setContentSize: one point table, or two numbers narrowed from
    // double to float, with any other count raising.
    if (argc == 1) {
        if (!luaToVec2(L, 2, &point, scriptName)) return 0;
    } else if (argc == 2) {
        double x = 0;
        double y = 0;
        if (!luaToNumber(L, 2, &x, scriptName)) return 0;
        if (!luaToNumber(L, 3, &y, scriptName)) return 0;
        point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    } else {
        return raiseCount(L, scriptName, argc, 1, Count::Generated);
    }
    self->setAnchorPoint(point);
    return returnSelf(L);
}

// Hands a reference the binding took to the autorelease pool when the
// binding ends, also when a Lua error unwinds it.
class AutoreleaseAtExit {
public:
    // The pointer must not be null, because the destructor calls autorelease on it without a
    // check.
    explicit AutoreleaseAtExit(engine::Ref* object) : _object(object) {}
    ~AutoreleaseAtExit() { _object->autorelease(); }
    // Copying is deleted so that the one reference taken is handed to the pool exactly once.
    AutoreleaseAtExit(const AutoreleaseAtExit&) = delete;
    AutoreleaseAtExit& operator=(const AutoreleaseAtExit&) = delete;

private:
    engine::Ref* _object;
};

// Takes a name string and a Lua predicate. Each child the engine's enumeration visits is pushed to
// the predicate, and the binding returns the node itself.
int lua_engine_Node_enumerateChildren(lua_State* L) {
    if (!L) return 0;
    const char* binding = "lua_engine_Node_enumerateChildren";
    Node* self = checkSelf<Node>(L, "cc.Node", binding, Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 2) return raiseCount(L, "enumerateChildren", argc, 2, Count::Generated);
    tolua_Error err;
    if (!isStringArgument(L, 2, &err) || !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    std::string name = textArgument(L, 2);
    // The predicate is held as a handler id for the whole enumeration and released once it ends.
    int handler = toluafix_keep_function(L, 3, 0);
    // The predicate may remove the node itself: it stays alive for the call,
    // and to the end of the frame for the self this binding returns.
    self->retain();
    AutoreleaseAtExit keepSelf(self);
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstance();
    engine::LuaStack* stack = luaEngine->getLuaStack();
    // Each call empties the Lua stack, this binding's arguments included:
    // self is pushed again from its pointer afterwards. The handler runs on
    // the engine's stack, so its argument goes there, also when `L` is a
    // coroutine.
    self->enumerateChildren(name, [stack, handler](Node* child) {
        pushObject(stack->getLuaState(), child, "cc.Node");
        // The handler runs with one argument, the child. A nonzero result from
        // executeFunctionByHandler becomes true for the engine callback, and zero becomes false.
        return stack->executeFunctionByHandler(handler, 1) != 0;
    });
    // Releases the handler id kept above, once the enumeration has returned.
    luaEngine->removeScriptHandler(handler);
    lua_settop(L, 0);
    // The node is still alive here because of the retain above. keepSelf autoreleases it only when
    // the function exits, after this push.
    pushObject(L, self, "cc.Node");
    return 1;
}

// One argument is tried first as an affine transform, then as a 4x4 matrix. A value that the
// affine reader accepts never reaches the matrix reader. A wrong count, or a value that neither
// reader accepts, ends in the count error.
int lua_engine_Node_setAdditionalTransform(lua_State* L) {
    if (!L) return 0;
    const char* scriptName = "cc.Node:setAdditionalTransform";
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_setAdditionalTransform", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc == 1) {
        engine::AffineTransform affine;
        if (luaToAffineTransform(L, 2, &affine, scriptName)) {
            self->setAdditionalTransform(affine);
            return returnSelf(L);
        }
        engine::Mat4 matrix;
        if (luaToMat4(L, 2, &matrix, scriptName)) {
            self->setAdditionalTransform(matrix);
            return returnSelf(L);
        }
    }
    return raiseCount(L, scriptName, argc, 1, Count::Generated);
}

int lua_engine_Node_setRotationQuat(lua_State* L) {
    if (!L) return 0;
    const char* scriptName = "cc.Node:setRotationQuat";
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_setRotationQuat", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc == 1) {
        engine::Quaternion quat;
        // The quaternion is read with the four-component vector reader. Any count but 1, or a
        // failed read, raises the count error.
        if (luaToVec4(L, 2, &quat, scriptName)) {
            self->setRotationQuat(quat);
            return returnSelf(L);
        }
    }
    return raiseCount(L, scriptName, argc, 1, Count::Generated);
}

// The method names are the ones Lua sees on cc.Node. The closing {nullptr, nullptr} row is the end
// marker that luaL_Reg arrays need.
const luaL_Reg kNodeMethods[] = {
    {"registerScriptHandler", tolua_engine_Node_registerScriptHandler},
    {"unregisterScriptHandler", tolua_engine_Node_unregisterScriptHandler},
    {"scheduleUpdateWithPriorityLua", tolua_Engine_Node_scheduleUpdateWithPriorityLua},
    {"unscheduleUpdate", tolua_engine_Node_unscheduleUpdate},
    {"getPosition", tolua_engine_Node_getPosition},
    {"setContentSize", lua_engine_Node_setContentSize},
    {"setAnchorPoint", lua_engine_Node_setAnchorPoint},
    {"enumerateChildren", lua_engine_Node_enumerateChildren},
    {"setAdditionalTransform", lua_engine_Node_setAdditionalTransform},
    {"setRotationQuat", lua_engine_Node_setRotationQuat},
    {nullptr, nullptr},
};

}  // namespace

// Returns the file's static array, which stays valid for the program's lifetime.
const luaL_Reg* corebind::nodeManualMethods() { return kNodeMethods; }

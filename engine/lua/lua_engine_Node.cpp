// Script classes "cc.Node", "cc.Scene" and "cc.Layer".
#include "engine/lua/EngineBindings.h"

#include "engine/events/EventDispatcher.h"
#include "engine/lua/BindingSupport.h"
#include "engine/scene/Action.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/script-runtime/ScriptTypes.h"

using engine::Action;
using engine::Layer;
using engine::Node;
using engine::Scene;
using namespace engine::lua;

namespace {

// Reads a node from any slot. The tolua check accepts a cc.Node or a script class tolua knows as
// derived from it; on failure the error is reported and nullptr is returned.
Node* nodeArgument(lua_State* L, int index, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, index, "cc.Node", 0, &err)) {
        reportBindingError(L, bindingName, &err);
        return nullptr;
    }
    return static_cast<Node*>(tolua_tousertype(L, index, nullptr));
}

// Narrows the Lua number to int by truncation toward zero, so 3.9 gives 3 and -3.9 gives -3; on a
// failed check the error is reported and 0 is returned.
int numberArgument(lua_State* L, int index, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isnumber(L, index, 0, &err)) {
        reportBindingError(L, bindingName, &err);
        return 0;
    }
    return static_cast<int>(tolua_tonumber(L, index, 0));
}

// Returns a std::string copy, so the text stays valid after the Lua value leaves the stack; on a
// failed check the error is reported before returning.
std::string stringArgument(lua_State* L, int index, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isstring(L, index, 0, &err)) {
        reportBindingError(L, bindingName, &err);
        return std::string();
    }
    return tolua_tostring(L, index, "");
}

// Called on the class, as cc.Node:create(), so slot 1 is the class table for checkClassTable and
// no argument may follow.
int lua_engine_Node_create(lua_State* L) {
    if (!checkClassTable(L, "cc.Node", "lua_engine_Node_create")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:create", argc, 0);
    pushObject(L, Node::create(), "cc.Node");
    return 1;
}

// addChild(child [, localZOrder [, tag or name]])
int lua_engine_Node_addChild(lua_State* L) {
    const char* name = "lua_engine_Node_addChild";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    // One to three arguments are accepted after the node: the child, then optionally the local z
    // order, then optionally a tag or a name.
    if (argc < 1 || argc > 3) return reportArgumentCount(L, "cc.Node:addChild", argc, 1);
    Node* child = nodeArgument(L, 2, name);
    if (argc == 1) {
        self->addChild(child);
    } else {
        int z = numberArgument(L, 3, name);
        if (argc == 2) {
            self->addChild(child, z);
        } else if (lua_type(L, 4) == LUA_TSTRING) {
            self->addChild(child, z, std::string(lua_tostring(L, 4)));
        } else {
            self->addChild(child, z, numberArgument(L, 4, name));
        }
    }
    // Trimming to slot 1 returns the parent, so node:addChild(a):addChild(b) adds both children to
    // node.
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Node_removeChild(lua_State* L) {
    const char* name = "lua_engine_Node_removeChild";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    if (argc < 1 || argc > 2) return reportArgumentCount(L, "cc.Node:removeChild", argc, 1);
    Node* child = nodeArgument(L, 2, name);
    // cleanup is true when the argument is left out; when given it follows Lua truthiness, so
    // removeChild(c, nil) passes false while removeChild(c) passes true.
    bool cleanup = argc < 2 || lua_toboolean(L, 3);
    // The child pointer is read before the stack is trimmed to the node, which is then the result.
    lua_settop(L, 1);
    self->removeChild(child, cleanup);
    return 1;
}

int lua_engine_Node_removeFromParent(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_removeFromParent");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:removeFromParent", argc, 0);
    // The parent may hold the last reference: keep the userdata as the result.
    lua_settop(L, 1);
    self->removeFromParent();
    return 1;
}

int lua_engine_Node_removeAllChildren(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_removeAllChildren");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:removeAllChildren", argc, 0);
    // As in removeFromParent, the stack is trimmed to the node before the engine call, and the
    // node is the result.
    lua_settop(L, 1);
    self->removeAllChildren();
    return 1;
}

int lua_engine_Node_getChildren(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_getChildren");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:getChildren", argc, 0);
    objectVectorToLua(L, self->getChildren());
    return 1;
}

int lua_engine_Node_getParent(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_getParent");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:getParent", argc, 0);
    pushObject(L, self->getParent(), "cc.Node");
    return 1;
}

int lua_engine_Node_getChildByName(lua_State* L) {
    const char* name = "lua_engine_Node_getChildByName";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Node:getChildByName", argc, 1);
    // stringArgument copies the name before the search; whatever the engine returns is pushed
    // under cc.Node.
    pushObject(L, self->getChildByName(stringArgument(L, 2, name)), "cc.Node");
    return 1;
}

int lua_engine_Node_setName(lua_State* L) {
    const char* name = "lua_engine_Node_setName";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Node:setName", argc, 1);
    self->setName(stringArgument(L, 2, name));
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Node_getName(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_getName");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:getName", argc, 0);
    // lua_pushstring copies the name, so the engine's string need not outlive the call.
    lua_pushstring(L, self->getName().c_str());
    return 1;
}

int lua_engine_Node_setTag(lua_State* L) {
    const char* name = "lua_engine_Node_setTag";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Node:setTag", argc, 1);
    // Same truncation as numberArgument everywhere: setTag(7.8) stores 7.
    self->setTag(numberArgument(L, 2, name));
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Node_getTag(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_getTag");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:getTag", argc, 0);
    lua_pushinteger(L, self->getTag());
    return 1;
}

int lua_engine_Node_isRunning(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_isRunning");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:isRunning", argc, 0);
    lua_pushboolean(L, self->isRunning());
    return 1;
}

int lua_engine_Node_runAction(lua_State* L) {
    const char* name = "lua_engine_Node_runAction";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Node:runAction", argc, 1);
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "cc.Action", 0, &err)) return reportBindingError(L, name, &err);
    auto* action = static_cast<Action*>(tolua_tousertype(L, 2, nullptr));
    // lua_settop(L, 2) keeps the node and the action, and returning 1 hands back the top one, so
    // node:runAction(a) returns the action a rather than the node, unlike the other commands here.
    lua_settop(L, 2);
    self->runAction(action);
    return 1;
}

int lua_engine_Node_stopAllActions(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_stopAllActions");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:stopAllActions", argc, 0);
    lua_settop(L, 1);
    self->stopAllActions();
    return 1;
}

int lua_engine_Node_getNumberOfRunningActions(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_getNumberOfRunningActions");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:getNumberOfRunningActions", argc, 0);
    // The count is converted to lua_Integer before it is pushed, so scripts receive an integer.
    lua_pushinteger(L, static_cast<lua_Integer>(self->getNumberOfRunningActions()));
    return 1;
}

int lua_engine_Node_getEventDispatcher(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_getEventDispatcher");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:getEventDispatcher", argc, 0);
    pushObject(L, self->getEventDispatcher(), "cc.EventDispatcher");
    return 1;
}

// Same shape as cc.Node:create; each class binds its own create, so cc.Scene:create() builds a
// Scene and pushes it under cc.Scene rather than as a plain node.
int lua_engine_Scene_create(lua_State* L) {
    if (!checkClassTable(L, "cc.Scene", "lua_engine_Scene_create")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Scene:create", argc, 0);
    pushObject(L, Scene::create(), "cc.Scene");
    return 1;
}

int lua_engine_Layer_create(lua_State* L) {
    if (!checkClassTable(L, "cc.Layer", "lua_engine_Layer_create")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Layer:create", argc, 0);
    pushObject(L, Layer::create(), "cc.Layer");
    return 1;
}

// The table mixes the class-level create, which expects the class table in slot 1, with instance
// methods that expect a node object there.
const luaL_Reg kNodeFunctions[] = {
    {"create", lua_engine_Node_create},
    {"addChild", lua_engine_Node_addChild},
    {"removeChild", lua_engine_Node_removeChild},
    {"removeFromParent", lua_engine_Node_removeFromParent},
    {"removeAllChildren", lua_engine_Node_removeAllChildren},
    {"getChildren", lua_engine_Node_getChildren},
    {"getParent", lua_engine_Node_getParent},
    {"getChildByName", lua_engine_Node_getChildByName},
    {"setName", lua_engine_Node_setName},
    {"getName", lua_engine_Node_getName},
    {"setTag", lua_engine_Node_setTag},
    {"getTag", lua_engine_Node_getTag},
    {"isRunning", lua_engine_Node_isRunning},
    {"runAction", lua_engine_Node_runAction},
    {"stopAllActions", lua_engine_Node_stopAllActions},
    {"getNumberOfRunningActions", lua_engine_Node_getNumberOfRunningActions},
    {"getEventDispatcher", lua_engine_Node_getEventDispatcher},
    {nullptr, nullptr},
};

// cc.Scene and cc.Layer bind only create here.
const luaL_Reg kSceneFunctions[] = {
    {"create", lua_engine_Scene_create},
    {nullptr, nullptr},
};

const luaL_Reg kLayerFunctions[] = {
    {"create", lua_engine_Layer_create},
    {nullptr, nullptr},
};

}  // namespace

// Each accessor returns one of the static tables above; all are declared in EngineBindings.h.
const luaL_Reg* engineNodeFunctions() { return kNodeFunctions; }
const luaL_Reg* engineSceneFunctions() { return kSceneFunctions; }
const luaL_Reg* engineLayerFunctions() { return kLayerFunctions; }

// Script classes "cc.Node" and "cc.Scene".
#include "engine/lua/EngineBindings.h"

#include "engine/lua/BindingSupport.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/script-runtime/ScriptTypes.h"

using engine::Node;
using engine::Scene;
using namespace engine::lua;

namespace {

int lua_engine_Node_create(lua_State* L) {
    if (!checkClassTable(L, "cc.Node", "lua_engine_Node_create")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:create", argc, 0);
    pushObject(L, Node::create(), "cc.Node");
    return 1;
}

int lua_engine_Node_addChild(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_addChild");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Node:addChild", argc, 1);
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "cc.Node", 0, &err)) return reportBindingError(L, "lua_engine_Node_addChild", &err);
    Node* child = static_cast<Node*>(tolua_tousertype(L, 2, nullptr));
    self->addChild(child);
    lua_settop(L, 1);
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

int lua_engine_Scene_create(lua_State* L) {
    if (!checkClassTable(L, "cc.Scene", "lua_engine_Scene_create")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Scene:create", argc, 0);
    pushObject(L, Scene::create(), "cc.Scene");
    return 1;
}

const luaL_Reg kNodeFunctions[] = {
    {"create", lua_engine_Node_create},
    {"addChild", lua_engine_Node_addChild},
    {"removeFromParent", lua_engine_Node_removeFromParent},
    {"getChildren", lua_engine_Node_getChildren},
    {"getParent", lua_engine_Node_getParent},
    {nullptr, nullptr},
};

const luaL_Reg kSceneFunctions[] = {
    {"create", lua_engine_Scene_create},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* engineNodeFunctions() { return kNodeFunctions; }
const luaL_Reg* engineSceneFunctions() { return kSceneFunctions; }

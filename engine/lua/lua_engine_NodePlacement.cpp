// Where a node shows and how: its position, scale, rotation, visibility and
// bounding box ("cc.Node"), and the part of its texture a sprite shows
// ("cc.Sprite"). Scripts lay out their scenes and animate by hand with these.
#include "engine/lua/EngineBindings.h"

#include "engine/lua/BindingSupport.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "src/script-runtime/LuaBasicConversions.h"

using engine::Node;
using engine::Sprite;
using namespace engine::lua;

namespace {

// The numbers from argument 2 on, after the type test of each; false after
// raising the binding's error.
bool numberArguments(lua_State* L, int count, float* out, const char* bindingName) {
    // Lua argument i+1 sits at stack slot 2+i because the object itself is at slot 1, so for count
    // 2 the loop reads slots 2 and 3.
    for (int i = 0; i < count; ++i) {
        tolua_Error err;
        // Each argument is tested before it is converted. If the second number fails, out[0] is
        // already written, but the callers return without using it.
        if (!tolua_isnumber(L, 2 + i, 0, &err)) {
            reportBindingError(L, bindingName, &err);
            return false;
        }
        out[i] = static_cast<float>(tolua_tonumber(L, 2 + i, 0));
    }
    return true;
}

// Argument 2 was no point or rectangle table.
int reportTableExpected(lua_State* L, const char* bindingName) {
    // The error record starts zeroed and gets only the index and the expected type, so the report
    // names argument 2 and the type table whatever value was passed.
    tolua_Error err{};
    err.index = 2;
    err.type = "table";
    return reportBindingError(L, bindingName, &err);
}

// setPosition(x, y) or setPosition({x = , y = })
int lua_engine_Node_setPosition(lua_State* L) {
    const char* name = "lua_engine_Node_setPosition";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    // lua_gettop counts self too, so node:setPosition(10, 20) fills three stack slots and gives
    // argc 2.
    int argc = lua_gettop(L) - 1;
    if (argc == 1) {
        engine::Vec2 position;
        // A single argument is read as a point table, and anything luaToVec2 cannot convert ends
        // in the table-expected report rather than a number error.
        if (!luaToVec2(L, 2, &position, "cc.Node:setPosition")) {
            return reportTableExpected(L, name);
        }
        self->setPosition(position);
    } else if (argc == 2) {
        float xy[2];
        // Both arguments must be numbers, and the first non-number stops the call before the node
        // is touched.
        if (!numberArguments(L, 2, xy, name)) return 0;
        self->setPosition(xy[0], xy[1]);
    } else {
        // Zero arguments, or three or more, are refused, and the count report names 2 as the
        // expected count.
        return reportArgumentCount(L, "cc.Node:setPosition", argc, 2);
    }
    // Cutting the stack back to self and returning one value hands the node back, so scripts can
    // chain calls such as node:setPosition(0, 0):setScale(2).
    lua_settop(L, 1);
    return 1;
}

// setScale(scale) or setScale(scaleX, scaleY)
int lua_engine_Node_setScale(lua_State* L) {
    const char* name = "lua_engine_Node_setScale";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    // Only one or two arguments pass, which also keeps numberArguments inside the two-element
    // array below.
    if (argc < 1 || argc > 2) return reportArgumentCount(L, "cc.Node:setScale", argc, 1);
    float scale[2];
    if (!numberArguments(L, argc, scale, name)) return 0;
    // One number goes to the single-factor setter, and two numbers go to the setter taking
    // separate x and y factors.
    if (argc == 1) {
        self->setScale(scale[0]);
    } else {
        self->setScale(scale[0], scale[1]);
    }
    lua_settop(L, 1);
    return 1;
}

// The setters of one number.
template <void (Node::*set)(float)>
int setNumber(lua_State* L, const char* bindingName, const char* scriptName) {
    // The member-function pointer is a template argument, so one body serves setScaleX, setScaleY
    // and setRotation. The small wrappers below only add the two names used in reports.
    Node* self = checkSelf<Node>(L, "cc.Node", bindingName);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, scriptName, argc, 1);
    float value;
    if (!numberArguments(L, 1, &value, bindingName)) return 0;
    (self->*set)(value);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Node_setScaleX(lua_State* L) {
    return setNumber<&Node::setScaleX>(L, "lua_engine_Node_setScaleX", "cc.Node:setScaleX");
}

int lua_engine_Node_setScaleY(lua_State* L) {
    return setNumber<&Node::setScaleY>(L, "lua_engine_Node_setScaleY", "cc.Node:setScaleY");
}

int lua_engine_Node_setRotation(lua_State* L) {
    return setNumber<&Node::setRotation>(L, "lua_engine_Node_setRotation", "cc.Node:setRotation");
}

// The getters of one number.
template <float (Node::*get)() const>
int getNumber(lua_State* L, const char* bindingName, const char* scriptName) {
    // The getter is passed the same way, and its float result is widened to lua_Number. Only that
    // number is returned, not self, so a getter ends a chain.
    Node* self = checkSelf<Node>(L, "cc.Node", bindingName);
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, scriptName, argc, 0);
    lua_pushnumber(L, static_cast<lua_Number>((self->*get)()));
    return 1;
}

int lua_engine_Node_getScaleX(lua_State* L) {
    return getNumber<&Node::getScaleX>(L, "lua_engine_Node_getScaleX", "cc.Node:getScaleX");
}

int lua_engine_Node_getScaleY(lua_State* L) {
    return getNumber<&Node::getScaleY>(L, "lua_engine_Node_getScaleY", "cc.Node:getScaleY");
}

int lua_engine_Node_setVisible(lua_State* L) {
    const char* name = "lua_engine_Node_setVisible";
    Node* self = checkSelf<Node>(L, "cc.Node", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Node:setVisible", argc, 1);
    tolua_Error err;
    // A number such as 1 fails this type test instead of being read as a truth value.
    if (!tolua_isboolean(L, 2, 0, &err)) return reportBindingError(L, name, &err);
    self->setVisible(lua_toboolean(L, 2) != 0);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Node_isVisible(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_isVisible");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:isVisible", argc, 0);
    lua_pushboolean(L, self->isVisible());
    return 1;
}

// In the parent's points: where a click on the node lands.
int lua_engine_Node_getBoundingBox(lua_State* L) {
    Node* self = checkSelf<Node>(L, "cc.Node", "lua_engine_Node_getBoundingBox");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Node:getBoundingBox", argc, 0);
    rectToLua(L, self->getBoundingBox());
    return 1;
}

int lua_engine_Sprite_setTextureRect(lua_State* L) {
    const char* name = "lua_engine_Sprite_setTextureRect";
    Sprite* self = checkSelf<Sprite>(L, "cc.Sprite", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.Sprite:setTextureRect", argc, 1);
    engine::Rect rect;
    // The texture rectangle must come as a table, and a failed conversion is reported as argument
    // 2 expecting a table, the same way setPosition reports it.
    if (!luaToRect(L, 2, &rect, "cc.Sprite:setTextureRect")) {
        return reportTableExpected(L, name);
    }
    self->setTextureRect(rect);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Sprite_getTextureRect(lua_State* L) {
    Sprite* self = checkSelf<Sprite>(L, "cc.Sprite", "lua_engine_Sprite_getTextureRect");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Sprite:getTextureRect", argc, 0);
    rectToLua(L, self->getTextureRect());
    return 1;
}

// These are the names scripts call on cc.Node objects, each mapped to its binding. The null pair
// ends the list, as luaL_Reg arrays require.
const luaL_Reg kNodePlacementFunctions[] = {
    {"setPosition", lua_engine_Node_setPosition},
    {"setScale", lua_engine_Node_setScale},
    {"setScaleX", lua_engine_Node_setScaleX},
    {"setScaleY", lua_engine_Node_setScaleY},
    {"getScaleX", lua_engine_Node_getScaleX},
    {"getScaleY", lua_engine_Node_getScaleY},
    {"setRotation", lua_engine_Node_setRotation},
    {"setVisible", lua_engine_Node_setVisible},
    {"isVisible", lua_engine_Node_isVisible},
    {"getBoundingBox", lua_engine_Node_getBoundingBox},
    {nullptr, nullptr},
};

// These two names are kept in their own list because they go onto cc.Sprite only.
const luaL_Reg kSpriteRectFunctions[] = {
    {"setTextureRect", lua_engine_Sprite_setTextureRect},
    {"getTextureRect", lua_engine_Sprite_getTextureRect},
    {nullptr, nullptr},
};

}  // namespace

int register_engine_node_placement(lua_State* L) {
    // Node methods go to cc.Node and texture-rectangle methods to cc.Sprite through
    // addClassFunctions, and 1 is returned in every case.
    addClassFunctions(L, "cc.Node", kNodePlacementFunctions);
    addClassFunctions(L, "cc.Sprite", kSpriteRectFunctions);
    return 1;
}

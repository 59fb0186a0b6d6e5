// Script class cc.GLNode: "create" and "setShaderProgram" (declared with the
// gl module), and the draw-handler methods that registerGlNodeDrawHandlers
// adds once the other classes stand.
#include <new>
#include <string>

#include "engine/renderer/GLProgram.h"
#include "src/engine-bindings/gl/GLNode.h"
#include "src/engine-bindings/gl/GlScriptModule.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

namespace {

int lua_GLNode_create(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "cc.GLNode", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        return binding::raiseTypeError(L, "create", &err);
    }
    auto* node = new (std::nothrow) GLNode();
    if (!node) return 0;
    node->autorelease();
    binding::pushObject(L, node, "cc.GLNode");
    return 1;
}

int lua_GLNode_setShaderProgram(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.GLNode", 0, &err) || !tolua_isusertype(L, 2, "cc.GLProgram", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        return binding::raiseTypeError(L, "setShaderProgram", &err);
    }
    auto* self = static_cast<GLNode*>(tolua_tousertype(L, 1, nullptr));
    auto* program = static_cast<engine::GLProgram*>(tolua_tousertype(L, 2, nullptr));
    if (!self) return binding::raiseGone(L, "setShaderProgram", binding::Gone::SelfBare);
    self->setGLProgram(program);
    return 0;
}

int lua_GLNode_registerScriptDrawHandler(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.GLNode", 0, &err) || !toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        return binding::raiseTypeError(L, "registerScriptDrawHandler", &err);
    }
    auto* self = static_cast<GLNode*>(tolua_tousertype(L, 1, nullptr));
    // Without a node nothing would hold the id: keep nothing.
    if (!self) return 0;
    int handler = toluafix_keep_function(L, 2, 0);
    engine::ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, engine::ScriptHandlerKind::GLNodeDraw);
    return 0;
}

int lua_GLNode_unregisterScriptDrawHandler(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.GLNode", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        return binding::raiseTypeError(L, "unregisterScriptDrawHandler", &err);
    }
    auto* self = static_cast<GLNode*>(tolua_tousertype(L, 1, nullptr));
    engine::ScriptHandlerMgr::getInstance()->removeObjectHandler(self, engine::ScriptHandlerKind::GLNodeDraw);
    return 0;
}

}  // namespace

void declareGLNodeClass(lua_State* L) {
    // A GLNode keeps out of the script type maps: engine code that pushes one
    // by run-time type names it by the type it asks for, and lists built by
    // run-time type leave it out.
    bool knownBefore = scriptTypeByClassName.count("GLNode") != 0;
    // Like every node it belongs to the engine (its reference count), never
    // to Lua's collector: a node in the scene must not be deleted when its
    // userdata goes, so the class has no collector and takeownership refuses.
    declareScriptClass(L, "GLNode", "cc.GLNode", "cc.Node", nullptr);
    if (!knownBefore) scriptTypeByClassName.erase("GLNode");
    tolua_beginmodule(L, "GLNode");
    tolua_function(L, "create", lua_GLNode_create);
    tolua_function(L, "setShaderProgram", lua_GLNode_setShaderProgram);
    tolua_endmodule(L);
}

int registerGlNodeDrawHandlers(lua_State* L) {
    if (!L) return 0;
    lua_pushstring(L, "cc.GLNode");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "registerScriptDrawHandler");
        lua_pushcfunction(L, lua_GLNode_registerScriptDrawHandler);
        lua_rawset(L, -3);
        lua_pushstring(L, "unregisterScriptDrawHandler");
        lua_pushcfunction(L, lua_GLNode_unregisterScriptDrawHandler);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return 1;
}

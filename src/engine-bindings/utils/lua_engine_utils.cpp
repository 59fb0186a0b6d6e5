// cc.utils: screen capture with a one-shot script callback and searches of a
// node's children by name.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Utils.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;

namespace {

// Called with a colon on cc.utils, so slot 1 is the module table, slot 2 the callback and slot 3
// the file name. Nothing is returned to the script; the outcome arrives later through the
// callback.
int tolua_engine_utils_captureScreen(lua_State* L) {
    if (!L) return 0;
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err) || !toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isstring(L, 3, 0, &err)) {
        return raiseTypeError(L, "tolua_engine_utils_captureScreen", &err);
    }
    // The function is kept under an integer id because the capture finishes after this call has
    // returned, when stack slot 2 no longer exists.
    int handler = toluafix_keep_function(L, 2, 0);
    std::string fileName = textArgument(L, 3);
    engine::utils::captureScreen(
        [state = engineStateOf(L), handler](bool succeed, const std::string& outputFile) {
            // One capture, one call: the handler id is released afterwards.
            binding::callHandler(state, handler, 2, true, [&](lua_State* S) {
                // The pushes match numArgs 2: first the success flag, then the output file name.
                lua_pushboolean(S, succeed);
                lua_pushstring(S, outputFile.c_str());
            });
        },
        fileName);
    return 0;
}

// Also a colon call: slot 1 is the module table, slot 2 the node, slot 3 the name; the result is
// always a new array table, empty when the node is null.
int tolua_engine_utils_findChildren(lua_State* L) {
    if (!L) return 0;
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err) || !tolua_isusertype(L, 2, "cc.Node", 0, &err) ||
        !tolua_isstring(L, 3, 0, &err)) {
        return raiseTypeError(L, "tolua_engine_utils_findChildren", &err);
    }
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 2, nullptr));
    std::string name = textArgument(L, 3);
    std::vector<engine::Node*> children;
    if (node) children = engine::utils::findChildren(*node, name);
    lua_newtable(L);
    int index = 1;
    // The index only advances for pushed children, so the table stays a sequence: found [A, null,
    // B] gives {1=A, 2=B}.
    for (engine::Node* child : children) {
        if (!child) continue;
        lua_pushinteger(L, index++);
        pushObject(L, child, "cc.Node");
        lua_rawset(L, -3);
    }
    return 1;
}

// Unlike its siblings, it reads the node from slot 1, so it is called with a dot.
int tolua_engine_utils_findChild(lua_State* L) {
    if (!L) return 0;
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.Node", 0, &err) || !tolua_isstring(L, 2, 0, &err)) {
        return raiseTypeError(L, "tolua_engine_utils_findChild", &err);
    }
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 1, nullptr));
    std::string name = textArgument(L, 2);
    pushObject(L, engine::utils::findChild(node, name), "cc.Node");
    return 1;
}

}  // namespace

// Returns 0 because the registration leaves nothing on the stack for a caller; each beginmodule is
// closed by the endmodule below.
int registerUtilsModule(lua_State* L) {
    if (!L) return 0;
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_module(L, "utils", 0);
    tolua_beginmodule(L, "utils");
    tolua_function(L, "captureScreen", tolua_engine_utils_captureScreen);
    tolua_function(L, "findChildren", tolua_engine_utils_findChildren);
    tolua_function(L, "findChild", tolua_engine_utils_findChild);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}

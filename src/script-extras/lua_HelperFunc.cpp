// Script class cc.HelperFunc.
#include "src/script-extras/ExtraClasses.h"
#include "src/script-extras/HelperFunc.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"

namespace {

// Expects the class table, a path string and nothing more. A mismatch raises a type error;
// otherwise HelperFunc::getFileData pushes its own results and its count is returned.
int lua_extra_HelperFunc_getFileData(lua_State* L) {
    tolua_Error error;
    if (!tolua_isusertable(L, 1, "HelperFunc", 0, &error) || !tolua_isstring(L, 2, 0, &error) ||
        !tolua_isnoobj(L, 3, &error)) {
        return binding::raiseTypeError(L, "getFileData", &error);
    }
    return HelperFunc::getFileData(L, tolua_tocppstring(L, 2, ""));
}

}  // namespace

void registerHelperFuncClass(lua_State* L) {
    declareUnmappedClass(L, "HelperFunc", "HelperFunc", "");
    // getFileData is placed in the HelperFunc table declared on the line above.
    tolua_beginmodule(L, "HelperFunc");
    tolua_function(L, "getFileData", lua_extra_HelperFunc_getFileData);
    tolua_endmodule(L);
}

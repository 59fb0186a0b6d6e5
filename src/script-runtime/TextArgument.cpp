/*
 * Tests and reads a Lua argument as text, refusing nil but accepting numbers.
 */
#include "src/script-runtime/TextArgument.h"

namespace engine {

bool isTextArgument(lua_State* L, int index, tolua_Error* err) {
    if (lua_isstring(L, index)) return true;
    err->index = index;
    err->array = 0;
    err->type = "string";
    return false;
}

std::string textArgument(lua_State* L, int index) {
    size_t length = 0;
    // The stack-top check turns a missing argument into ""; the length keeps embedded zero bytes.
    const char* text = lua_gettop(L) >= index ? lua_tolstring(L, index, &length) : nullptr;
    return text ? std::string(text, length) : std::string();
}

}  // namespace engine

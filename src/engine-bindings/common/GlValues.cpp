/*
 * Turns Lua numbers into GL integers and floats; toSigned(-1.5) truncates to -1, keeps the low 32
 * bits 0xFFFFFFFF and casts back to -1.
 */
#include "src/engine-bindings/common/GlValues.h"

#include <cmath>

namespace glbind {

uint32_t toUnsigned(double value) {
    // 9.2e18 is below 2^63, which keeps the int64 cast defined.
    if (!(std::fabs(value) < 9.2e18)) return 0;  // also NaN
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

int32_t toSigned(double value) { return static_cast<int32_t>(toUnsigned(value)); }

uint32_t argUnsigned(lua_State* L, int index) { return toUnsigned(tolua_tonumber(L, index, 0)); }
int32_t argSigned(lua_State* L, int index) { return toSigned(tolua_tonumber(L, index, 0)); }
float argFloat(lua_State* L, int index) { return static_cast<float>(tolua_tonumber(L, index, 0)); }

}  // namespace glbind

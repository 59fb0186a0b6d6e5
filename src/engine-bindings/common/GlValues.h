#pragma once
// How the bindings that hand values to GL read Lua numbers: the gl module's
// members and the shader classes' uniforms and texture parameters.
#include <cstdint>

#include <tolua++.h>

namespace glbind {

// Numbers, truncated toward zero. Values outside the 64-bit range and NaN
// read as 0; others keep their low 32 bits.
uint32_t toUnsigned(double value);
int32_t toSigned(double value);

uint32_t argUnsigned(lua_State* L, int index);
int32_t argSigned(lua_State* L, int index);
float argFloat(lua_State* L, int index);

/// The most elements one array argument may ask for; more counts as a block
/// that cannot be made.
constexpr uint64_t kMaxArrayElements = uint64_t(1) << 26;

}  // namespace glbind

#pragma once
// Argument handling shared by the gl module's members: the binding runtime's
// type tests with the member's error text, the conversions of Lua numbers
// to GL's parameter types, and the blocks of values read from Lua arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tolua++.h>

#include "src/engine-bindings/common/GlValues.h"
#include "src/script-runtime/binding/BindingErrors.h"

namespace glbind {

/// Tests the arguments 1..k against `kinds` ('n' number, 's' string or nil,
/// 't' table, 'b' boolean or nil), then that position k + 1 is empty. On the
/// first failure raises the type error named `glName` (binding::raiseTypeError,
/// which the members with tests of their own raise too). Raises "<glName>:
/// no GL context is current" when no GL view has loaded the GL entry points.
/// Every member starts with it; once it passes, the member reaches GL and
/// may change the picture outside the frame's commands, which is noted so
/// that the director draws the next frame.
void checkArguments(lua_State* L, const char* kinds, const char* glName);
// Numbers as GL takes them (toUnsigned, argSigned, ...): common/GlValues.h.
/// A flag given as a number: the low 8 bits of the truncated number.
unsigned char argFlag(lua_State* L, int index);
/// A flag given as a boolean (nil reads as false).
unsigned char argBoolean(lua_State* L, int index);
/// A string argument; nil (which the string test lets through) reads as "",
/// so GL never receives a null string.
const char* argString(lua_State* L, int index);

/// Reads t[1..n] of the table at `table` (a missing or non-numeric element
/// reads 0) into a block of max(n, minimum) elements, the extra ones 0, so
/// GL never reads or writes past the block whatever it is told to touch.
/// False (nothing read) when n is negative or the block cannot be made.
bool readFloats(lua_State* L, int table, int64_t n, uint64_t minimum, std::vector<float>* out);
bool readInts(lua_State* L, int table, int64_t n, uint64_t minimum, std::vector<int32_t>* out);
/// Elements truncated toward zero, keeping their low `width` bytes (1, 2 or 4).
bool readIndices(lua_State* L, int table, int64_t n, uint64_t minimum, int width, std::vector<unsigned char>* out);
/// A zeroed block of max(n, minimum) bytes; false as above.
bool makeBytes(int64_t n, uint64_t minimum, std::vector<unsigned char>* out);

/// Bytes GL touches for a width x height image of `format` and `type` under
/// the current pack (or unpack) parameters; an upper bound.
uint64_t imageBytes(int width, int height, uint32_t format, uint32_t type, bool pack);

/// The names of an extension string, split at spaces and commas the way the
/// module always has: after a separator the next character is taken as part
/// of the next name even when it is a separator itself.
std::vector<std::string> splitExtensionString(const char* extensions);

}  // namespace glbind

#pragma once
// Argument handling shared by the gl module's members: the binding runtime's
// type tests with the member's error text, the conversions of Lua numbers
// to GL's parameter types, and the blocks of values read from Lua arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tolua++.h>

namespace glbind {

/// Tests the arguments 1..k against `kinds` ('n' number, 's' string or nil,
/// 't' table, 'b' boolean or nil), then that position k + 1 is empty. On the
/// first failure raises "#ferror in function '<glName>'." with the binding
/// runtime's report of the position and types. Raises "<glName>: no GL
/// context is current" when no GL view has loaded the GL entry points.
/// Every member starts with it; once it passes, the member reaches GL and
/// may change the picture outside the frame's commands, which is noted so
/// that the director draws the next frame.
void checkArguments(lua_State* L, const char* kinds, const char* glName);
/// Raises the member's argument error with a record of the caller's making.
int raiseArgumentError(lua_State* L, const char* glName, tolua_Error* err);

// Numbers, truncated toward zero. Values outside the 64-bit range and NaN
// read as 0; others keep their low 32 bits.
uint32_t toUnsigned(double value);
int32_t toSigned(double value);

uint32_t argUnsigned(lua_State* L, int index);
int32_t argSigned(lua_State* L, int index);
float argFloat(lua_State* L, int index);
/// A flag given as a number: the low 8 bits of the truncated number.
unsigned char argFlag(lua_State* L, int index);
/// A flag given as a boolean (nil reads as false).
unsigned char argBoolean(lua_State* L, int index);
/// A string argument; nil (which the string test lets through) reads as "",
/// so GL never receives a null string.
const char* argString(lua_State* L, int index);

/// The most elements one array argument may ask for; more counts as a block
/// that cannot be made.
constexpr uint64_t kMaxArrayElements = uint64_t(1) << 26;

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

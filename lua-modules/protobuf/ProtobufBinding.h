#pragma once
// Shared pieces of the "protobuf.c" script functions. Every function has the
// module's state as its first upvalue.
//
// Argument conventions: handles are light userdata (NULL raises "userdata N
// is nil"); keys, type names and formats may be numbers (converted); data is
// a string, or a pointer plus a length in the next argument.
#include <lua.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "lua-modules/protobuf/Codec.h"
#include "lua-modules/protobuf/ModuleState.h"

namespace protobuf_c {

ModuleState& moduleState(lua_State* L);

Env& checkEnv(lua_State* L, int index);
Reader& checkReader(lua_State* L, int index, Env** owner = nullptr);
Writer& checkWriter(lua_State* L, int index, Env** owner = nullptr);
Pattern& checkPattern(lua_State* L, int index, Env** owner = nullptr);

std::string_view checkName(lua_State* L, int index);

/// Message bytes at `index`: a string, or a pointer (into a buffer this
/// module handed out, or a full userdata) with its length at `index + 1`.
/// `fromPointer` tells whether the bytes may go away during a callback.
/// A value of another type raises `otherTypeError` (or "userdata N is nil").
std::string_view checkData(lua_State* L, int index, bool* fromPointer = nullptr,
                           const char* otherTypeError = nullptr);

/// Pushes the metatable for tables {pointer, length} that point into the
/// string at `stringIndex`: while such a table is reachable the string stays
/// alive and pointers into it are accepted as data.
void pushSliceMetatable(lua_State* L, int stringIndex);

/// Reads a Lua number the way a 32-bit C int receives it.
int32_t checkInt32(lua_State* L, int index);

void pushFixed32(lua_State* L, uint32_t value);
void pushFixed64(lua_State* L, uint64_t value);
/// A numeric value as message mode shows it (by the field's type code); an
/// enum number without a name pushes nil.
void pushNumber(lua_State* L, const Schema& schema, const Field& field, int type, const Number& value);
/// An absent field's default in the same form (strings, bytes and enums too).
void pushDefault(lua_State* L, const Schema& schema, const Field& field);

/// The functions of each group, ending with {nullptr, nullptr}.
extern const luaL_Reg kEnvFunctions[];
extern const luaL_Reg kReaderFunctions[];
extern const luaL_Reg kWriterFunctions[];
extern const luaL_Reg kDecodeFunctions[];
extern const luaL_Reg kPatternFunctions[];

} // namespace protobuf_c

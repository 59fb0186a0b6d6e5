#pragma once
// Conversions between Lua values and the engine's value types, shared by every
// binding.
//
// Readers, `luaTo<Type>` (L, index, out, functionName), take a Lua argument and
// fill `out`. A wrong argument type is logged in one format,
//     "error:\n     <function> argument #<n> is '<actual>'; '<expected>' expected.\n",
// and the reader returns false. Readers leave the Lua stack as they found it;
// readers used for nested values pass an empty function name.
//
// Writers, `<type>ToLua` (L, value), push exactly one value (a table unless
// said otherwise). Value types travel as tables with fixed keys ("x", "y",
// "width", "height", "r", "g", "b", "a", "src", "dst", ...).
//
// With a null state or output, readers return false and writers push nothing.
// Engine thread only.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tolua++.h>

#include "engine/base/AffineTransform.h"
#include "engine/base/AnimationInfo.h"
#include "engine/base/FontDefinition.h"
#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/TTFConfig.h"
#include "engine/base/Types.h"
#include "engine/base/Uniform.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"
#include "engine/base/VertexAttrib.h"
// The object pushes (objectVectorToLua, objectMapToLua, objectToLua) that go
// with these conversions.
#include "src/script-runtime/ScriptTypes.h"

/// Logs a conversion error from a binding runtime error record. `message`
/// "#f<text>" reports an argument ("<text>\n     <function> argument #<n> is
/// '<actual>'; '<expected>' expected.\n"), "#v<text>" a value ("<text>\n
/// <function> value is '<actual>'; '<expected>' expected.\n"); both say "array
/// of" when the record marks an array. Anything else, or a null state or
/// record, does nothing.
void reportConversionError(lua_State* L, const char* message, tolua_Error* error, const char* functionName);

// Tables with fixed keys. A missing key reads 0 unless said otherwise.
bool luaToVec2(lua_State* L, int lo, engine::Vec2* outValue, const char* functionName = "");
bool luaToVec3(lua_State* L, int lo, engine::Vec3* outValue, const char* functionName = "");
bool luaToVec4(lua_State* L, int lo, engine::Vec4* outValue, const char* functionName = "");
/// Quaternions travel as {x, y, z, w} too.
bool luaToVec4(lua_State* L, int lo, engine::Quaternion* outValue, const char* functionName = "");
bool luaToSize(lua_State* L, int lo, engine::Size* outValue, const char* functionName = "");
bool luaToRect(lua_State* L, int lo, engine::Rect* outValue, const char* functionName = "");
/// Each component truncated to an int and kept as a byte (300 reads 44).
bool luaToColor3B(lua_State* L, int lo, engine::Color3B* outValue, const char* functionName = "");
/// As luaToColor3B; "a" defaults to 255.
bool luaToColor4B(lua_State* L, int lo, engine::Color4B* outValue, const char* functionName = "");
bool luaToColor4F(lua_State* L, int lo, engine::Color4F* outValue, const char* functionName = "");
bool luaToBlendFunc(lua_State* L, int lo, engine::BlendFunc* outValue, const char* functionName = "");
/// Every key ("a", "b", "c", "d", "tx", "ty") is required: a missing one
/// returns false, with the fields read before it already set.
bool luaToAffineTransform(lua_State* L, int lo, engine::AffineTransform* outValue, const char* functionName = "");
/// An array of exactly 16 numbers in storage order; another length returns
/// false without a log; a non-number entry reads 0.
bool luaToMat4(lua_State* L, int lo, engine::Mat4* outValue, const char* functionName = "");
bool luaToAnimationInfo(lua_State* L, int lo, engine::AnimationInfo* outValue, const char* functionName = "");
/// The configuration keeps its own copy of every text.
bool luaToTTFConfig(lua_State* L, int lo, engine::TTFConfig* outValue, const char* functionName = "");
bool luaToFontDefinition(lua_State* L, int lo, engine::FontDefinition* outValue, const char* functionName = "");

// Plain values. Numbers outside a target's range wrap as their low bits.
bool luaToNumber(lua_State* L, int lo, double* outValue, const char* functionName = "");
/// Truncated toward zero; 2147483648 reads as 0x80000000.
bool luaToInt32(lua_State* L, int lo, int* outValue, const char* functionName = "");
/// Truncated to 32 bits (the width the scripts were written for).
bool luaToLong(lua_State* L, int lo, long* outValue, const char* functionName = "");
bool luaToSsize(lua_State* L, int lo, ssize_t* outValue, const char* functionName = "");
/// The low 32 bits of the truncated number (-1 reads 0xFFFFFFFF).
bool luaToUint32(lua_State* L, int lo, uint32_t* outValue, const char* functionName = "");
bool luaToUshort(lua_State* L, int lo, unsigned short* outValue, const char* functionName = "");
/// Only the low 8 bits of the truncated number (opacities: 300 reads 44).
bool luaToUint16(lua_State* L, int lo, uint16_t* outValue, const char* functionName = "");
/// A boolean or nil (false).
bool luaToBoolean(lua_State* L, int lo, bool* outValue, const char* functionName = "");
/// A string, a number or nil (the empty string); zero bytes are kept.
bool luaToStdString(lua_State* L, int lo, std::string* outValue, const char* functionName = "");
/// The same values as luaToStdString, read in place: the bytes of the
/// script's own string, valid while the calling C function runs (large
/// messages are not copied on their way in). `lo` must be a positive index.
/// Unlike the other readers it may leave one value on the stack: the string
/// a number argument converts to, which keeps those bytes alive.
bool luaToStringView(lua_State* L, int lo, std::string_view* outValue, const char* functionName = "");
/// True when the argument is nil, a userdata of `type` or of a subtype, or
/// absent while `allowAbsent` is set.
bool luaIsUsertypeOrNil(lua_State* L, int lo, const char* type, bool allowAbsent);

// Containers. The argument must be a table. The readers below that say so
// return false without a log for an index beyond the stack top.
/// A new[] array of the points (the caller deletes it) and their count. An
/// empty table gives true and no array.
bool luaToVec2Array(lua_State* L, int lo, engine::Vec2** points, int* numPoints, const char* functionName = "");
/// (Beyond the top: false.) Non-number elements are asserted and skipped.
bool luaToFloatVector(lua_State* L, int lo, std::vector<float>* outValue, const char* functionName = "");
/// (Beyond the top: false.) Non-number elements are asserted and skipped.
bool luaToIntVector(lua_State* L, int lo, std::vector<int>* outValue, const char* functionName = "");
/// (Beyond the top: false.) Non-string elements (numbers count as strings) are asserted and skipped.
bool luaToStringVector(lua_State* L, int lo, std::vector<std::string>* outValue, const char* functionName = "");
/// (Beyond the top: false.) Pairs whose key or value is not a string or number are asserted and skipped.
bool luaToStringMap(lua_State* L, int lo, std::unordered_map<std::string, std::string>* outValue,
                    const char* functionName = "");
/// Elements 1..n: strings, booleans, numbers (as doubles) and nested tables
/// (a table with an entry at 1 is a vector, any other a string-keyed map).
/// Other types, cycles and nesting deeper than the limit are asserted as
/// "not supported type" and skipped.
bool luaToValueVector(lua_State* L, int lo, engine::ValueVector* outValue, const char* functionName = "");
/// Every pair with a string or number key (a number key as its decimal text).
bool luaToValueMap(lua_State* L, int lo, engine::ValueMap* outValue, const char* functionName = "");
/// As luaToValueMap, the key text converted with atoi.
bool luaToValueMapIntKey(lua_State* L, int lo, engine::ValueMapIntKey* outValue, const char* functionName = "");
/// The call's arguments 2 .. count+1 as values; false when count is 0.
bool luaArgumentsToValueVector(lua_State* L, int count, engine::ValueVector* outValue);

/// How deep tables may nest inside a value read from Lua.
enum { kLuaValueMaxNesting = 64 };

// Writers.
void vec2ToLua(lua_State* L, const engine::Vec2& value);
void vec3ToLua(lua_State* L, const engine::Vec3& value);
void vec4ToLua(lua_State* L, const engine::Vec4& value);
void sizeToLua(lua_State* L, const engine::Size& value);
void rectToLua(lua_State* L, const engine::Rect& value);
void color3BToLua(lua_State* L, const engine::Color3B& value);
void color4BToLua(lua_State* L, const engine::Color4B& value);
void color4FToLua(lua_State* L, const engine::Color4F& value);
void blendFuncToLua(lua_State* L, const engine::BlendFunc& value);
void affineTransformToLua(lua_State* L, const engine::AffineTransform& value);
void mat4ToLua(lua_State* L, const engine::Mat4& value);
void floatVectorToLua(lua_State* L, const std::vector<float>& value);
void intVectorToLua(lua_State* L, const std::vector<int>& value);
void stringVectorToLua(lua_State* L, const std::vector<std::string>& value);
void stringMapToLua(lua_State* L, const std::unordered_map<std::string, std::string>& value);
/// An integer, a number, a boolean, a string or a table by the value's kind;
/// nil for the kinds Lua has no use for (empty, byte, unsigned).
void valueToLua(lua_State* L, const engine::Value& value);
/// Values of the unused kinds are left out without a gap.
void valueVectorToLua(lua_State* L, const engine::ValueVector& value);
void valueMapToLua(lua_State* L, const engine::ValueMap& value);
/// Int keys become their decimal text.
void valueMapIntKeyToLua(lua_State* L, const engine::ValueMapIntKey& value);
void fontDefinitionToLua(lua_State* L, const engine::FontDefinition& value);
void ttfConfigToLua(lua_State* L, const engine::TTFConfig& value);
void uniformToLua(lua_State* L, const engine::Uniform& value);
void vertexAttribToLua(lua_State* L, const engine::VertexAttrib& value);
void animationInfoToLua(lua_State* L, const engine::AnimationInfo& value);

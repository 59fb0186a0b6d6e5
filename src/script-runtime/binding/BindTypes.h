#pragma once
// How the bound script functions take and give each C++ type.
//
// Arg<T> (T without const and reference): `get` tests the argument and
// reads it in one pass (false, nothing raised, when it does not fit);
// `test` is the binding runtime's type test of the argument, which fills the
// error record that names a failure. Push<T>: one Lua value for a result.
//
// Numbers are Lua numbers (integers are truncated toward zero and saturate,
// but for int and uint8_t, which keep their low bits);
// strings may hold zero bytes; points, sizes, rectangles, colours and the
// other value types are tables with fixed keys ({x, y}, {width, height},
// {r, g, b, a}); engine objects are userdata under the script type of their
// run-time class; Data is a Lua string of its bytes.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <tolua++.h>

#include "engine/base/Data.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/binding/KnownKinds.h"
#include "src/script-runtime/ClassIdentity.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"

namespace engine {
namespace lua {

/// The script type name of the C++ class T once a register function has
/// declared it ("cc.Node"); `fallback` before that.
const char* scriptTypeNameFor(const std::type_info& type, const char* fallback);

template <class T>
const char* scriptTypeOf() {
    return scriptTypeNameFor(typeid(T), std::is_base_of<Ref, T>::value ? "cc.Ref" : "");
}

/// The script type an argument of class T must have. A class that no
/// register function declared takes no argument at all: its name stands in,
/// which no userdata has, so the test fails instead of taking another class.
template <class T>
const char* argumentTypeOf() {
    return scriptTypeNameFor(typeid(T), "(unregistered class)");
}

/// A Lua number as an integer type: truncated toward zero, saturated at the
/// type's limits, 0 for NaN.
template <class I>
I toIntegral(lua_Number value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<lua_Number>(std::numeric_limits<I>::lowest())) return std::numeric_limits<I>::lowest();
    if (value >= static_cast<lua_Number>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}

template <class T, class Enable = void>
struct Arg;

// The number test of the binding runtime, with the common case first.
inline bool isNumberArgument(lua_State* L, int i, tolua_Error* err) {
    return lua_isnumber(L, i) || tolua_isnumber(L, i, 0, err);
}

// A number argument (a Lua number or a numeric string): its value, or false
// when the argument is no number.
__attribute__((always_inline)) inline bool getNumber(lua_State* L, int i, lua_Number* out) {
    lua_Number value = lua_tonumber(L, i);
    if (value == 0 && !lua_isnumber(L, i)) return false;
    *out = value;
    return true;
}

/// The low 32 bits of a number truncated toward zero (2^31 is -2^31), as the
/// value conversions read an int.
inline int lowInt32(lua_Number value) {
    if (std::isnan(value)) return 0;
    int64_t wide = value >= 9223372036854775807.0    ? INT64_MAX
                   : value <= -9223372036854775808.0 ? INT64_MIN
                                                     : static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(wide));
}

template <class T>
struct Arg<T, std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value>> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static bool get(lua_State* L, int i, T* out) {
        lua_Number value = 0;
        if (!getNumber(L, i, &value)) return false;
        if constexpr (std::is_integral<T>::value) {
            *out = toIntegral<T>(value);
        } else {
            *out = static_cast<T>(value);
        }
        return true;
    }
};

// An int and a byte (opacity) read as the value conversions read them: an
// int keeps the low 32 bits of the truncated number (2^31 is -2^31), a byte
// its low 8 bits (300 is 44), as scripts written for the engine expect.
template <>
struct Arg<int> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static bool get(lua_State* L, int i, int* out) {
        lua_Number value = 0;
        if (!getNumber(L, i, &value)) return false;
        *out = lowInt32(value);
        return true;
    }
};

template <>
struct Arg<uint8_t> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static bool get(lua_State* L, int i, uint8_t* out) {
        lua_Number value = 0;
        if (!getNumber(L, i, &value)) return false;
        *out = static_cast<uint8_t>(toIntegral<int64_t>(value));
        return true;
    }
};

template <class T>
struct Arg<T, std::enable_if_t<std::is_enum<T>::value>> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static bool get(lua_State* L, int i, T* out) {
        lua_Number value = 0;
        if (!getNumber(L, i, &value)) return false;
        *out = static_cast<T>(toIntegral<std::underlying_type_t<T>>(value));
        return true;
    }
};

// The binding runtime's boolean test lets nil through (false).
template <>
struct Arg<bool> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isboolean(L, i, 0, err) != 0; }
    static bool get(lua_State* L, int i, bool* out) {
        int type = lua_type(L, i);
        if (type != LUA_TBOOLEAN && type != LUA_TNIL) return false;
        *out = lua_toboolean(L, i) != 0;
        return true;
    }
};

// Its string test lets nil through too (the empty string); a number is text.
inline const char* getText(lua_State* L, int i, size_t* length, bool* ok) {
    const char* text = lua_tolstring(L, i, length);
    *ok = text || lua_isnil(L, i);
    return text;
}

template <>
struct Arg<std::string> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isstring(L, i, 0, err) != 0; }
    static bool get(lua_State* L, int i, std::string* out) {
        size_t length = 0;
        bool ok = false;
        const char* text = getText(L, i, &length, &ok);
        if (text) out->assign(text, length);
        return ok;
    }
};

template <>
struct Arg<const char*> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isstring(L, i, 0, err) != 0; }
    static bool get(lua_State* L, int i, const char** out) {
        size_t length = 0;
        bool ok = false;
        const char* text = getText(L, i, &length, &ok);
        *out = text ? text : "";
        return ok;
    }
};

template <>
struct Arg<Data> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isstring(L, i, 0, err) != 0; }
    static bool get(lua_State* L, int i, Data* out) {
        size_t length = 0;
        bool ok = false;
        const char* bytes = getText(L, i, &length, &ok);
        if (bytes && length) out->copy(reinterpret_cast<const unsigned char*>(bytes), static_cast<ssize_t>(length));
        return ok;
    }
};

/// Value types that travel as tables, read with the script runtime's readers.
template <class T, bool (*Reader)(lua_State*, int, T*, const char*)>
struct TableArg {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_istable(L, i, 0, err) != 0; }
    static bool get(lua_State* L, int i, T* out) {
        if (!lua_istable(L, i)) return false;
        Reader(L, i, out, "");
        return true;
    }
};

template <>
struct Arg<Vec2> : TableArg<Vec2, luaToVec2> {};
template <>
struct Arg<Vec3> : TableArg<Vec3, luaToVec3> {};
template <>
struct Arg<Vec4> : TableArg<Vec4, luaToVec4> {};
template <>
struct Arg<Mat4> : TableArg<Mat4, luaToMat4> {};
template <>
struct Arg<Size> : TableArg<Size, luaToSize> {};
template <>
struct Arg<Rect> : TableArg<Rect, luaToRect> {};
template <>
struct Arg<Color3B> : TableArg<Color3B, luaToColor3B> {};
template <>
struct Arg<Color4B> : TableArg<Color4B, luaToColor4B> {};
template <>
struct Arg<Color4F> : TableArg<Color4F, luaToColor4F> {};
template <>
struct Arg<BlendFunc> : TableArg<BlendFunc, luaToBlendFunc> {};
template <>
struct Arg<ValueMap> : TableArg<ValueMap, luaToValueMap> {};
template <>
struct Arg<ValueVector> : TableArg<ValueVector, luaToValueVector> {};
template <>
struct Arg<std::vector<std::string>> : TableArg<std::vector<std::string>, luaToStringVector> {};

/// An engine object (or nil, read as null) of the class T or a subclass:
/// after the first one, told by its metatable alone (ClassIdentity.h).
template <class T>
struct Arg<T*, std::enable_if_t<std::is_class<T>::value>> {
    static constexpr char key = 0;  // stands for T's script class in the registry

    static bool test(lua_State* L, int i, tolua_Error* err) {
        return tolua_isusertype(L, i, argumentTypeOf<T>(), 0, err) != 0;
    }
    static bool get(lua_State* L, int i, T** out) {
        const void* metatable = nullptr;
        if (!isRememberedKind(L, i, &key, &metatable) && !toluafix_is_kind(L, i, &key, nullptr)) {
            tolua_Error err;
            if (!test(L, i, &err)) return false;
            toluafix_remember_kinds(L, &key, argumentTypeOf<T>());
            *out = static_cast<T*>(tolua_tousertype(L, i, nullptr));
            return true;
        }
        *out = static_cast<T*>(*static_cast<void**>(lua_touserdata(L, i)));
        return true;
    }
};

/// An array table of engine objects of the class T (or subclasses).
template <class T>
struct Arg<Vector<T*>> {
    static bool test(lua_State* L, int i, tolua_Error* err) {
        if (!tolua_istable(L, i, 0, err)) return false;
        int count = static_cast<int>(lua_objlen(L, i));
        for (int k = 1; k <= count; ++k) {
            lua_rawgeti(L, i, k);
            bool ok = !lua_isnil(L, -1) && tolua_isusertype(L, lua_gettop(L), argumentTypeOf<T>(), 0, err);
            lua_pop(L, 1);
            if (!ok) {
                err->index = i;
                err->array = 1;
                err->type = argumentTypeOf<T>();
                return false;
            }
        }
        return true;
    }
    static bool get(lua_State* L, int i, Vector<T*>* out) {
        tolua_Error err;
        if (!test(L, i, &err)) return false;
        int count = static_cast<int>(lua_objlen(L, i));
        for (int k = 1; k <= count; ++k) {
            lua_rawgeti(L, i, k);
            if (T* object = static_cast<T*>(tolua_tousertype(L, lua_gettop(L), nullptr))) out->pushBack(object);
            lua_pop(L, 1);
        }
        return true;
    }
};

template <class T, class Enable = void>
struct Push;

template <class T>
struct Push<T, std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value>> {
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

template <class T>
struct Push<T, std::enable_if_t<std::is_enum<T>::value>> {
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

template <>
struct Push<bool> {
    static void push(lua_State* L, bool value) { lua_pushboolean(L, value); }
};

template <>
struct Push<std::string> {
    static void push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }
};

template <>
struct Push<const char*> {
    static void push(lua_State* L, const char* value) { lua_pushstring(L, value ? value : ""); }
};

template <>
struct Push<Data> {
    static void push(lua_State* L, const Data& value) {
        lua_pushlstring(L, reinterpret_cast<const char*>(value.getBytes()),
                        value.isNull() ? 0 : static_cast<size_t>(value.getSize()));
    }
};

template <class T, void (*Writer)(lua_State*, const T&)>
struct TablePush {
    static void push(lua_State* L, const T& value) { Writer(L, value); }
};

template <>
struct Push<Vec2> : TablePush<Vec2, vec2ToLua> {};
template <>
struct Push<Vec3> : TablePush<Vec3, vec3ToLua> {};
template <>
struct Push<Size> : TablePush<Size, sizeToLua> {};
template <>
struct Push<Rect> : TablePush<Rect, rectToLua> {};
template <>
struct Push<Color3B> : TablePush<Color3B, color3BToLua> {};
template <>
struct Push<Color4B> : TablePush<Color4B, color4BToLua> {};
template <>
struct Push<Color4F> : TablePush<Color4F, color4FToLua> {};
template <>
struct Push<BlendFunc> : TablePush<BlendFunc, blendFuncToLua> {};
template <>
struct Push<Mat4> : TablePush<Mat4, mat4ToLua> {};
template <>
struct Push<AffineTransform> : TablePush<AffineTransform, affineTransformToLua> {};
template <>
struct Push<Value> : TablePush<Value, valueToLua> {};
template <>
struct Push<ValueMap> : TablePush<ValueMap, valueMapToLua> {};
template <>
struct Push<ValueVector> : TablePush<ValueVector, valueVectorToLua> {};
template <>
struct Push<std::vector<std::string>> : TablePush<std::vector<std::string>, stringVectorToLua> {};

/// Engine objects under the script type of their run-time class; objects
/// that are no Ref (singletons such as the file utilities) as plain usertypes.
template <class T>
struct Push<T*, std::enable_if_t<std::is_class<T>::value>> {
    static void push(lua_State* L, T* object) {
        if constexpr (std::is_base_of<Ref, T>::value) {
            binding::pushObject(L, object, scriptTypeOf<T>());
        } else if (object) {
            tolua_pushusertype(L, object, scriptTypeOf<T>());
        } else {
            lua_pushnil(L);
        }
    }
};

template <class T>
struct Push<Vector<T*>> {
    static void push(lua_State* L, const Vector<T*>& objects) { objectVectorToLua(L, objects); }
};

template <class T>
struct Push<std::vector<T*>> {
    static void push(lua_State* L, const std::vector<T*>& objects) { objectVectorToLua(L, objects); }
};

}  // namespace lua
}  // namespace engine

#pragma once
// How the bound script functions take and give each C++ type.
//
// Arg<T> (T without const and reference): `test` is the binding runtime's
// type test of the argument (it fills the error record on failure) and
// `read` the value. Push<T>: one Lua value for a result.
//
// Numbers are Lua numbers (integers are truncated toward zero and saturate,
// but for int and uint8_t, which keep their low bits);
// strings may hold zero bytes; points, sizes, rectangles, colours and the
// other value types are tables with fixed keys ({x, y}, {width, height},
// {r, g, b, a}); engine objects are userdata under the script type of their
// run-time class; Data is a Lua string of its bytes.
#include <cmath>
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
#include "engine/lua/BindingSupport.h"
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

template <class T>
struct Arg<T, std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value>> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static T read(lua_State* L, int i) {
        if constexpr (std::is_integral<T>::value) {
            return toIntegral<T>(lua_tonumber(L, i));
        } else {
            return static_cast<T>(lua_tonumber(L, i));
        }
    }
};

// An int and a byte (opacity) read as the value conversions read them: an
// int keeps the low 32 bits of the truncated number (2^31 is -2^31), a byte
// its low 8 bits (300 is 44), as scripts written for the engine expect.
template <>
struct Arg<int> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static int read(lua_State* L, int i) {
        int value = 0;
        luaToInt32(L, i, &value);
        return value;
    }
};

template <>
struct Arg<uint8_t> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static uint8_t read(lua_State* L, int i) {
        uint16_t value = 0;
        luaToUint16(L, i, &value);
        return static_cast<uint8_t>(value);
    }
};

template <class T>
struct Arg<T, std::enable_if_t<std::is_enum<T>::value>> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return isNumberArgument(L, i, err); }
    static T read(lua_State* L, int i) {
        return static_cast<T>(toIntegral<std::underlying_type_t<T>>(lua_tonumber(L, i)));
    }
};

template <>
struct Arg<bool> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isboolean(L, i, 0, err) != 0; }
    static bool read(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

template <>
struct Arg<std::string> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isstring(L, i, 0, err) != 0; }
    static std::string read(lua_State* L, int i) {
        size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return text ? std::string(text, length) : std::string();
    }
};

template <>
struct Arg<const char*> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isstring(L, i, 0, err) != 0; }
    static const char* read(lua_State* L, int i) {
        const char* text = lua_tostring(L, i);
        return text ? text : "";
    }
};

template <>
struct Arg<Data> {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_isstring(L, i, 0, err) != 0; }
    static Data read(lua_State* L, int i) {
        size_t length = 0;
        const char* bytes = lua_tolstring(L, i, &length);
        Data data;
        if (bytes && length) data.copy(reinterpret_cast<const unsigned char*>(bytes), static_cast<ssize_t>(length));
        return data;
    }
};

/// Value types that travel as tables, read with the script runtime's readers.
template <class T, bool (*Reader)(lua_State*, int, T*, const char*)>
struct TableArg {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_istable(L, i, 0, err) != 0; }
    static T read(lua_State* L, int i) {
        T value{};
        Reader(L, i, &value, "");
        return value;
    }
};

template <>
struct Arg<Vec2> : TableArg<Vec2, luaToVec2> {};
template <>
struct Arg<Vec3> : TableArg<Vec3, luaToVec3> {};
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

/// An engine object (or nil, read as null) of the class T or a subclass.
template <class T>
struct Arg<T*, std::enable_if_t<std::is_class<T>::value>> {
    static bool test(lua_State* L, int i, tolua_Error* err) {
        return tolua_isusertype(L, i, argumentTypeOf<T>(), 0, err) != 0;
    }
    static T* read(lua_State* L, int i) { return static_cast<T*>(tolua_tousertype(L, i, nullptr)); }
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
    static Vector<T*> read(lua_State* L, int i) {
        Vector<T*> objects;
        int count = static_cast<int>(lua_objlen(L, i));
        for (int k = 1; k <= count; ++k) {
            lua_rawgeti(L, i, k);
            if (T* object = static_cast<T*>(tolua_tousertype(L, lua_gettop(L), nullptr))) objects.pushBack(object);
            lua_pop(L, 1);
        }
        return objects;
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
            pushObject(L, object, scriptTypeOf<T>());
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

// Global matrix, vector and random-number helpers. Scripts keep matrices as
// arrays of 16 numbers and vectors as {x, y[, z[, w]]} tables; each function
// reads its tables, computes with the engine's math types and pushes new
// tables. A table that cannot be read ends the call without a result.
#include <cstdlib>

#include "engine/base/Mat4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace binding;
using engine::Mat4;
using engine::Quaternion;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Stops at the first slot that fails, so err describes that slot; an empty range, first above
// last, yields true.
bool areTables(lua_State* L, int first, int last, tolua_Error* err) {
    for (int i = first; i <= last; ++i) {
        if (!tolua_istable(L, i, 0, err)) return false;
    }
    return true;
}

bool areNumbers(lua_State* L, int first, int last, tolua_Error* err) {
    for (int i = first; i <= last; ++i) {
        if (!tolua_isnumber(L, i, 0, err)) return false;
    }
    return true;
}

// Pushes x, y, z, w, the order in which mat4_decompose reads a rotation table through luaToVec4.
void quaternionToLua(lua_State* L, const Quaternion& q) { vec4ToLua(L, Vec4(q.x, q.y, q.z, q.w)); }

// A matrix table that cannot be read returns no values, so the script sees nil rather than an
// error.
int mat4_getInversed(lua_State* L) {
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err)) return raiseTypeError(L, "mat4_getInversed", &err);
    Mat4 m;
    if (!luaToMat4(L, 1, &m)) return 0;
    mat4ToLua(L, m.getInversed());
    return 1;
}

// The argument count chooses the form: 2 or 3 take a matrix and a vector table and push a
// 4-element table; 5 or 6 take a matrix and four numbers and push a 3-element table. Any other
// count returns nothing.
int mat4_transformVector(lua_State* L) {
    tolua_Error err;
    int argc = lua_gettop(L);
    if (argc == 2 || argc == 3) {
        if (!areTables(L, 1, 2, &err)) return raiseTypeError(L, "mat4_transformVector", &err);
        Mat4 m;
        Vec4 v;
        if (!luaToMat4(L, 1, &m) || !luaToVec4(L, 2, &v)) return 0;
        Vec4 result;
        m.transformVector(v, &result);
        vec4ToLua(L, result);
        return 1;
    }
    if (argc == 5 || argc == 6) {
        if (!tolua_istable(L, 1, 0, &err) || !areNumbers(L, 2, 5, &err)) {
            return raiseTypeError(L, "mat4_transformVector", &err);
        }
        Mat4 m;
        if (!luaToMat4(L, 1, &m)) return 0;
        Vec3 result;
        // Each Lua number is narrowed to float before the engine call, so large or precise values
        // lose digits.
        m.transformVector(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)),
                          static_cast<float>(lua_tonumber(L, 4)), static_cast<float>(lua_tonumber(L, 5)), &result);
        vec3ToLua(L, result);
        return 1;
    }
    return 0;
}

// Slots 2 to 4 are optional tables that select scale, rotation and translation. Each one that is
// present must be readable as a vector, or the call ends without a result before any
// decomposition.
int mat4_decompose(lua_State* L) {
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err)) return raiseTypeError(L, "mat4_decompose", &err);
    for (int i = 2; i <= 4; ++i) {
        if (!lua_isnoneornil(L, i) && !tolua_istable(L, i, 0, &err)) return raiseTypeError(L, "mat4_decompose", &err);
    }
    Mat4 m;
    if (!luaToMat4(L, 1, &m)) return 0;
    bool wantScale = !lua_isnoneornil(L, 2);
    bool wantRotation = !lua_isnoneornil(L, 3);
    bool wantTranslation = !lua_isnoneornil(L, 4);
    Vec3 scale;
    Quaternion rotation;
    Vec3 translation;
    if (wantScale && !luaToVec3(L, 2, &scale)) return 0;
    if (wantRotation && !luaToVec4(L, 3, &rotation)) return 0;
    if (wantTranslation && !luaToVec3(L, 4, &translation)) return 0;
    // Checked after the reads, so mat4_decompose(m) alone, with no part requested, returns
    // nothing.
    if (!wantScale && !wantRotation && !wantTranslation) return 0;
    m.decompose(wantScale ? &scale : nullptr, wantRotation ? &rotation : nullptr,
                wantTranslation ? &translation : nullptr);
    // A part that was not requested is stored as nil, so its key is absent. For example,
    // mat4_decompose(m, {0,0,0}, nil, {0,0,0}) gives a table with scale and translation only.
    lua_newtable(L);
    lua_pushstring(L, "scale");
    if (wantScale) vec3ToLua(L, scale); else lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pushstring(L, "rotation");
    if (wantRotation) quaternionToLua(L, rotation); else lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pushstring(L, "translation");
    if (wantTranslation) vec3ToLua(L, translation); else lua_pushnil(L);
    lua_rawset(L, -3);
    return 1;
}

int mat4_multiply(lua_State* L) {
    tolua_Error err;
    if (!areTables(L, 1, 2, &err)) return raiseTypeError(L, "mat4_multiply", &err);
    Mat4 a;
    Mat4 b;
    if (!luaToMat4(L, 1, &a) || !luaToMat4(L, 2, &b)) return 0;
    // Slot 1 is the left operand, so mat4_multiply(a, b) computes a * b, not b * a.
    mat4ToLua(L, a * b);
    return 1;
}

// Needs exactly two arguments; the translation is applied to the copy read from slot 1 before that
// copy is pushed.
int mat4_translate(lua_State* L) {
    if (lua_gettop(L) != 2) return 0;
    tolua_Error err;
    if (!areTables(L, 1, 2, &err)) return raiseTypeError(L, "tolua_engine_Mat4_translate", &err);
    Mat4 m;
    Vec3 v;
    if (!luaToMat4(L, 1, &m) || !luaToVec3(L, 2, &v)) return 0;
    m.translate(v);
    mat4ToLua(L, m);
    return 1;
}

// Slot 1 must still hold a readable matrix, or nothing is returned. The angle in slot 2 goes to
// Mat4::createRotationZ with that matrix as the destination.
int mat4_createRotationZ(lua_State* L) {
    if (lua_gettop(L) != 2) return 0;
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err) || !tolua_isnumber(L, 2, 0, &err)) {
        return raiseTypeError(L, "tolua_engine_Mat4_createRotationZ", &err);
    }
    Mat4 m;
    if (!luaToMat4(L, 1, &m)) return 0;
    Mat4::createRotationZ(static_cast<float>(lua_tonumber(L, 2)), &m);
    mat4ToLua(L, m);
    return 1;
}

// Exactly one argument, which must be a readable matrix table, or nothing is returned.
int mat4_setIdentity(lua_State* L) {
    if (lua_gettop(L) != 1) return 0;
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err)) return raiseTypeError(L, "tolua_engine_Mat4_setIdentity", &err);
    Mat4 m;
    if (!luaToMat4(L, 1, &m)) return 0;
    m.setIdentity();
    mat4ToLua(L, m);
    return 1;
}

// Takes either one vector table or three numbers; mat4_createTranslation(1, 2, 3) and
// mat4_createTranslation({1, 2, 3}) reach the two createTranslation overloads.
int mat4_createTranslation(lua_State* L) {
    tolua_Error err;
    int argc = lua_gettop(L);
    Mat4 m;
    if (argc == 1) {
        if (!tolua_istable(L, 1, 0, &err)) return raiseTypeError(L, "tolua_engine_Mat4_createTranslation", &err);
        Vec3 v;
        if (!luaToVec3(L, 1, &v, "cc.Mat4.createTranslation")) return 0;
        Mat4::createTranslation(v, &m);
    } else if (argc == 3) {
        if (!areNumbers(L, 1, 3, &err)) return raiseTypeError(L, "tolua_engine_Mat4_createTranslation", &err);
        Mat4::createTranslation(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)),
                                static_cast<float>(lua_tonumber(L, 3)), &m);
    } else {
        return 0;
    }
    mat4ToLua(L, m);
    return 1;
}

// One argument is read as a quaternion table {x, y, z, w}. Two arguments are an axis table
// followed by an angle number.
int mat4_createRotation(lua_State* L) {
    tolua_Error err;
    int argc = lua_gettop(L);
    Mat4 m;
    if (argc == 1) {
        if (!tolua_istable(L, 1, 0, &err)) return raiseTypeError(L, "tolua_engine_Mat4_createRotation", &err);
        Quaternion q;
        if (!luaToVec4(L, 1, &q, "cc.Mat4.createRotation")) return 0;
        Mat4::createRotation(q, &m);
    } else if (argc == 2) {
        if (!tolua_istable(L, 1, 0, &err) || !tolua_isnumber(L, 2, 0, &err)) {
            return raiseTypeError(L, "tolua_engine_Mat4_createRotation", &err);
        }
        Vec3 axis;
        if (!luaToVec3(L, 1, &axis, "cc.Mat4.createRotation")) return 0;
        Mat4::createRotation(axis, static_cast<float>(lua_tonumber(L, 2)), &m);
    } else {
        return 0;
    }
    mat4ToLua(L, m);
    return 1;
}

// A third table, when given, must be a readable vector: it is read into result before the cross
// product fills it.
int vec3_cross(lua_State* L) {
    tolua_Error err;
    int argc = lua_gettop(L);
    if (argc != 2 && argc != 3) return 0;
    if (!areTables(L, 1, argc, &err)) return raiseTypeError(L, "MathUtil_gcrossVec3", &err);
    Vec3 a;
    Vec3 b;
    Vec3 result;
    if (!luaToVec3(L, 1, &a) || !luaToVec3(L, 2, &b)) return 0;
    if (argc == 3 && !luaToVec3(L, 3, &result)) return 0;
    Vec3::cross(a, b, &result);
    vec3ToLua(L, result);
    return 1;
}

// Always returns three values. Any argument count other than four, or an unreadable point, gives
// false, 0, 0 without raising.
int vec2_isLineIntersect(lua_State* L) {
    float s = 0.0f;
    float t = 0.0f;
    bool intersects = false;
    if (lua_gettop(L) == 4) {
        tolua_Error err;
        if (!areTables(L, 1, 4, &err)) return raiseTypeError(L, "vec2_isLineIntersect", &err);
        Vec2 a, b, c, d;
        if (!luaToVec2(L, 1, &a) || !luaToVec2(L, 2, &b) || !luaToVec2(L, 3, &c) || !luaToVec2(L, 4, &d)) return 0;
        intersects = Vec2::isLineIntersect(a, b, c, d, &s, &t);
    }
    lua_pushboolean(L, intersects);
    lua_pushnumber(L, s);
    lua_pushnumber(L, t);
    return 3;
}

// A number from 0 to 1, both ends included. The generator's largest value is
// RAND_MAX (2^31-1 here, not 32767), so the division uses it.
int cc_mathutils_random(lua_State* L) {
    // Both operands become float before the division, so the quotient has float precision even
    // though Lua stores it as a number of its own type.
    lua_pushnumber(L, static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
    return 1;
}

}  // namespace

// tolua_module with a null name works on the table already on the stack, so these names become
// globals, and registering again replaces functions of the same names.
int registerMathGlobals(lua_State* L) {
    if (!L) return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_function(L, "mat4_getInversed", mat4_getInversed);
    tolua_function(L, "mat4_transformVector", mat4_transformVector);
    tolua_function(L, "mat4_decompose", mat4_decompose);
    tolua_function(L, "mat4_multiply", mat4_multiply);
    tolua_function(L, "mat4_translate", mat4_translate);
    tolua_function(L, "mat4_createRotationZ", mat4_createRotationZ);
    tolua_function(L, "mat4_setIdentity", mat4_setIdentity);
    tolua_function(L, "mat4_createTranslation", mat4_createTranslation);
    tolua_function(L, "mat4_createRotation", mat4_createRotation);
    tolua_function(L, "vec3_cross", vec3_cross);
    tolua_function(L, "vec2_isLineIntersect", vec2_isLineIntersect);
    tolua_function(L, "cc_mathutils_random", cc_mathutils_random);
    tolua_endmodule(L);
    return 0;
}

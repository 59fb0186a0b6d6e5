// Hand-written functions for engine methods that take C arrays or records:
// GL program uniforms and attributes, program-state attribute pointers and
// texture parameters.
#include <cstdint>
#include <type_traits>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "src/engine-bindings/common/GlValues.h"
#include "src/engine-bindings/renderer/RendererBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/tolua_fix.h"

using engine::GLProgram;
using binding::argumentCount;
using binding::Count;
using binding::Gone;
using binding::raiseCount;
using binding::raiseGone;
using binding::raiseTypeError;

namespace glbind {
namespace {

// Argument 1 as a program after the class test; raises on failure, so a
// return is never null. `selfForm`: "invalid 'self'" rather than "'cobj'".
GLProgram* checkProgram(lua_State* L, const char* bindingName, bool selfForm) {
    // Both forms check argument 1 against "cc.GLProgram"; the flag only picks which wording the
    // failure message uses.
    return binding::checkSelf<GLProgram>(L, "cc.GLProgram", bindingName, selfForm ? Gone::Self : Gone::Cobj);
}

// ---- cc.GLProgram -------------------------------------------------------------

int tolua_engine_GLProgram_create(lua_State* L) {
    tolua_Error err;
    // Argument 1 must be the class table itself, so the script calls this as
    // cc.GLProgram:create(vertexFile, fragmentFile).
    if (!tolua_isusertable(L, 1, "cc.GLProgram", 0, &err)) {
        return raiseTypeError(L, "tolua_engine_GLProgram_create", &err);
    }
    // The count leaves out the class table, so the two file names sit at stack indices 2 and 3.
    int argc = argumentCount(L);
    if (argc != 2) {
        return raiseCount(L, "cc.GLProgram:create", argc, 2, Count::WithoutHas);
    }
    // Both names are type-checked before either is read, so a bad second name raises before any
    // program is allocated.
    if (!tolua_isstring(L, 2, 0, &err) || !tolua_isstring(L, 3, 0, &err)) {
        return raiseTypeError(L, "tolua_engine_GLProgram_create", &err);
    }
    std::string vertexFile, fragmentFile;
    luaToStdString(L, 2, &vertexFile, "cc.GLProgram:create");
    luaToStdString(L, 3, &fragmentFile, "cc.GLProgram:create");
    // The nothrow form turns an out-of-memory failure into a null pointer rather than an
    // exception.
    auto* program = new (std::nothrow) GLProgram();
    // On allocation failure the call returns no values, so the script sees nil and no error is
    // raised.
    if (!program) return 0;
    // The program is autoreleased before it is initialised, so it is released in the same way
    // whether or not its shaders build.
    program->autorelease();
    // A program whose shaders did not build is handed back all the same.
    program->initWithFilenames(vertexFile, fragmentFile);
    // Pushes the program as a "cc.GLProgram" userdata, passing its numeric id and its Lua-id slot
    // to the tolua fix-up layer.
    toluafix_push_object(L, static_cast<int>(program->_ID), &program->_luaID, program, "cc.GLProgram");
    return 1;
}

int tolua_engine_GLProgram_getProgram(lua_State* L) {
    GLProgram* self = checkProgram(L, "tolua_engine_GLProgram_getProgram", true);
    int argc = argumentCount(L);
    if (argc != 0) {
        return raiseCount(L, "cc.GLProgram:getProgram", argc, 0, Count::Manual);
    }
    // The program handle goes back to the script as a plain Lua number.
    lua_pushnumber(L, self->getProgram());
    return 1;
}

int tolua_engine_GLProgram_setUniformLocationF32(lua_State* L) {
    const char* binding = "tolua_engine_GLProgram_setUniformLocationF32";
    GLProgram* self = checkProgram(L, binding, true);
    int argc = argumentCount(L);
    // The accepted shapes are a location plus one to four floats; anything else is rejected before
    // any argument is read.
    if (argc < 2 || argc > 5) {
        // This one's text starts with a blank.
        return raiseCount(L, " cc.GLProgram:setUniformLocationF32", argc, 2, Count::Manual);
    }
    tolua_Error err;
    // Checks indices 2 through argc + 1, which are the location and every float; for example, argc
    // 3 checks 2, 3 and 4.
    for (int i = 2; i <= argc + 1; ++i) {
        if (!tolua_isnumber(L, i, 0, &err)) return raiseTypeError(L, binding, &err);
    }
    int location = argSigned(L, 2);
    // Only the first argc - 1 slots are filled, and the switch below reads no slot past those.
    float f[4];
    // Floats start at index 3, so with argc 4 the slots f[0], f[1] and f[2] come from indices 3, 4
    // and 5.
    for (int i = 0; i < argc - 1; ++i) f[i] = argFloat(L, 3 + i);
    // The float count is argc - 1, so argc 2 picks the one-float setter and argc 5 falls to the
    // default, which is the four-float setter.
    switch (argc) {
        case 2: self->setUniformLocationWith1f(location, f[0]); break;
        case 3: self->setUniformLocationWith2f(location, f[0], f[1]); break;
        case 4: self->setUniformLocationWith3f(location, f[0], f[1], f[2]); break;
        default: self->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]); break;
    }
    // Returns no values, so the script gets nil rather than the program back.
    return 0;
}

// getUniform / getVertexAttrib: one name; the record as a table, or nil.
int getRecord(lua_State* L, bool uniform) {
    // Both getters share this body; the flag picks the engine lookup and the names used in error
    // messages.
    const char* binding = uniform ? "lua_engine_GLProgram_getUniform" : "lua_engine_GLProgram_getVertexAttrib";
    const char* scriptName = uniform ? "cc.GLProgram:getUniform" : "cc.GLProgram:getVertexAttrib";
    // Unlike getProgram, these getters use the 'cobj' wording when argument 1 is not a live
    // program.
    GLProgram* self = checkProgram(L, binding, false);
    int argc = argumentCount(L);
    // Exactly one argument is taken: the uniform or attribute name at index 2.
    if (argc != 1) return raiseCount(L, scriptName, argc, 1, Count::Generated);
    std::string name;
    // A name that does not convert returns no values, so the script sees nil without an error
    // being raised.
    if (!luaToStdString(L, 2, &name, scriptName)) return 0;
    if (uniform) {
        // A name the program does not know gives null here, and the script then gets an explicit
        // nil.
        engine::Uniform* record = self->getUniform(name);
        if (record) {
            uniformToLua(L, *record);
        } else {
            lua_pushnil(L);
        }
    } else {
        engine::VertexAttrib* record = self->getVertexAttrib(name);
        if (record) {
            vertexAttribToLua(L, *record);
        } else {
            lua_pushnil(L);
        }
    }
    return 1;
}

// The uniform and attribute getters differ only in the flag they pass to getRecord.
int lua_engine_GLProgram_getUniform(lua_State* L) { return getRecord(L, true); }
int lua_engine_GLProgram_getVertexAttrib(lua_State* L) { return getRecord(L, false); }

// The six uniform array setters: (location, values, count) with `perElement`
// values for each of the count elements; self is returned.
template <class T, class Apply>
int setUniformArray(lua_State* L, const char* method, int perElement, const char* arrayName, Apply apply) {
    // Both names are built from the method name, so each setter reports errors under its own
    // binding and script names.
    const std::string binding = std::string("lua_engine_GLProgram_") + method;
    const std::string scriptName = std::string("cc.GLProgram:") + method;
    GLProgram* self = checkProgram(L, binding.c_str(), false);
    int argc = argumentCount(L);
    // The three arguments are the location at index 2, the value table at index 3 and the element
    // count at index 4.
    if (argc != 3) return raiseCount(L, scriptName.c_str(), argc, 3, Count::Generated);
    int location = 0;
    uint32_t count = 0;
    // Both conversions run before either result is checked, so a bad location and a bad count are
    // each converted and judged in the same call.
    bool locationOk = luaToInt32(L, 2, &location, scriptName.c_str());
    bool countOk = luaToUint32(L, 4, &count, scriptName.c_str());
    if (!locationOk || !countOk) return luaL_error(L, "Parse params error in the %s", binding.c_str());
    tolua_Error err;
    // The table is checked only after the location and count have parsed.
    if (!tolua_istable(L, 3, 0, &err)) return raiseTypeError(L, binding.c_str(), &err);

    // The product is taken in 64 bits, so even a count near the uint32 maximum times 16 cannot
    // wrap; for example, Matrix4fv with a count of 3 needs 48 floats.
    uint64_t total = static_cast<uint64_t>(perElement) * count;
    std::vector<T> values;
    // A total above kMaxArrayElements is refused without attempting an allocation, and that case
    // gives the same error as a failed allocation.
    bool allocated = total <= kMaxArrayElements;
    if (allocated) {
        try {
            // Every slot starts at zero, so the loop below fully overwrites the buffer in order.
            values.assign(static_cast<size_t>(total), T());
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
    }
    if (!allocated) return luaL_error(L, "Allocate %s in the %s failed!", arrayName, binding.c_str());
    for (uint64_t i = 0; i < total; ++i) {
        // Reads table entry i + 1, because Lua arrays start at 1, with 0 as the default; a table
        // shorter than the total leaves zeros in the remaining values.
        double value = tolua_tofieldnumber(L, 3, static_cast<int>(i + 1), 0);
        // The branch is chosen at compile time, so integer arrays convert through toSigned and
        // float arrays use a plain narrowing cast.
        if constexpr (std::is_same<T, int>::value) {
            values[static_cast<size_t>(i)] = toSigned(value);
        } else {
            values[static_cast<size_t>(i)] = static_cast<float>(value);
        }
    }
    // The engine setter gets the element count, not the value total; for 3iv with a count of 2 it
    // gets 2 while the buffer holds 6 ints.
    apply(self, location, values.data(), count);
    // Trimming the stack to index 1 leaves only the program, which is returned so calls can be
    // chained.
    lua_settop(L, 1);
    return 1;
}

int lua_engine_GLProgram_setUniformLocationWith2iv(lua_State* L) {
    // Two ints per element, with errors naming the buffer "intArray".
    return setUniformArray<int>(L, "setUniformLocationWith2iv", 2, "intArray",
                                [](GLProgram* p, int l, int* v, unsigned int n) { p->setUniformLocationWith2iv(l, v, n); });
}
int lua_engine_GLProgram_setUniformLocationWith3iv(lua_State* L) {
    return setUniformArray<int>(L, "setUniformLocationWith3iv", 3, "intArray",
                                [](GLProgram* p, int l, int* v, unsigned int n) { p->setUniformLocationWith3iv(l, v, n); });
}
int lua_engine_GLProgram_setUniformLocationWith4iv(lua_State* L) {
    return setUniformArray<int>(L, "setUniformLocationWith4iv", 4, "intArray",
                                [](GLProgram* p, int l, int* v, unsigned int n) { p->setUniformLocationWith4iv(l, v, n); });
}
// One int per element; this entry sits after the 4iv form but works the same way through
// setUniformArray.
int lua_engine_GLProgram_setUniformLocationWith1iv(lua_State* L) {
    return setUniformArray<int>(L, "setUniformLocationWith1iv", 1, "intArray",
                                [](GLProgram* p, int l, int* v, unsigned int n) { p->setUniformLocationWith1iv(l, v, n); });
}
// The float vectors: `perElement` floats for each of the count elements.
template <int perElement>
int setFloatVectors(lua_State* L, const char* method, void (GLProgram::*set)(int, const float*, unsigned int)) {
    // The lambda captures the member pointer, so a single template body serves all four
    // float-vector setters.
    return setUniformArray<float>(L, method, perElement, "floatArray",
                                  [set](GLProgram* p, int l, float* v, unsigned int n) { (p->*set)(l, v, n); });
}
// One float per element, so a count of n reads n table entries.
int lua_engine_GLProgram_setUniformLocationWith1fv(lua_State* L) {
    return setFloatVectors<1>(L, "setUniformLocationWith1fv", &GLProgram::setUniformLocationWith1fv);
}
int lua_engine_GLProgram_setUniformLocationWith2fv(lua_State* L) {
    return setFloatVectors<2>(L, "setUniformLocationWith2fv", &GLProgram::setUniformLocationWith2fv);
}
int lua_engine_GLProgram_setUniformLocationWith3fv(lua_State* L) {
    return setFloatVectors<3>(L, "setUniformLocationWith3fv", &GLProgram::setUniformLocationWith3fv);
}
int lua_engine_GLProgram_setUniformLocationWith4fv(lua_State* L) {
    return setFloatVectors<4>(L, "setUniformLocationWith4fv", &GLProgram::setUniformLocationWith4fv);
}
// Each 2x2 matrix counts as one element of 4 floats.
int lua_engine_GLProgram_setUniformLocationWithMatrix2fv(lua_State* L) {
    return setUniformArray<float>(
        L, "setUniformLocationWithMatrix2fv", 4, "matrixArry",
        [](GLProgram* p, int l, float* v, unsigned int n) { p->setUniformLocationWithMatrix2fv(l, v, n); });
}
// Each 3x3 matrix counts as one element of 9 floats.
int lua_engine_GLProgram_setUniformLocationWithMatrix3fv(lua_State* L) {
    return setUniformArray<float>(
        L, "setUniformLocationWithMatrix3fv", 9, "matrixArry",
        [](GLProgram* p, int l, float* v, unsigned int n) { p->setUniformLocationWithMatrix3fv(l, v, n); });
}
// Each 4x4 matrix counts as one element of 16 floats.
int lua_engine_GLProgram_setUniformLocationWithMatrix4fv(lua_State* L) {
    return setUniformArray<float>(
        L, "setUniformLocationWithMatrix4fv", 16, "matrixArry",
        [](GLProgram* p, int l, float* v, unsigned int n) { p->setUniformLocationWithMatrix4fv(l, v, n); });
}

// ---- cc.GLProgramState --------------------------------------------------------

int lua_engine_GLProgramState_setVertexAttribPointer(lua_State* L) {
    const char* binding = "lua_engine_GLProgramState_setVertexAttribPointer";
    const char* scriptName = "cc.GLProgramState:setVertexAttribPointer";
    tolua_Error err;
    // Checks argument 1 against "cc.GLProgramState" before converting it to a pointer.
    if (!tolua_isusertype(L, 1, "cc.GLProgramState", 0, &err)) return raiseTypeError(L, binding, &err);
    auto* self = static_cast<engine::GLProgramState*>(tolua_tousertype(L, 1, nullptr));
    // A userdata whose engine object is gone gives null here; this raises the 'cobj' form of the
    // error.
    if (!self) return raiseGone(L, binding, Gone::Cobj);
    int argc = argumentCount(L);
    // The six arguments sit at indices 2 through 7: name, size, type, normalized, stride and
    // offset.
    if (argc != 6) return raiseCount(L, scriptName, argc, 6, Count::Generated);
    std::string name;
    int size = 0, stride = 0;
    uint32_t type = 0;
    bool normalized = false;
    long offset = 0;
    // Every argument is read (and any bad one logged) before any is judged.
    bool ok = luaToStdString(L, 2, &name, scriptName);
    // Each conversion comes before the && ok test, so it always runs even after an earlier
    // argument has failed.
    ok = luaToInt32(L, 3, &size, scriptName) && ok;
    ok = luaToUint32(L, 4, &type, scriptName) && ok;
    ok = luaToBoolean(L, 5, &normalized, scriptName) && ok;
    ok = luaToInt32(L, 6, &stride, scriptName) && ok;
    ok = luaToLong(L, 7, &offset, scriptName) && ok;
    // On any failed conversion the call returns no values and raises no error, so the pointer is
    // left unchanged.
    if (!ok) return 0;
    // The offset is a byte offset into the bound vertex buffer.
    self->setVertexAttribPointer(name, size, type, normalized, stride,
                                 reinterpret_cast<const void*>(static_cast<intptr_t>(offset)));
    // Returns the program state itself for chaining.
    lua_settop(L, 1);
    return 1;
}

// ---- cc.Texture2D ----------------------------------------------------------------

int tolua_engine_Texture2D_setTexParameters(lua_State* L) {
    tolua_Error err;
    // A type failure reports under the short name "setTexParameters", not the full binding name.
    if (!tolua_isusertype(L, 1, "cc.Texture2D", 0, &err)) return raiseTypeError(L, "setTexParameters", &err);
    auto* self = static_cast<engine::Texture2D*>(tolua_tousertype(L, 1, nullptr));
    // A null engine object gives the 'self' wording of the error.
    if (!self) return raiseGone(L, "tolua_engine_Texture2D_setTexParameters", Gone::Self);
    int argc = argumentCount(L);
    if (argc != 4) {
        return binding::raiseFunctionCount(L, "setTexParameters", "Texture2D", argc, 4, false);
    }
    // Indices 2 to 5 hold the four parameters; all four are type-checked before any is read.
    for (int i = 2; i <= 5; ++i) {
        if (!tolua_isnumber(L, i, 0, &err)) return raiseTypeError(L, "setTexParameters", &err);
    }
    // Argument order is minFilter, magFilter, wrapS, wrapT.
    engine::TexParams params;
    params.minFilter = argUnsigned(L, 2);
    params.magFilter = argUnsigned(L, 3);
    params.wrapS = argUnsigned(L, 4);
    params.wrapT = argUnsigned(L, 5);
    // Returns no values, so the texture is not handed back for chaining.
    self->setTexParameters(params);
    return 0;
}

// Each entry maps a script method name to its function; the null pair ends the list.
const luaL_Reg kGLProgramMethods[] = {
    {"create", tolua_engine_GLProgram_create},
    {"getProgram", tolua_engine_GLProgram_getProgram},
    {"setUniformLocationF32", tolua_engine_GLProgram_setUniformLocationF32},
    {"getUniform", lua_engine_GLProgram_getUniform},
    {"setUniformLocationWithMatrix2fv", lua_engine_GLProgram_setUniformLocationWithMatrix2fv},
    {"setUniformLocationWithMatrix3fv", lua_engine_GLProgram_setUniformLocationWithMatrix3fv},
    {"setUniformLocationWithMatrix4fv", lua_engine_GLProgram_setUniformLocationWithMatrix4fv},
    {"setUniformLocationWith2iv", lua_engine_GLProgram_setUniformLocationWith2iv},
    {"setUniformLocationWith3iv", lua_engine_GLProgram_setUniformLocationWith3iv},
    {"setUniformLocationWith4iv", lua_engine_GLProgram_setUniformLocationWith4iv},
    {"getVertexAttrib", lua_engine_GLProgram_getVertexAttrib},
    {"setUniformLocationWith1iv", lua_engine_GLProgram_setUniformLocationWith1iv},
    {"setUniformLocationWith1fv", lua_engine_GLProgram_setUniformLocationWith1fv},
    {"setUniformLocationWith2fv", lua_engine_GLProgram_setUniformLocationWith2fv},
    {"setUniformLocationWith3fv", lua_engine_GLProgram_setUniformLocationWith3fv},
    {"setUniformLocationWith4fv", lua_engine_GLProgram_setUniformLocationWith4fv},
    {nullptr, nullptr},
};

// Only setTexParameters is hand-written for Texture2D; its other methods are in
// lua_engine_Renderer.cpp.
const luaL_Reg kTexture2DMethods[] = {
    {"setTexParameters", tolua_engine_Texture2D_setTexParameters},
    {nullptr, nullptr},
};

// Only setVertexAttribPointer is hand-written for GLProgramState.
const luaL_Reg kGLProgramStateMethods[] = {
    {"setVertexAttribPointer", lua_engine_GLProgramState_setVertexAttribPointer},
    {nullptr, nullptr},
};

}  // namespace
}  // namespace glbind

// These accessors give code outside this unit access to tables that otherwise have internal
// linkage.
const luaL_Reg* corebind::glProgramManualMethods() { return glbind::kGLProgramMethods; }
const luaL_Reg* corebind::texture2DManualMethods() { return glbind::kTexture2DMethods; }
const luaL_Reg* corebind::glProgramStateManualMethods() { return glbind::kGLProgramStateMethods; }

// The earlier script API that old scripts still use: the value classes
// CCPoint, CCRect and CCSize (their constructors return plain tables), the
// legacy object array CCArray, the legacy string CCString, and the kmGL
// matrix-stack globals. Every function of these classes but CCArray's
// "capacity" first writes a notice that points scripts at Lua tables.
#include <string>

#include "engine/base/Array.h"
#include "engine/base/GLMatrixStack.h"
#include "engine/base/LegacyTypes.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/base/Vec2.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/engine-bindings/deprecated/DeprecatedBindings.h"
#include "src/script-runtime/ScriptTypes.h"

using namespace binding;
using engine::__Array;
using engine::__String;
using engine::Ref;

namespace {

// Only logs: the call goes on as before.
void notice(const char* className) {
    engine::log("%s will be not binded in lua,please use the lua's table instead", className);
}

// ---- CCPoint, CCRect, CCSize --------------------------------------------

// The value classes' constructors: the full form with numbers, else the
// form without arguments (which writes the notice a second time).
template <int Numbers>
bool fitsFullForm(lua_State* L, const char* type, tolua_Error* err) {
    // Argument 1 must be the class table, as in CCPoint:new(...) or a call of the class itself.
    if (!tolua_isusertable(L, 1, type, 0, err)) return false;
    // The numbers sit at indexes 2 to 1 + Numbers; for CCRect that is 2 to 5.
    for (int i = 2; i < 2 + Numbers; ++i) {
        if (!tolua_isnumber(L, i, 0, err)) return false;
    }
    // Nothing may follow the numbers, so CCPoint:new(1, 2, 3) misses the full form.
    return tolua_isnoobj(L, 2 + Numbers, err) != 0;
}

// Tests only argument 1; it is reached only after the full form has failed.
bool fitsEmptyForm(lua_State* L, const char* type, tolua_Error* err) {
    return tolua_isusertable(L, 1, type, 0, err) != 0;
}

// Lua numbers are doubles and the value types take floats, so precision beyond a float is dropped.
float numberAt(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

// The notice comes before any test, so even a call that then fails has logged it.
int CCPoint_new(lua_State* L) {
    tolua_Error err;
    notice("CCPoint");
    if (fitsFullForm<2>(L, "CCPoint", &err)) {
        vec2ToLua(L, engine::Vec2(numberAt(L, 2), numberAt(L, 3)));
        return 1;
    }
    notice("CCPoint");
    // Errors are named "new" whichever way the constructor was reached.
    if (!fitsEmptyForm(L, "CCPoint", &err)) return raiseTypeError(L, "new", &err);
    vec2ToLua(L, engine::Vec2());
    return 1;
}

int CCRect_new(lua_State* L) {
    tolua_Error err;
    notice("CCRect");
    if (fitsFullForm<4>(L, "CCRect", &err)) {
        rectToLua(L, engine::Rect(numberAt(L, 2), numberAt(L, 3), numberAt(L, 4), numberAt(L, 5)));
        return 1;
    }
    notice("CCRect");
    if (!fitsEmptyForm(L, "CCRect", &err)) return raiseTypeError(L, "new", &err);
    rectToLua(L, engine::Rect());
    return 1;
}

int CCSize_new(lua_State* L) {
    tolua_Error err;
    notice("CCSize");
    if (fitsFullForm<2>(L, "CCSize", &err)) {
        sizeToLua(L, engine::Size(numberAt(L, 2), numberAt(L, 3)));
        return 1;
    }
    notice("CCSize");
    if (!fitsEmptyForm(L, "CCSize", &err)) return raiseTypeError(L, "new", &err);
    sizeToLua(L, engine::Size());
    return 1;
}

// Frees argument 1's native pointer as an engine::Vec2; a null pointer deletes nothing.
int CCPoint_collect(lua_State* L) {
    delete static_cast<engine::Vec2*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// ---- argument tests shared by CCArray and CCString -----------------------

enum Arg { kNone, kNumber, kString, kObject, kArray, kOptionalBool, kConstObject };

// Tests the arguments after self (or the class table) and that nothing
// follows them; fills `err` with the first failure.
bool fitsArguments(lua_State* L, std::initializer_list<Arg> args, tolua_Error* err) {
    // Argument values start at index 2, after self or the class table.
    int index = 2;
    for (Arg arg : args) {
        bool ok = true;
        switch (arg) {
            // kNone takes no slot: continue skips the increment, so {kNone} means no arguments at
            // all and reaches the final test with index 2.
            case kNone: continue;
            case kNumber: ok = tolua_isnumber(L, index, 0, err); break;
            case kString: ok = tolua_isstring(L, index, 0, err); break;
            case kObject: ok = tolua_isusertype(L, index, "cc.Ref", 0, err); break;
            case kArray: ok = tolua_isusertype(L, index, "CCArray", 0, err); break;
            // A missing value or nil passes this test, which makes the flag optional.
            case kOptionalBool: ok = tolua_isboolean(L, index, 1, err); break;
            // Both legacy strings and engine objects count as objects here:
            // they descend from "cc.Ref", not from the old "CCObject".
            case kConstObject:
                // On a miss, err holds the second test's failure, naming "cc.Ref".
                ok = tolua_isusertype(L, index, "const CCObject", 0, err) ||
                     tolua_isusertype(L, index, "cc.Ref", 0, err);
                break;
        }
        if (!ok) return false;
        ++index;
    }
    // Nothing may follow the listed arguments: arr:count(1) fails here at index 2.
    return tolua_isnoobj(L, index, err) != 0;
}

template <class T>
T* selfOf(lua_State* L, const char* type, const char* name, std::initializer_list<Arg> args) {
    tolua_Error err;
    // The self test comes first, so a wrong self is reported before any argument.
    if (!tolua_isusertype(L, 1, type, 0, &err) || !fitsArguments(L, args, &err)) {
        raiseTypeError(L, name, &err);
        return nullptr;
    }
    T* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    // Right type but a cleared native pointer: the gone-object error instead.
    if (!self) raiseGone(L, name, Gone::SelfBare);
    return self;
}

// For class functions such as create: argument 1 must be the class table itself, not an array.
void checkClassCall(lua_State* L, const char* type, const char* name, std::initializer_list<Arg> args) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err) || !fitsArguments(L, args, &err)) raiseTypeError(L, name, &err);
}

Ref* objectAt(lua_State* L, int index) { return static_cast<Ref*>(tolua_tousertype(L, index, nullptr)); }
__Array* arrayAt(lua_State* L, int index) { return static_cast<__Array*>(tolua_tousertype(L, index, nullptr)); }
// Indexes go through unsigned int, so 2.9 reads as 2.
ssize_t indexAt(lua_State* L, int index) { return static_cast<ssize_t>(static_cast<unsigned int>(lua_tonumber(L, index))); }
// Nothing or nil means true; any other value counts by Lua truth, so 0 is true as well.
bool releaseFlagAt(lua_State* L, int index) { return lua_isnoneornil(L, index) ? true : lua_toboolean(L, index) != 0; }

void pushArray(lua_State* L, __Array* array) { pushObject(L, array, "CCArray"); }
void pushElement(lua_State* L, Ref* object) { pushObject(L, object, "cc.Ref"); }

// ---- CCArray ---------------------------------------------------------------

#define ARRAY_SELF(name, ...)          \
    notice("CCArray");                 \
    __Array* self = selfOf<__Array>(L, "CCArray", name, {__VA_ARGS__})

// {kNone} lets nothing follow the class table, so CCArray:create(5) fails the test.
int CCArray_create(lua_State* L) {
    notice("CCArray");
    checkClassCall(L, "CCArray", "create", {kNone});
    pushArray(L, __Array::create());
    return 1;
}

int CCArray_createWithObject(lua_State* L) {
    notice("CCArray");
    checkClassCall(L, "CCArray", "createWithObject", {kObject});
    // Argument 2 passed kObject: an engine object of "cc.Ref" or any class derived from it.
    pushArray(L, __Array::createWithObject(objectAt(L, 2)));
    return 1;
}

int CCArray_createWithArray(lua_State* L) {
    notice("CCArray");
    checkClassCall(L, "CCArray", "createWithArray", {kArray});
    pushArray(L, __Array::createWithArray(arrayAt(L, 2)));
    return 1;
}

int CCArray_createWithCapacity(lua_State* L) {
    notice("CCArray");
    checkClassCall(L, "CCArray", "createWithCapacity", {kNumber});
    // The same conversion as indexAt: a capacity of 10.5 asks for 10.
    pushArray(L, __Array::createWithCapacity(static_cast<ssize_t>(static_cast<unsigned int>(lua_tonumber(L, 2)))));
    return 1;
}

int CCArray_createWithContentsOfFile(lua_State* L) {
    notice("CCArray");
    checkClassCall(L, "CCArray", "createWithContentsOfFile", {kString});
    pushArray(L, __Array::createWithContentsOfFile(textArgument(L, 2)));
    return 1;
}

int CCArray_count(lua_State* L) {
    ARRAY_SELF("count", kNone);
    lua_pushnumber(L, static_cast<lua_Number>(self->count()));
    return 1;
}

int CCArray_capacity(lua_State* L) {
    __Array* self = selfOf<__Array>(L, "CCArray", "capacity", {kNone});
    lua_pushnumber(L, static_cast<lua_Number>(self->capacity()));
    return 1;
}

int CCArray_indexOfObject(lua_State* L) {
    ARRAY_SELF("indexOfObject", kObject);
    // An object the array does not hold answers the unsigned form of -1.
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<unsigned int>(self->getIndexOfObject(objectAt(L, 2)))));
    return 1;
}

int CCArray_objectAtIndex(lua_State* L) {
    ARRAY_SELF("objectAtIndex", kNumber);
    pushElement(L, self->getObjectAtIndex(indexAt(L, 2)));
    return 1;
}

int CCArray_lastObject(lua_State* L) {
    ARRAY_SELF("lastObject", kNone);
    pushElement(L, self->getLastObject());
    return 1;
}

int CCArray_randomObject(lua_State* L) {
    ARRAY_SELF("randomObject", kNone);
    pushElement(L, self->getRandomObject());
    return 1;
}

int CCArray_isEqualToArray(lua_State* L) {
    ARRAY_SELF("isEqualToArray", kArray);
    // The argument is tested as a CCArray, so a plain Lua table does not pass.
    lua_pushboolean(L, self->isEqualToArray(arrayAt(L, 2)));
    return 1;
}

int CCArray_containsObject(lua_State* L) {
    ARRAY_SELF("containsObject", kObject);
    lua_pushboolean(L, self->containsObject(objectAt(L, 2)));
    return 1;
}

int CCArray_addObject(lua_State* L) {
    ARRAY_SELF("addObject", kObject);
    self->addObject(objectAt(L, 2));
    return 0;
}

int CCArray_addObjectsFromArray(lua_State* L) {
    ARRAY_SELF("addObjectsFromArray", kArray);
    self->addObjectsFromArray(arrayAt(L, 2));
    return 0;
}

int CCArray_insertObject(lua_State* L) {
    ARRAY_SELF("insertObject", kObject, kNumber);
    self->insertObject(objectAt(L, 2), indexAt(L, 3));
    return 0;
}

int CCArray_removeLastObject(lua_State* L) {
    ARRAY_SELF("removeLastObject", kOptionalBool);
    // removeLastObject() and removeLastObject(nil) both pass true as the release flag.
    self->removeLastObject(releaseFlagAt(L, 2));
    return 0;
}

int CCArray_removeObject(lua_State* L) {
    ARRAY_SELF("removeObject", kObject, kOptionalBool);
    // removeObject(obj) releases by default; removeObject(obj, false) passes false.
    self->removeObject(objectAt(L, 2), releaseFlagAt(L, 3));
    return 0;
}

int CCArray_removeObjectAtIndex(lua_State* L) {
    ARRAY_SELF("removeObjectAtIndex", kNumber, kOptionalBool);
    self->removeObjectAtIndex(indexAt(L, 2), releaseFlagAt(L, 3));
    return 0;
}

int CCArray_removeObjectsInArray(lua_State* L) {
    ARRAY_SELF("removeObjectsInArray", kArray);
    self->removeObjectsInArray(arrayAt(L, 2));
    return 0;
}

int CCArray_removeAllObjects(lua_State* L) {
    ARRAY_SELF("removeAllObjects", kNone);
    self->removeAllObjects();
    return 0;
}

int CCArray_fastRemoveObject(lua_State* L) {
    ARRAY_SELF("fastRemoveObject", kObject);
    self->fastRemoveObject(objectAt(L, 2));
    return 0;
}

int CCArray_fastRemoveObjectAtIndex(lua_State* L) {
    ARRAY_SELF("fastRemoveObjectAtIndex", kNumber);
    self->fastRemoveObjectAtIndex(indexAt(L, 2));
    return 0;
}

int CCArray_exchangeObject(lua_State* L) {
    ARRAY_SELF("exchangeObject", kObject, kObject);
    self->exchangeObject(objectAt(L, 2), objectAt(L, 3));
    return 0;
}

int CCArray_exchangeObjectAtIndex(lua_State* L) {
    ARRAY_SELF("exchangeObjectAtIndex", kNumber, kNumber);
    self->exchangeObjectAtIndex(indexAt(L, 2), indexAt(L, 3));
    return 0;
}

int CCArray_reverseObjects(lua_State* L) {
    ARRAY_SELF("reverseObjects", kNone);
    self->reverseObjects();
    return 0;
}

int CCArray_reduceMemoryFootprint(lua_State* L) {
    ARRAY_SELF("reduceMemoryFootprint", kNone);
    self->reduceMemoryFootprint();
    return 0;
}

int CCArray_replaceObjectAtIndex(lua_State* L) {
    ARRAY_SELF("replaceObjectAtIndex", kNumber, kObject, kOptionalBool);
    self->replaceObjectAtIndex(indexAt(L, 2), objectAt(L, 3), releaseFlagAt(L, 4));
    return 0;
}

// Class functions (the create forms) and methods share one table; the tests inside each function,
// not the table, tell them apart.
const luaL_Reg kArrayFunctions[] = {
    {"create", CCArray_create},
    {"createWithObject", CCArray_createWithObject},
    {"createWithArray", CCArray_createWithArray},
    {"createWithCapacity", CCArray_createWithCapacity},
    {"createWithContentsOfFile", CCArray_createWithContentsOfFile},
    {"count", CCArray_count},
    {"capacity", CCArray_capacity},
    {"indexOfObject", CCArray_indexOfObject},
    {"objectAtIndex", CCArray_objectAtIndex},
    {"lastObject", CCArray_lastObject},
    {"randomObject", CCArray_randomObject},
    {"isEqualToArray", CCArray_isEqualToArray},
    {"containsObject", CCArray_containsObject},
    {"addObject", CCArray_addObject},
    {"addObjectsFromArray", CCArray_addObjectsFromArray},
    {"insertObject", CCArray_insertObject},
    {"removeLastObject", CCArray_removeLastObject},
    {"removeObject", CCArray_removeObject},
    {"removeObjectAtIndex", CCArray_removeObjectAtIndex},
    {"removeObjectsInArray", CCArray_removeObjectsInArray},
    {"removeAllObjects", CCArray_removeAllObjects},
    {"fastRemoveObject", CCArray_fastRemoveObject},
    {"fastRemoveObjectAtIndex", CCArray_fastRemoveObjectAtIndex},
    {"exchangeObject", CCArray_exchangeObject},
    {"exchangeObjectAtIndex", CCArray_exchangeObjectAtIndex},
    {"reverseObjects", CCArray_reverseObjects},
    {"reduceMemoryFootprint", CCArray_reduceMemoryFootprint},
    {"replaceObjectAtIndex", CCArray_replaceObjectAtIndex},
    {nullptr, nullptr},
};

// ---- CCString --------------------------------------------------------------

#define STRING_SELF(name, ...)         \
    notice("CCString");                \
    __String* self = selfOf<__String>(L, "const CCString", name, {__VA_ARGS__})

void pushString(lua_State* L, __String* string) { pushObject(L, string, "CCString"); }

int CCString_create(lua_State* L) {
    notice("CCString");
    // textArgument reads the value again as text; a nil that passed kString becomes "".
    checkClassCall(L, "CCString", "create", {kString});
    pushString(L, __String::create(textArgument(L, 2)));
    return 1;
}

int CCString_createWithData(lua_State* L) {
    notice("CCString");
    // The bytes, then how many of them to use.
    checkClassCall(L, "CCString", "createWithData", {kString, kNumber});
    size_t available = 0;
    // kString lets numbers through too; lua_tolstring converts them in place and reports the
    // text's byte count.
    const char* bytes = lua_tolstring(L, 2, &available);
    lua_Number wanted = lua_tonumber(L, 3);
    // Never read past the bytes the script handed over.
    ssize_t length = wanted < 0 ? -1 : static_cast<ssize_t>(wanted > static_cast<lua_Number>(available) ? available : wanted);
    pushString(L, __String::createWithData(reinterpret_cast<const unsigned char*>(bytes), length));
    return 1;
}

int CCString_createWithContentsOfFile(lua_State* L) {
    notice("CCString");
    checkClassCall(L, "CCString", "createWithContentsOfFile", {kString});
    pushString(L, __String::createWithContentsOfFile(textArgument(L, 2)));
    return 1;
}

// The numeric getters push their results as Lua numbers; boolValue alone pushes a boolean.
int CCString_intValue(lua_State* L) {
    STRING_SELF("intValue", kNone);
    lua_pushnumber(L, self->intValue());
    return 1;
}

int CCString_uintValue(lua_State* L) {
    STRING_SELF("uintValue", kNone);
    lua_pushnumber(L, self->uintValue());
    return 1;
}

int CCString_floatValue(lua_State* L) {
    STRING_SELF("floatValue", kNone);
    lua_pushnumber(L, self->floatValue());
    return 1;
}

int CCString_doubleValue(lua_State* L) {
    STRING_SELF("doubleValue", kNone);
    lua_pushnumber(L, self->doubleValue());
    return 1;
}

int CCString_boolValue(lua_State* L) {
    STRING_SELF("boolValue", kNone);
    lua_pushboolean(L, self->boolValue());
    return 1;
}

int CCString_getCString(lua_State* L) {
    STRING_SELF("getCString", kNone);
    // lua_pushstring stops at the first zero byte, so text holding one comes back shorter than
    // length() reports.
    lua_pushstring(L, self->getCString());
    return 1;
}

int CCString_length(lua_State* L) {
    STRING_SELF("length", kNone);
    lua_pushnumber(L, static_cast<lua_Number>(self->length()));
    return 1;
}

int CCString_compare(lua_State* L) {
    STRING_SELF("compare", kString);
    // A nil or non-text argument compares against "" through textArgument.
    lua_pushnumber(L, self->compare(textArgument(L, 2).c_str()));
    return 1;
}

int CCString_isEqual(lua_State* L) {
    // The other value may be a legacy string or any engine object; what counts as equal is left to
    // isEqual.
    STRING_SELF("isEqual", kConstObject);
    lua_pushboolean(L, self->isEqual(objectAt(L, 2)));
    return 1;
}

const luaL_Reg kStringFunctions[] = {
    {"create", CCString_create},
    {"createWithData", CCString_createWithData},
    {"createWithContentsOfFile", CCString_createWithContentsOfFile},
    {"intValue", CCString_intValue},
    {"uintValue", CCString_uintValue},
    {"floatValue", CCString_floatValue},
    {"doubleValue", CCString_doubleValue},
    {"boolValue", CCString_boolValue},
    {"getCString", CCString_getCString},
    {"length", CCString_length},
    {"compare", CCString_compare},
    {"isEqual", CCString_isEqual},
    {nullptr, nullptr},
};

// ---- kmGL ------------------------------------------------------------------

int kmGLPushMatrix(lua_State* L) {
    tolua_Error err;
    // A global function, not a method: arguments start at index 1, and here there must be none.
    if (!tolua_isnoobj(L, 1, &err)) return raiseTypeError(L, "kmGLPushMatrix", &err);
    engine::kmGLPushMatrix();
    return 0;
}

int kmGLPopMatrix(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnoobj(L, 1, &err)) return raiseTypeError(L, "kmGLPopMatrix", &err);
    engine::kmGLPopMatrix();
    return 0;
}

int kmGLTranslatef(lua_State* L) {
    tolua_Error err;
    // x, y and z sit at 1 to 3; the || chain stops at the first failure, leaving err on that
    // argument.
    if (!tolua_isnumber(L, 1, 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err)) {
        return raiseTypeError(L, "kmGLTranslatef", &err);
    }
    engine::kmGLTranslatef(numberAt(L, 1), numberAt(L, 2), numberAt(L, 3));
    return 0;
}

int kmGLLoadMatrix(lua_State* L) {
    tolua_Error err;
    // A single table and nothing after it; its elements are checked one by one below.
    if (!tolua_istable(L, 1, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        return raiseTypeError(L, "kmGLLoadMatrix", &err);
    }
    int length = static_cast<int>(lua_objlen(L, 1));
    // The matrix has sixteen elements; a longer table is a script error, not
    // something to write past the matrix or to cut silently.
    if (length > 16) return luaL_error(L, "kmGLLoadMatrix: a matrix has 16 elements, the table has %d", length);
    // Only indexes 1 to length are read, so a shorter table leaves the remaining elements as the
    // default-constructed matrix holds them.
    engine::Mat4 matrix;
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, 1, i);
        if (!tolua_isnumber(L, -1, 0, &err)) {
            lua_pop(L, 1);
            // err names the table argument, not the temporary slot -1 the element was tested at.
            err.index = 1;
            return raiseTypeError(L, "kmGLLoadMatrix", &err);
        }
        // Table element i lands in m[i - 1]: {a, b, ...} fills the matrix's storage from its
        // start.
        matrix.m[i - 1] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    // Reached only after every element is read; a bad element raises before the matrix is loaded.
    engine::kmGLLoadMatrix(&matrix);
    return 0;
}

// ---- registration ----------------------------------------------------------

void declareWithFunctions(lua_State* L, const char* name, const char* base, const char* nativeName,
                          lua_CFunction collector, const luaL_Reg* functions) {
    // Declares the class under the same name as its script type, then opens its table to add the
    // rows.
    declareScriptClass(L, name, name, base, nativeName, collector);
    tolua_beginmodule(L, name);
    // tolua_function stores each row, until the {nullptr, nullptr} end, into the class table
    // tolua_beginmodule opened.
    for (const luaL_Reg* fn = functions; fn->name; ++fn) tolua_function(L, fn->name, fn->func);
    // Closes the class table so the next declaration goes into the outer module again.
    tolua_endmodule(L);
}

void declareValueClass(lua_State* L, const char* name, lua_CFunction constructor, lua_CFunction collector) {
    // ".call" is the key tolua++ looks up when the class table itself is called, so CCPoint(1, 2)
    // reaches the same constructor with the class table as argument 1, as the form tests expect.
    const luaL_Reg functions[] = {{"new", constructor}, {"new_local", constructor}, {".call", constructor},
                                  {nullptr, nullptr}};
    // No base and no native type: these classes exist only for their constructors.
    declareWithFunctions(L, name, "", nullptr, collector, functions);
}

}  // namespace

int registerDeprecatedClasses(lua_State* L) {
    if (!L) return 0;
    // tolua_open first sets up the tolua++ tables in the state that the declarations below use.
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    declareValueClass(L, "CCPoint", CCPoint_new, CCPoint_collect);
    // CCRect and CCSize have no collector; only CCPoint's frees a native value.
    declareValueClass(L, "CCRect", CCRect_new, nullptr);
    declareValueClass(L, "CCSize", CCSize_new, nullptr);
    // CCArray's base: the old root class, declared bare so the array has it.
    const luaL_Reg none[] = {{nullptr, nullptr}};
    declareWithFunctions(L, "CCObject", "", nullptr, nullptr, none);
    declareWithFunctions(L, "CCArray", "CCObject", typeid(__Array).name(), nullptr, kArrayFunctions);
    declareWithFunctions(L, "CCString", "cc.Ref", typeid(__String).name(), nullptr, kStringFunctions);
    // The old label classes, which draw through labels.
    registerDeprecatedLabelClasses(L);
    // Functions of the outer module opened above, not members of any class.
    tolua_function(L, "kmGLPushMatrix", kmGLPushMatrix);
    tolua_function(L, "kmGLPopMatrix", kmGLPopMatrix);
    tolua_function(L, "kmGLTranslatef", kmGLTranslatef);
    tolua_function(L, "kmGLLoadMatrix", kmGLLoadMatrix);
    // Closes the module opened at the start; every declaration above must lie between the two.
    tolua_endmodule(L);
    return 0;
}

// "protobuf.c": runtime-typed protocol buffers for scripts. Scripts register
// descriptor sets (what `protoc -o` writes) and then code messages by type
// name: field by field through readers and writers, into Lua tables through
// `_decode`, or as fixed lists of values through patterns. The script-side
// wrapper that games ship builds its table API on these functions.
//
// Opening the module in Lua 5.1 registers it under the dotted name
// "protobuf.c": package.loaded["protobuf.c"] and the global table `protobuf`
// (made, or reused when it is a table) with the field `c` both get the
// function table. Scripts rely on that global.
#include <lua.hpp>

#include <cmath>
#include <vector>

#include "lua-modules/LuaModules.h"
#include "lua-modules/protobuf/ProtobufBinding.h"

namespace protobuf_c {

namespace {

const char kStateKey[] = "protobuf.c module state";
const char kGcMeta[] = "protobuf.c gc";
const char kAnchorMeta[] = "protobuf.c anchor";

// The module's state lives on the heap; this userdata, kept in the registry
// and as every function's upvalue, frees it when the Lua state closes. Other
// finalizers may run after that one, so they check `state` first.
struct StateHolder {
    ModuleState* state;
};

struct GcObject {
    StateHolder* holder;
    Env* env;
};

// Keeps a string alive, and its bytes readable through pointers, for as long
// as the slice tables pointing into it are reachable.
struct Anchor {
    StateHolder* holder;
    const void* begin;
    size_t size;
};

int anchorGc(lua_State* L)
{
    auto* anchor = static_cast<Anchor*>(lua_touserdata(L, 1));
    if (anchor && anchor->holder->state)
        anchor->holder->state->removeRegion(anchor->begin, anchor->size);
    return 0;
}

int stateGc(lua_State* L)
{
    auto* holder = static_cast<StateHolder*>(lua_touserdata(L, 1));
    delete holder->state;
    holder->state = nullptr;
    return 0;
}

int gcObjectCollect(lua_State* L)
{
    auto* object = static_cast<GcObject*>(lua_touserdata(L, 1));
    if (object && object->holder->state)
        object->holder->state->destroyEnv(object->env);
    return 0;
}

StateHolder* holderOf(lua_State* L)
{
    return static_cast<StateHolder*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Pushes the state holder of this Lua state, making it on first use.
void pushStateHolder(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
    if (lua_isuserdata(L, -1))
        return;
    lua_pop(L, 1);
    auto* holder = static_cast<StateHolder*>(lua_newuserdata(L, sizeof(StateHolder)));
    holder->state = nullptr;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, stateGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    holder->state = new ModuleState;
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);

    luaL_newmetatable(L, kGcMeta);
    lua_pushcfunction(L, gcObjectCollect);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    luaL_newmetatable(L, kAnchorMeta);
    lua_pushcfunction(L, anchorGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
}

// Raises; Lua errors unwind, so callers never go on with a bad handle.
void raiseBadHandle(lua_State* L, int index, const char* kind)
{
    if (!lua_touserdata(L, index))
        luaL_error(L, "userdata %d is nil", index);
    luaL_error(L, "userdata %d is not a live %s", index, kind);
}

// ---- environment ------------------------------------------------------------

int envNew(lua_State* L)
{
    lua_pushlightuserdata(L, moduleState(L).newEnv());
    return 1;
}

int envDelete(lua_State* L)
{
    moduleState(L).destroyEnv(&checkEnv(L, 1));
    return 0;
}

int envRegister(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    const std::string_view bytes = checkData(L, 2);
    switch (env.schema.registerSet(bytes)) {
    case RegisterResult::kOk:
        return 0;
    case RegisterResult::kUnreadable:
        env.lastError = "register open google.protobuf.FileDescriptorSet fail";
        break;
    case RegisterResult::kEmpty:
        env.lastError = "register empty";
        break;
    case RegisterResult::kBadFile:
        env.lastError = "register open fail";
        break;
    case RegisterResult::kMissingDependency:
        env.lastError = "register dependency error";
        break;
    }
    return luaL_error(L, "register fail");
}

// _env_type(env, typename [, field]): without a field, whether the type is
// a registered message; with one, its type code and, for enums and
// messages, the type's full name.
int envType(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    const std::string_view typeName = checkName(L, 2);
    const MessageType* type = env.schema.message(typeName);
    if (lua_isnoneornil(L, 3)) {
        lua_pushboolean(L, type != nullptr);
        return 1;
    }
    const std::string_view key = checkName(L, 3);
    const Field* field = type ? type->field(key) : nullptr;
    if (!field) {
        lua_pushinteger(L, kCodeNone);
        return 1;
    }
    const TypeCode code = env.schema.codeOf(*field);
    lua_pushinteger(L, code);
    const int base = code & ~kCodeRepeated;
    if (base != kCodeEnum && base != kCodeMessage)
        return 1;
    const std::string name = env.schema.typeNameOf(*field);
    lua_pushlstring(L, name.data(), name.size());
    return 2;
}

// Negative values give no result, as in the library scripts were written for.
int envEnumId(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    const EnumType* type = env.schema.enumeration(checkName(L, 2));
    const EnumValue* value = type ? type->byName(checkName(L, 3)) : nullptr;
    if (!value || value->number < 0)
        return 0;
    lua_pushinteger(L, value->number);
    return 1;
}

int lastError(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    lua_pushlstring(L, env.lastError.data(), env.lastError.size());
    env.lastError.clear();
    return 1;
}

// ---- lifetime helper ----------------------------------------------------------

// _gc(env): an object that frees the environment, with everything made in
// it, when the collector takes it.
int gcNew(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    auto* object = static_cast<GcObject*>(lua_newuserdata(L, sizeof(GcObject)));
    object->holder = holderOf(L);
    object->env = &env;
    luaL_getmetatable(L, kGcMeta);
    lua_setmetatable(L, -2);
    return 1;
}

GcObject* checkGcObject(lua_State* L)
{
    return static_cast<GcObject*>(luaL_checkudata(L, 1, kGcMeta));
}

// The environment owns its patterns and readers already, so handing them to
// the gc object only checks the arguments.
int gcAddPattern(lua_State* L)
{
    checkGcObject(L);
    checkPattern(L, 2);
    return 0;
}

int gcAddReader(lua_State* L)
{
    checkGcObject(L);
    checkReader(L, 2);
    return 0;
}

} // namespace

ModuleState& moduleState(lua_State* L)
{
    StateHolder* holder = holderOf(L);
    if (!holder || !holder->state)
        luaL_error(L, "protobuf.c is closed");
    return *holder->state;
}

Env& checkEnv(lua_State* L, int index)
{
    Env* env = moduleState(L).findEnv(lua_touserdata(L, index));
    if (!env || !lua_islightuserdata(L, index))
        raiseBadHandle(L, index, "protobuf environment");
    return *env;
}

namespace {

// A live handle of one kind, found with the given ModuleState lookup.
template <class T>
T& checkHandle(lua_State* L, int index, T* (ModuleState::*find)(const void*, Env**) const, Env** owner,
               const char* kind)
{
    T* object = (moduleState(L).*find)(lua_touserdata(L, index), owner);
    if (!object || !lua_islightuserdata(L, index))
        raiseBadHandle(L, index, kind);
    return *object;
}

} // namespace

Reader& checkReader(lua_State* L, int index, Env** owner)
{
    return checkHandle(L, index, &ModuleState::findReader, owner, "protobuf reader");
}

Writer& checkWriter(lua_State* L, int index, Env** owner)
{
    return checkHandle(L, index, &ModuleState::findWriter, owner, "protobuf writer");
}

Pattern& checkPattern(lua_State* L, int index, Env** owner)
{
    return checkHandle(L, index, &ModuleState::findPattern, owner, "protobuf pattern");
}

std::string_view checkName(lua_State* L, int index)
{
    size_t size;
    const char* text = luaL_checklstring(L, index, &size);
    return {text, size};
}

std::string_view checkData(lua_State* L, int index, bool* fromPointer, const char* otherTypeError)
{
    if (fromPointer)
        *fromPointer = false;
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING) {
        size_t size;
        const char* bytes = lua_tolstring(L, index, &size);
        return {bytes, size};
    }
    if (type != LUA_TLIGHTUSERDATA && type != LUA_TUSERDATA) {
        if (otherTypeError)
            luaL_error(L, "%s", otherTypeError);
        luaL_error(L, "userdata %d is nil", index);
    }
    const void* pointer = lua_touserdata(L, index);
    const lua_Number length = luaL_checknumber(L, index + 1);
    if (!(length >= 0 && length <= 2147483647.0))
        luaL_error(L, "bad length %f for userdata %d", length, index);
    const auto size = static_cast<size_t>(length);
    if (!pointer) {
        if (size == 0) // what an absent sub-message of an unpacked pattern points to
            return {};
        luaL_error(L, "userdata %d is nil", index);
    }
    const bool readable = type == LUA_TUSERDATA ? size <= lua_objlen(L, index)
                                                : moduleState(L).isReadable(pointer, size);
    if (!readable)
        luaL_error(L, "userdata %d does not hold %d bytes", index, static_cast<int>(size));
    if (fromPointer)
        *fromPointer = true;
    return {static_cast<const char*>(pointer), size};
}

void pushSliceMetatable(lua_State* L, int stringIndex)
{
    size_t size;
    const char* bytes = lua_tolstring(L, stringIndex, &size);
    lua_pushvalue(L, stringIndex);
    lua_createtable(L, 0, 1);
    auto* anchor = static_cast<Anchor*>(lua_newuserdata(L, sizeof(Anchor)));
    anchor->holder = holderOf(L);
    anchor->begin = bytes;
    anchor->size = size;
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, -4);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    luaL_getmetatable(L, kAnchorMeta);
    lua_setmetatable(L, -2);
    moduleState(L).addRegion(bytes, size);
    lua_setfield(L, -2, "anchor");
    lua_remove(L, -2);
}

int32_t checkInt32(lua_State* L, int index)
{
    return narrowToInt32(luaL_checknumber(L, index));
}

void pushFixed32(lua_State* L, uint32_t value)
{
    lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

void pushFixed64(lua_State* L, uint64_t value)
{
    const std::string bytes = littleEndian64(value);
    lua_pushlstring(L, bytes.data(), bytes.size());
}

void pushNumber(lua_State* L, const Schema& schema, const Field& field, int type, const Number& value)
{
    switch (schema.codeOf(field) & ~kCodeRepeated) {
    case kCodeInt:
        lua_pushinteger(L, static_cast<lua_Integer>(value.toInt64()));
        break;
    case kCodeReal:
        lua_pushnumber(L, value.toDouble());
        break;
    case kCodeBool:
        lua_pushboolean(L, value.toBool());
        break;
    case kCodeEnum: {
        const EnumValue* named = field.enumeration
                                     ? field.enumeration->byNumber(static_cast<int32_t>(value.toInt64()))
                                     : nullptr;
        if (named)
            lua_pushlstring(L, named->name.data(), named->name.size());
        else
            lua_pushnil(L);
        break;
    }
    case kCodeFixed64:
        pushFixed64(L, value.toUint64());
        break;
    case kCodeFixed32:
        pushFixed32(L, static_cast<uint32_t>(value.toUint64()));
        break;
    case kCodeInt64:
        lua_pushnumber(L, static_cast<lua_Number>(value.toInt64()));
        break;
    case kCodeUint:
        lua_pushnumber(L, static_cast<lua_Number>(value.toUint64()));
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

void pushDefault(lua_State* L, const Schema& schema, const Field& field)
{
    const int type = schema.typeOf(field);
    if (type == kTypeString)
        lua_pushlstring(L, field.defaults.s.data(), field.defaults.s.size());
    else if (type == kTypeBytes)
        lua_pushliteral(L, "");
    else if (isNumericType(type))
        pushNumber(L, schema, field, type, defaultNumber(schema, field));
    else
        lua_pushnil(L);
}

const luaL_Reg kEnvFunctions[] = {
    {"_env_new", envNew},
    {"_env_delete", envDelete},
    {"_env_register", envRegister},
    {"_env_type", envType},
    {"_env_enum_id", envEnumId},
    {"_last_error", lastError},
    {"_gc", gcNew},
    {"_add_pattern", gcAddPattern},
    {"_add_rmessage", gcAddReader},
    {nullptr, nullptr},
};

namespace {

// Every script function, in one table: the closures name their function by
// its index here.
const std::vector<luaL_Reg>& allFunctions()
{
    static const std::vector<luaL_Reg> functions = [] {
        std::vector<luaL_Reg> all;
        for (const luaL_Reg* group : {kEnvFunctions, kReaderFunctions, kWriterFunctions, kDecodeFunctions,
                                      kPatternFunctions})
            for (const luaL_Reg* f = group; f->name; ++f)
                all.push_back(*f);
        return all;
    }();
    return functions;
}

// Upvalues: the state holder, the function's index in allFunctions().
int dispatch(lua_State* L)
{
    const auto index = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(2)));
    ModuleState::CallScope scope(moduleState(L));
    return allFunctions()[index].func(L);
}

} // namespace

} // namespace protobuf_c

extern "C" int luaopen_protobuf_c(lua_State* L)
{
    using namespace protobuf_c;
    // luaL_register(L, "protobuf.c", ...) without functions: makes or finds
    // the module table with the side effects described above.
    static const luaL_Reg none[] = {{nullptr, nullptr}};
    luaL_register(L, "protobuf.c", none);
    const std::vector<luaL_Reg>& functions = allFunctions();
    for (size_t i = 0; i < functions.size(); ++i) {
        pushStateHolder(L);
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_pushcclosure(L, dispatch, 2);
        lua_setfield(L, -2, functions[i].name);
    }
    return 1;
}

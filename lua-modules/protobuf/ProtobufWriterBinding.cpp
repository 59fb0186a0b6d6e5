// Writers: a message built field by field with `_wmessage_*`, then
// serialized. Numeric setters take any numeric field and convert; an unknown
// key is ignored and noted in the last error, except for strings and enum
// names, which raise "Write string error : <value>".
#include <cstdio>

#include "lua-modules/protobuf/ProtobufBinding.h"
#include "lua-modules/protobuf/Decoder.h"

namespace protobuf_c {

namespace {

// Bundles the environment, the writer passed as Lua argument 1, and the field named by argument 2.
// The field is nullptr when the message type has no field of that name, and every setter checks
// for that before it writes.
struct Target {
    Env* env = nullptr;
    Writer* writer = nullptr;
    const Field* field = nullptr;
};

// Reads only arguments 1 and 2. The environment comes back through the pointer given to
// checkWriter, so setters can set lastError without looking it up again.
Target target(lua_State* L)
{
    Target t;
    t.writer = &checkWriter(L, 1, &t.env);
    t.field = t.writer->type().field(checkName(L, 2));
    return t;
}

// An unknown field and a value the writer refuses end the same way: the call returns normally and
// only lastError holds keyError. A script has to read the last error to notice that a value was
// dropped.
void writeNumber(const Target& t, const Number& value, const char* keyError)
{
    if (!t.field || !t.writer->writeNumber(*t.field, value))
        t.env->lastError = keyError;
}

// On an unknown message name this returns a null light userdata instead of raising, with "Proto
// not found" in lastError. Otherwise the new Writer is handed to the module state, and the script
// holds only a raw pointer.
int writerNew(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    const MessageType* type = env.schema.message(checkName(L, 2));
    if (!type) {
        env.lastError = "Proto not found";
        lua_pushlightuserdata(L, nullptr);
        return 1;
    }
    lua_pushlightuserdata(L, moduleState(L).adoptWriter(env, std::make_unique<Writer>(env.schema, *type)));
    return 1;
}

int writerDelete(lua_State* L)
{
    // A null light userdata, which writerNew and writerMessage return on failure, is accepted and
    // ignored, so a script can delete a result without checking it first.
    if (lua_islightuserdata(L, 1) && !lua_touserdata(L, 1))
        return 0;
    moduleState(L).deleteWriter(&checkWriter(L, 1));
    return 0;
}

int writerInteger(lua_State* L)
{
    const Target t = target(L);
    writeNumber(t, Number::fromSigned(checkInt32(L, 3)), "wmessage_interger query key error");
    return 0;
}

int writerReal(lua_State* L)
{
    const Target t = target(L);
    writeNumber(t, Number::fromReal(luaL_checknumber(L, 3)), "wmessage_real query key error");
    return 0;
}

int writerString(lua_State* L)
{
    const Target t = target(L);
    const std::string_view value = checkName(L, 3);
    bool written = false;
    if (t.field) {
        // Enum fields take the value's name, not its number. The name is looked up in the resolved
        // enum and its number is written. An unknown name, or an enum type that never resolved,
        // raises the same error as a refused string.
        if (t.env->schema.typeOf(*t.field) == kTypeEnum) {
            const EnumValue* named = t.field->enumeration ? t.field->enumeration->byName(value) : nullptr;
            written = named && t.writer->writeNumber(*t.field, Number::fromSigned(named->number));
        } else {
            written = t.writer->writeBytes(*t.field, value);
        }
    }
    if (!written)
        return luaL_error(L, "Write string error : %s", lua_tostring(L, 3));
    return 0;
}

int writerMessage(lua_State* L)
{
    const Target t = target(L);
    // The depth check runs before the field is checked. The new sub-writer would sit at depth() +
    // 1, which must stay below kMaxNesting, so even an unknown field name raises at that depth.
    if (t.writer->depth() + 1 >= kMaxNesting)
        return luaL_error(L, "wmessage_message nesting too deep");
    Writer* sub = t.field ? t.writer->addMessage(*t.field) : nullptr;
    if (!sub) {
        t.env->lastError = "wmessage_message query key error";
        lua_pushlightuserdata(L, nullptr);
        return 1;
    }
    // The returned pointer is used as the writer argument of later _wmessage_* calls, so it is
    // registered with the module state under this environment before it is handed out.
    moduleState(L).registerSubWriter(*t.env, sub);
    lua_pushlightuserdata(L, sub);
    return 1;
}

// fixed32: the value is carried in a light userdata.
int writerInt32(lua_State* L)
{
    const Target t = target(L);
    if (!lua_islightuserdata(L, 3))
        return luaL_error(L, "Need a lightuserdata for int32");
    // Only the low 32 bits of the pointer value are kept, so a light userdata whose address is
    // 0x100000005 writes 5.
    const auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, 3)));
    writeNumber(t, Number::fromUnsigned(value), "wmessage_int32 query key error");
    return 0;
}

// fixed64: eight little-endian bytes, or a light userdata.
int writerInt64(lua_State* L)
{
    const Target t = target(L);
    uint64_t value = 0;
    if (lua_type(L, 3) == LUA_TSTRING) {
        size_t size;
        const char* bytes = lua_tolstring(L, 3, &size);
        // Exactly 8 bytes are required, with the first byte least significant: the bytes 01 02 00
        // 00 00 00 00 00 give 0x0201, which is 513.
        if (size != 8)
            return luaL_error(L, "Need an 8 length string for int64");
        value = loadLittleEndian64(bytes);
    } else if (lua_islightuserdata(L, 3)) {
        // On a platform with a 32-bit uintptr_t, the upper half of value is always zero on this
        // path.
        value = reinterpret_cast<uintptr_t>(lua_touserdata(L, 3));
    } else {
        return luaL_error(L, "Need an int64 type");
    }
    writeNumber(t, Number::fromUnsigned(value), "wmessage_int64 query key error");
    return 0;
}

int writerInt52(lua_State* L)
{
    const Target t = target(L);
    // Unlike writerInteger, the value is read as a Lua number, not limited to 32 bits. A double
    // holds integers exactly only up to 2^53.
    writeNumber(t, Number::fromSigned(saturateToInt64(luaL_checknumber(L, 3))), "wmessage_int52 query key error");
    return 0;
}

int writerUint52(lua_State* L)
{
    const Target t = target(L);
    const lua_Number n = luaL_checknumber(L, 3);
    // Negative numbers are rejected before any unsigned conversion. LUA_NUMBER_FMT formats the
    // value the way Lua prints numbers, and the result is put into the error text.
    if (n < 0) {
        char text[64];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, n);
        return luaL_error(L, "negative number : %s passed to unsigned field", text);
    }
    writeNumber(t, Number::fromUnsigned(saturateToUint64(n)), "wmessage_uint52 query key error");
    return 0;
}

// The bytes stay with the writer until it is deleted.
int writerBuffer(lua_State* L)
{
    Env* env = nullptr;
    Writer& writer = checkWriter(L, 1, &env);
    // Lua receives a raw pointer and a length rather than a string, so nothing is copied. The
    // script must use them before it deletes the writer.
    const std::string& bytes = moduleState(L).writerBuffer(*env, writer);
    lua_pushlightuserdata(L, const_cast<char*>(bytes.data()));
    lua_pushinteger(L, static_cast<lua_Integer>(bytes.size()));
    return 2;
}

int writerBufferString(lua_State* L)
{
    // Unlike writerBuffer, serialize produces a fresh string that lua_pushlstring copies into Lua,
    // so the result does not depend on the writer staying alive.
    const std::string bytes = checkWriter(L, 1).serialize();
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

} // namespace

// Maps the names scripts call to their handlers. The final null pair ends the array, as luaL_Reg
// tables require.
const luaL_Reg kWriterFunctions[] = {
    {"_wmessage_new", writerNew},
    {"_wmessage_delete", writerDelete},
    {"_wmessage_integer", writerInteger},
    {"_wmessage_real", writerReal},
    {"_wmessage_string", writerString},
    {"_wmessage_message", writerMessage},
    {"_wmessage_int32", writerInt32},
    {"_wmessage_int64", writerInt64},
    {"_wmessage_int52", writerInt52},
    {"_wmessage_uint52", writerUint52},
    {"_wmessage_buffer", writerBuffer},
    {"_wmessage_buffer_string", writerBufferString},
    {nullptr, nullptr},
};

} // namespace protobuf_c

// Readers: one message decoded at once (nested messages included), then read
// field by field with `_rmessage_*`. An absent field reads as its default, a
// key that is not a field as zero or "", an index past the end of a repeated
// field as the element default. The reader keeps its own copy of the bytes.
#include "lua-modules/protobuf/ProtobufBinding.h"

namespace protobuf_c {

namespace {

struct Access {
    Env* env = nullptr;
    Reader* reader = nullptr;
    const Field* field = nullptr; // nullptr for a key that is not a field
    int type = 0;
    const Reader::Values* values = nullptr; // nullptr when absent
    size_t index = 0;
    const Element* element = nullptr; // nullptr when absent or out of range
};

Access access(lua_State* L, bool indexRequired)
{
    Access a;
    a.reader = &checkReader(L, 1, &a.env);
    const std::string_view key = checkName(L, 2);
    const int32_t index = indexRequired || !lua_isnoneornil(L, 3) ? checkInt32(L, 3) : 0;
    a.field = a.reader->type().field(key);
    if (!a.field)
        return a;
    a.type = a.env->schema.typeOf(*a.field);
    a.values = a.reader->values(*a.field);
    if (!a.values)
        return a;
    if (!a.field->repeated())
        a.index = a.values->elements.size() - 1; // the index does not matter for singular fields
    else if (index >= 0 && static_cast<size_t>(index) < a.values->elements.size())
        a.index = static_cast<size_t>(index);
    else
        return a;
    a.element = &a.values->elements[a.index];
    return a;
}

// The field's value as a number: zero for keys that are not numeric fields.
Number numberOf(const Access& a)
{
    if (!a.field || !isNumericType(a.type))
        return Number::fromSigned(0);
    if (!a.element)
        return defaultNumber(a.env->schema, *a.field);
    return interpret(a.type, a.element->raw, a.element->wire);
}

int readerNew(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    const std::string_view typeName = checkName(L, 2);
    const std::string_view data = checkData(L, 3);
    const MessageType* type = env.schema.message(typeName);
    if (!type) {
        env.lastError = "Proto not found";
        return 0;
    }
    std::unique_ptr<Reader> reader = Reader::decodeCopy(env.schema, *type, data);
    if (!reader) {
        env.lastError = "rmessage decode context error";
        return 0;
    }
    lua_pushlightuserdata(L, moduleState(L).adoptReader(env, std::move(reader)));
    return 1;
}

int readerDelete(lua_State* L)
{
    moduleState(L).deleteReader(&checkReader(L, 1));
    return 0;
}

// Low 32 bits as a signed int32; an enum's number; 1 or 0 for bool.
int readerInteger(lua_State* L)
{
    const Number n = numberOf(access(L, true));
    lua_pushinteger(L, static_cast<int32_t>(static_cast<uint32_t>(n.toUint64())));
    return 1;
}

int readerInt32(lua_State* L)
{
    pushFixed32(L, static_cast<uint32_t>(numberOf(access(L, true)).toUint64()));
    return 1;
}

int readerInt64(lua_State* L)
{
    pushFixed64(L, numberOf(access(L, true)).toUint64());
    return 1;
}

int readerInt52(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(numberOf(access(L, true)).toInt64()));
    return 1;
}

int readerUint52(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(numberOf(access(L, true)).toUint64()));
    return 1;
}

int readerReal(lua_State* L)
{
    lua_pushnumber(L, numberOf(access(L, true)).toDouble());
    return 1;
}

// Strings and bytes as they are; an enum as its value's name, nil for a
// number the enum does not name.
int readerString(lua_State* L)
{
    const Access a = access(L, false);
    if (a.type == kTypeEnum) {
        pushNumber(L, a.env->schema, *a.field, a.type, numberOf(a));
        return 1;
    }
    if (a.type != kTypeString && a.type != kTypeBytes) {
        lua_pushliteral(L, "");
        return 1;
    }
    if (!a.element) {
        pushDefault(L, a.env->schema, *a.field);
        return 1;
    }
    const std::string_view bytes = a.reader->bytes(*a.element);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

// A sub-reader; for an absent field a shared reader with nothing set, so that
// reading it gives the defaults.
int readerMessage(lua_State* L)
{
    const Access a = access(L, false);
    if (!a.field || a.type != kTypeMessage || !a.field->message) {
        a.env->lastError = "Invalid key for sub-message";
        lua_pushlightuserdata(L, nullptr);
        return 1;
    }
    Reader* sub = nullptr;
    if (a.element && a.index < a.values->messages.size())
        sub = a.values->messages[a.index].get();
    else
        sub = moduleState(L).emptyReader(*a.env, *a.field->message);
    lua_pushlightuserdata(L, sub);
    return 1;
}

int readerSize(lua_State* L)
{
    Access a;
    a.reader = &checkReader(L, 1, &a.env);
    const Field* field = a.reader->type().field(checkName(L, 2));
    const Reader::Values* values = field ? a.reader->values(*field) : nullptr;
    size_t count = values ? values->elements.size() : 0;
    if (field && !field->repeated() && count > 1)
        count = 1;
    lua_pushinteger(L, static_cast<lua_Integer>(count));
    return 1;
}

} // namespace

const luaL_Reg kReaderFunctions[] = {
    {"_rmessage_new", readerNew},
    {"_rmessage_delete", readerDelete},
    {"_rmessage_integer", readerInteger},
    {"_rmessage_int32", readerInt32},
    {"_rmessage_int64", readerInt64},
    {"_rmessage_int52", readerInt52},
    {"_rmessage_uint52", readerUint52},
    {"_rmessage_real", readerReal},
    {"_rmessage_string", readerString},
    {"_rmessage_message", readerMessage},
    {"_rmessage_size", readerSize},
    {nullptr, nullptr},
};

} // namespace protobuf_c

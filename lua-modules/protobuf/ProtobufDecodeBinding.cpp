// `_decode(env, fn, target, typename, data[, len])`: decodes one message into
// a Lua table, field by field in wire order. A singular field sets
// target[name]; a repeated one appends to an array made fresh the first time
// the field appears in this call. A message field is not decoded here:
// fn(typename, bytes) is called and its first result stored, which lets the
// script wrapper decode sub-messages lazily. An enum number the enum does not
// name is skipped. Returns true, or false with the reason in the last error
// ("decode context error"; empty for a record of a wire type its field does
// not take); fields decoded before a fault stay in the table.
#include "lua-modules/protobuf/ProtobufBinding.h"

#include "lua-modules/protobuf/Decoder.h"

namespace protobuf_c {

namespace {

enum Slot { kEnv = 1, kCallback = 2, kTarget = 3, kArrays = 7 };

// Pushes one value; returns false (pushing nothing) when it has no Lua form.
bool pushValue(lua_State* L, const Schema& schema, const Field& field, int type, const Element& element,
               std::string_view data)
{
    if (type == kTypeMessage) {
        const std::string typeName = schema.typeNameOf(field);
        lua_pushvalue(L, kCallback);
        lua_pushlstring(L, typeName.data(), typeName.size());
        lua_pushlstring(L, data.data() + element.offset, element.size);
        lua_call(L, 2, 1);
        return true;
    }
    if (isLengthType(type)) {
        lua_pushlstring(L, data.data() + element.offset, element.size);
        return true;
    }
    pushNumber(L, schema, field, type, interpret(type, element.raw, element.wire));
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// Leaves the array of a repeated field on the stack, made on first use.
void pushArray(lua_State* L, const Field& field)
{
    lua_rawgeti(L, kArrays, field.number);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawseti(L, kArrays, field.number);
    lua_pushlstring(L, field.name.data(), field.name.size());
    lua_pushvalue(L, -2);
    lua_rawset(L, kTarget);
}

int decode(lua_State* L)
{
    Env& env = checkEnv(L, kEnv);
    luaL_checktype(L, kCallback, LUA_TFUNCTION);
    luaL_checktype(L, kTarget, LUA_TTABLE);
    const std::string_view typeName = checkName(L, 4);
    bool fromPointer = false;
    std::string_view data = checkData(L, 5, &fromPointer);
    // A callback could free what a pointer points to.
    std::string copy;
    if (fromPointer) {
        copy.assign(data.data(), data.size());
        data = copy;
    }
    const MessageType* type = env.schema.message(typeName);
    if (!type) {
        env.lastError = "Proto not found";
        lua_pushboolean(L, false);
        return 1;
    }
    lua_settop(L, kArrays - 1);
    lua_newtable(L); // kArrays: this call's arrays by field number
    const Walk walk = forEachElement(env.schema, *type, data, [&](const Field& field, int fieldType, const Element& e) {
        luaL_checkstack(L, 8, "decode");
        if (field.repeated()) {
            pushArray(L, field);
            if (pushValue(L, env.schema, field, fieldType, e, data))
                lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
            lua_pop(L, 1);
        } else {
            lua_pushlstring(L, field.name.data(), field.name.size());
            if (pushValue(L, env.schema, field, fieldType, e, data))
                lua_rawset(L, kTarget);
            else
                lua_pop(L, 1);
        }
        return true;
    });
    // A wire-type mismatch leaves an empty reason, as the library does.
    if (walk == Walk::kMalformed)
        env.lastError = "decode context error";
    else if (walk == Walk::kWrongWireType)
        env.lastError.clear();
    lua_pushboolean(L, walk == Walk::kDone);
    return 1;
}

} // namespace

const luaL_Reg kDecodeFunctions[] = {
    {"_decode", decode},
    {nullptr, nullptr},
};

} // namespace protobuf_c

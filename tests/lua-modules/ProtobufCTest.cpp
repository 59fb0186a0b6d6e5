// "protobuf.c" through the test wrapper (protobuf.lua) and directly: the
// registry, message coding rules, readers, writers, patterns, and arguments
// that must raise rather than crash.
#include <gtest/gtest.h>

#include "LuaState.h"

namespace {

using lua_modules_testing::LuaState;

// Fixture whose SetUp leaves these globals for every test: `pb_` (the wrapper), `c` (the C
// module), `E` (a separate environment registered from the same schema bytes), the type name `T`,
// the raw schema files, `raises` and `enc`.
class ProtobufCTest : public ::testing::Test {
protected:
    // The build paths are spliced into single-quoted Lua string literals, so a path containing a
    // quote or a backslash sequence would change the chunk. `raises` matches with `string.find`
    // patterns, so callers escape magic characters, as the pattern test does with %% and %(.
    void SetUp() override
    {
        ASSERT_EQ(lua.run(std::string("package.path = '") + PROTO_TEST_SOURCE_DIR + "/?.lua;' .. package.path\n" +
                          "schema = '" + PROTO_TEST_BUILD_DIR + "/everything.pb'\n" +
                          "schemaOnly = '" + PROTO_TEST_BUILD_DIR + "/everything_only.pb'\n" + R"LUA(
            pb_ = require "protobuf"
            c = protobuf.c
            pb_.register_file(schema)
            local f = assert(io.open(schema, "rb")); schemaBytes = f:read("*a"); f:close()
            f = assert(io.open(schemaOnly, "rb")); schemaOnlyBytes = f:read("*a"); f:close()
            -- an environment of its own for direct calls
            E = c._env_new()
            c._env_register(E, schemaBytes)
            T = "crosscheck.Everything"
            function raises(pattern, f, ...)
                local ok, err = pcall(f, ...)
                assert(not ok, "expected an error matching " .. pattern)
                assert(tostring(err):find(pattern), tostring(err))
            end
            function enc(t) return pb_.encode(T, t) end
        )LUA"),
                  "");
    }
    // A new Lua state per test, so environments freed or broken by one test cannot affect another.
    LuaState lua;
};

// The global `protobuf` is the table that `require "protobuf"` returns, with `protobuf.c` as the
// loaded C module.
TEST_F(ProtobufCTest, LoadingMakesTheGlobalTableTheWrapperAdopts)
{
    EXPECT_EQ(lua.run(R"LUA(
        eq(type(protobuf), "table"); eq(protobuf.c, package.loaded["protobuf.c"], "protobuf.c")
        eq(pb_, protobuf, "the wrapper adopts the global table")
        for _, name in ipairs({"register", "register_file", "encode", "decode", "pack", "unpack", "check",
                               "enum_id", "default", "extract", "lasterror"}) do
            eq(type(protobuf[name]), "function", name)
        end
        eq(protobuf._NAME, "protobuf")
    )LUA"), "");
    // A second, separate state, so the failing require does not disturb the fixture's globals.
    LuaState other;
    // A non-table global named `protobuf` makes loading the C module raise a name conflict instead
    // of overwriting the global.
    EXPECT_NE(other.run("protobuf = 5; require 'protobuf.c'").find("name conflict for module 'protobuf.c'"),
              std::string::npos);
}

TEST_F(ProtobufCTest, RegistrationFailuresAndTheBuiltInDescriptor)
{
    // Each failed registration raises "register fail" and leaves the reason for one `_last_error`
    // read; a second read returns "". The schema-only file fails on its dependency. Registering
    // the same bytes twice is accepted. A fresh environment already knows FileDescriptorSet, which
    // is what lets `pb_.decode` read the schema file itself.
    EXPECT_EQ(lua.run(R"LUA(
        local e = c._env_new()
        local cases = {
            {schemaOnlyBytes, "register dependency error"},
            {"\255\255\255", "register open google.protobuf.FileDescriptorSet fail"},
            {"", "register empty"},
        }
        for _, case in ipairs(cases) do
            raises("register fail", c._env_register, e, case[1])
            eq(c._last_error(e), case[2]); eq(c._last_error(e), "", "cleared after reading")
        end
        c._env_register(e, schemaBytes)
        c._env_register(e, schemaBytes) -- a registered file is skipped
        eq(c._env_type(e, T), true); eq(c._env_type(e, "crosscheck.Color"), false, "enums are not messages")
        eq(c._env_type(e, "imported.Stamp"), true)

        -- descriptor messages are known from the start
        eq(c._env_type(c._env_new(), "google.protobuf.FileDescriptorSet"), true)
        local set = assert(pb_.decode("google.protobuf.FileDescriptorSet", schemaBytes))
        eq(set.file[1].name, "imported.proto"); eq(set.file[2].package, "crosscheck")
        eq(set.file[2].message_type[1].name, "Inner")
    )LUA"), "");
}

TEST_F(ProtobufCTest, TypeCodesOfEveryFieldKind)
{
    // A repeated field's code is its singular code plus 128, whether packed or not: r_int32 129 =
    // 128 + 1, p_float 130 = 128 + 2, r_message 134 = 128 + 6. The code follows the Lua
    // representation rather than the wire type, so sint32 shares 1 with int32 and sfixed64 shares
    // 7 with fixed64. Message and enum fields return their type name as a second value; the map
    // field `counts` reads as a repeated entry message. Unknown fields and types give 0.
    // `_env_enum_id` returns nothing for negative or unknown names.
    EXPECT_EQ(lua.run(R"LUA(
        local expected = {
            f_double = 2, f_float = 2, f_int64 = 10, f_uint64 = 11, f_int32 = 1, f_fixed64 = 7, f_fixed32 = 8,
            f_bool = 3, f_string = 5, f_bytes = 9, f_uint32 = 11, f_sfixed32 = 8, f_sfixed64 = 7,
            f_sint32 = 1, f_sint64 = 10, r_int32 = 129, r_string = 133, p_float = 130, p_fixed64 = 135,
            ["crosscheck.Ext.test"] = 1, nothing = 0,
        }
        for field, code in pairs(expected) do eq(c._env_type(E, T, field), code, field) end
        local typed = {f_message = {6, "crosscheck.Inner"}, f_enum = {4, "crosscheck.Color"},
                       r_message = {134, "crosscheck.Inner"}, r_enum = {132, "crosscheck.Color"},
                       stamp = {6, "imported.Stamp"}, counts = {134, "crosscheck.Everything.CountsEntry"}}
        for field, e in pairs(typed) do
            local code, name = c._env_type(E, T, field)
            eq(code, e[1], field); eq(name, e[2], field)
        end
        eq(c._env_type(E, "no.Such", "x"), 0)
        eq(c._env_enum_id(E, "crosscheck.Color", "BLUE"), 2)
        eq(select("#", c._env_enum_id(E, "crosscheck.Color", "NEGATIVE")), 0, "negative values give nothing")
        eq(select("#", c._env_enum_id(E, "crosscheck.Color", "PURPLE")), 0)
        eq(pb_.enum_id("crosscheck.Color", "GREEN"), 1)
        eq(pb_.check(T), true); eq(pb_.check(T, "f_int32"), true); eq(pb_.check(T, "zz"), false)
    )LUA"), "");
}

TEST_F(ProtobufCTest, EncodingRules)
{
    // fixed32 values travel as light userdata and fixed64 as 8-byte strings, so the raises below
    // reject plain numbers and short strings. Singular fields equal to their default are dropped,
    // which is why a Defaults table holding only defaults encodes to "". An empty sub-message
    // still costs its tag and a zero length, and repeated zeros are each written. Unknown keys,
    // numeric ones included, raise with the key at the end of the message.
    EXPECT_EQ(lua.run(R"LUA(
        eq(hex(enc({f_int32 = -1})), "28 FF FF FF FF FF FF FF FF FF 01", "negative int32 takes 10 bytes")
        eq(hex(enc({f_sint32 = -1})), "80 01 01", "zigzag"); eq(hex(enc({f_sint64 = 1})), "88 01 02", "zigzag")
        -- packed float, fixed32 and sfixed32 use 4 bytes per element
        eq(hex(enc({p_float = {1.5, -2}})), "FA 01 08 00 00 C0 3F 00 00 00 C0")
        local fixed = pb_.decode(T, unhex("3D 01 02 03 04"))          -- f_fixed32 = 0x04030201 (light userdata)
        eq(hex(enc({p_fixed32 = {fixed.f_fixed32, fixed.f_fixed32}})), "82 02 08 01 02 03 04 01 02 03 04")
        eq(hex(enc({p_sfixed32 = {fixed.f_fixed32}})), "8A 02 04 01 02 03 04")
        eq(hex(enc({f_fixed64 = "\1\2\3\4\5\6\7\8"})), "31 01 02 03 04 05 06 07 08")
        -- defaults are left out; an empty sub-message is still written
        eq(pb_.encode("crosscheck.Defaults", {d_int32 = -7, d_string = "hello", d_enum = "BLUE", d_double = 2.5,
                                              d_bool = true, d_bytes = ""}), "")
        eq(hex(enc({f_int32 = 0, f_string = "", f_bool = false, f_message = {}})), "52 00")
        eq(hex(enc({r_int32 = {0, 0}})), "A0 01 00 A0 01 00", "repeated values are always written")

        raises("negative number : %-1 passed to unsigned field", enc, {f_uint64 = -1})
        raises("Need a lightuserdata for int32", enc, {f_fixed32 = 5})
        raises("Need an 8 length string for int64", enc, {f_fixed64 = "short"})
        raises("Need an int64 type", enc, {f_fixed64 = 5})
        raises("Write string error : PURPLE", enc, {f_enum = "PURPLE"})
        raises("zz$", enc, {zz = 1})
        raises(": 1$", enc, {5}) -- numeric keys too

        -- the callback form hands out the buffer and returns its first result only
        local a, b = pb_.encode(T, {f_int32 = 3}, function(ptr, len, extra)
            eq(type(ptr), "userdata"); eq(len, 2)
            return pb_.decode(T, ptr, len).f_int32 + extra, "second"
        end, 10)
        eq(a, 13); eq(b, nil)
    )LUA"), "");
}

TEST_F(ProtobufCTest, DecodedValuesDefaultsAndLaziness)
{
    // Sub-messages decode lazily: the raw table holds the type name at [1] plus the bytes until a
    // field is read, after which [1] is gone. Absent fields come from the metatable, including
    // declared defaults; an enum with no declared default reads as its first value, even a
    // negative one. Appending "08 07" after the Wide bytes shows that a singular field seen twice
    // keeps the last value, 7. An unnamed enum number (0x63 = 99) reads as the default when
    // singular and is dropped from a repeated field, while the raw reader still returns 99.
    EXPECT_EQ(lua.run(R"LUA(
        local bytes = enc({f_int64 = -5, f_uint64 = 2^40, f_bool = true, f_enum = "GREEN", f_bytes = "\0\1",
                           f_sfixed64 = "\255\255\255\255\255\255\255\255", f_double = 0.5, f_float = 0.25,
                           f_message = {id = 4, children = {{id = 5}}}, r_enum = {"NEGATIVE", "RED"},
                           ["crosscheck.Ext.test"] = 9})
        local t = assert(pb_.decode(T, bytes))
        eq(t.f_int64, -5); eq(t.f_uint64, 2^40); eq(t.f_bool, true); eq(t.f_enum, "GREEN"); eq(t.f_bytes, "\0\1")
        eq(t.f_sfixed64, "\255\255\255\255\255\255\255\255"); eq(t.f_double, 0.5); eq(t.f_float, 0.25)
        eq(t["crosscheck.Ext.test"], 9); eq(t.r_enum[1], "NEGATIVE"); eq(#t.r_enum, 2)
        -- sub-messages stay {typename, bytes} until read
        local lazyOne = pb_.decode(T, bytes).f_message
        eq(rawget(lazyOne, 1), "crosscheck.Inner"); eq(lazyOne.id, 4); eq(rawget(lazyOne, 1), nil)
        eq(t.f_message.children[1].id, 5)
        -- absent fields read as defaults, through the metatable
        eq(t.f_int32, 0); eq(t.f_string, ""); eq(#t.r_int32, 0); eq(t.stamp.seconds, 0)
        local d = assert(pb_.decode("crosscheck.Defaults", ""))
        eq(d.d_int32, -7); eq(d.d_string, "hello"); eq(d.d_enum, "BLUE"); eq(d.d_enum_first, "RED")
        eq(d.d_double, 2.5); eq(d.d_bool, true); eq(d.d_uint64, 12345678901); eq(d.d_bytes, "")
        eq(d.d_sint64, -5); eq(d.d_fixed64, "\2\1\0\0\0\0\0\0"); eq(d.d_float, 1.5); eq(d.d_message.id, 0)
        eq(pb_.decode("crosscheck.NegHolder", "").n, "NEG", "the first declared value, even negative")
        raises("zz$", function() return d.zz end)

        -- unknown fields are dropped; a repeated singular field keeps its last value
        local wide = pb_.encode("crosscheck.Wide", {keep = 1, extra = "x", more = {"12345678"}})
        local narrow = assert(pb_.decode("crosscheck.Narrow", wide .. unhex("08 07")))
        eq(narrow.keep, 7); eq(pb_.encode("crosscheck.Narrow", narrow), unhex("08 07"))
        -- both packed and unpacked input are read for any repeated number field
        eq(pb_.decode(T, unhex("A2 01 02 01 02")).r_int32[2], 2, "packed input for an unpacked field")
        eq(pb_.decode(T, unhex("98 02 05 98 02 06")).p_int32[2], 6, "unpacked input for a packed field")
        -- an enum number the enum does not name reads as the default
        local odd = assert(pb_.decode(T, unhex("68 63 B8 01 63 B8 01 01")))
        eq(odd.f_enum, "RED"); eq(#odd.r_enum, 1); eq(odd.r_enum[1], "GREEN")
        local r = c._rmessage_new(E, T, unhex("68 63")); eq(c._rmessage_string(r, "f_enum"), nil)
        eq(c._rmessage_integer(r, "f_enum", 0), 99)

        -- damaged input: false and the reason; a damaged sub-message fails when read
        for _, bad in ipairs({"\8", "\10\5ab", "\11", "\0\0", unhex("52 03 08"), "\255\255\255\255\255\255"}) do
            local ok, msg = pb_.decode(T, bad)
            eq(ok, false, hex(bad)); eq(msg, "decode context error")
        end
        eq(select(2, pb_.decode("no.Such", "")), "Proto not found")
        -- a record whose wire type its field does not take (a varint for a
        -- string or a message, a length for a singular number): false, and the
        -- last error is empty; the fields before it stay
        for _, bad in ipairs({"28 07 48 05", "28 07 50 01", "28 07 2A 01 07"}) do
            c._decode(E, function() end, {}, "no.Such", "") -- a stale error first
            local t = {}
            eq(c._decode(E, function() end, t, T, unhex(bad)), false, bad)
            eq(c._last_error(E), "", bad); eq(t.f_int32, 7, bad)
            local ok, msg = pb_.decode(T, unhex(bad))
            eq(ok, false, bad); eq(msg, "", bad)
        end
        local outer = assert(pb_.decode(T, unhex("52 01 08")))
        raises("crosscheck.Inner", function() return outer.f_message.id end)

        -- extract expands lazy tables so that re-encoding sees fields
        local again = assert(pb_.decode(T, bytes))
        raises("1$", enc, again)
        pb_.extract(again)
        local back = pb_.decode(T, enc(again))
        eq(back.f_message.children[1].id, 5); eq(back.f_enum, "GREEN")
        local withDefaults = pb_.default(T, {f_message = {}})
        eq(withDefaults.f_message.id, 0); eq(withDefaults.f_int32, 0)
    )LUA"), "");
}

TEST_F(ProtobufCTest, ReadersAndWritersFieldByField)
{
    // Writers narrow or saturate rather than raise: 2^32 + 5 in an int32 reads back as 5, 1e300 as
    // a float becomes infinity, and uint52 2^64 saturates, reading back as 2^64. A bad key sets
    // the last error and writes nothing. `_wmessage_message` returns the same value for an unknown
    // key as for a non-message field. The reader must be built before `_wmessage_delete`, because
    // the pointer belongs to the writer. The later test shows a deleted writer's pointer is
    // refused.
    EXPECT_EQ(lua.run(R"LUA(
        local w = c._wmessage_new(E, T)
        c._wmessage_integer(w, "f_int32", 2^32 + 5)      -- narrowed to 32 bits
        c._wmessage_integer(w, "f_bool", 1)
        c._wmessage_real(w, "f_float", 1e300)            -- beyond float: infinity
        c._wmessage_int52(w, "f_sint64", -2^53)
        c._wmessage_uint52(w, "f_uint64", 2^64)          -- saturates
        c._wmessage_string(w, "f_enum", "BLUE")
        c._wmessage_integer(w, "r_int32", 1); c._wmessage_integer(w, "r_int32", 2)
        local sub = c._wmessage_message(w, "f_message"); c._wmessage_integer(sub, "id", 9)
        c._wmessage_integer(w, "zz", 1); eq(c._last_error(E), "wmessage_interger query key error")
        eq(c._wmessage_message(w, "zz"), c._wmessage_message(w, "f_int32"), "NULL for a bad key")
        eq(c._last_error(E), "wmessage_message query key error")
        local ptr, len = c._wmessage_buffer(w)
        local s = c._wmessage_buffer_string(w)
        eq(#s, len); eq(c._wmessage_buffer_string(w), s, "serializing twice gives the same bytes")

        local r = assert(c._rmessage_new(E, T, ptr, len))
        c._wmessage_delete(w)
        eq(c._rmessage_integer(r, "f_int32", 0), 5); eq(c._rmessage_integer(r, "f_bool", 0), 1)
        eq(c._rmessage_real(r, "f_float", 0), math.huge); eq(c._rmessage_int52(r, "f_sint64", 0), -2^53)
        eq(c._rmessage_uint52(r, "f_uint64", 0), 2^64); eq(c._rmessage_integer(r, "f_enum", 0), 2)
        eq(c._rmessage_string(r, "f_enum"), "BLUE")
        eq(c._rmessage_size(r, "r_int32"), 2); eq(c._rmessage_integer(r, "r_int32", 1), 2)
        eq(c._rmessage_integer(r, "r_int32", 7), 0, "past the end: the element default")
        eq(c._rmessage_size(r, "f_int32"), 1); eq(c._rmessage_size(r, "f_string"), 0); eq(c._rmessage_size(r, "zz"), 0)
        eq(c._rmessage_integer(c._rmessage_message(r, "f_message"), "id", 0), 9)
        local absent = c._rmessage_message(r, "stamp")
        eq(c._rmessage_string(absent, "zone"), ""); eq(absent, c._rmessage_message(r, "stamp"), "shared")
        eq(c._rmessage_integer(r, "zz", 0), 0); eq(c._rmessage_string(r, "zz"), "")
        c._rmessage_message(r, "zz"); eq(c._last_error(E), "Invalid key for sub-message")
        eq(select("#", c._rmessage_new(E, "no.Such", "")), 0); eq(c._last_error(E), "Proto not found")
        eq(select("#", c._rmessage_new(E, T, "\8")), 0); eq(c._last_error(E), "rmessage decode context error")
        c._rmessage_delete(r)
        raises("userdata 1 is not a live protobuf reader", c._rmessage_integer, r, "f_int32", 0)
        raises("userdata 1 is nil", c._rmessage_size, c._wmessage_new(E, "no.Such"), "x")
        c._wmessage_delete(c._wmessage_new(E, "no.Such"))  -- NULL is tolerated
    )LUA"), "");
}

TEST_F(ProtobufCTest, PatternsPackAndUnpackOneValuePerField)
{
    // The pattern lists the type, then fields, with one argument per field. The output is ordered
    // by field number, not pattern order, and drops defaults such as "" and false. `unpack`
    // returns values in pattern order; messages come back as {pointer, length} pairs that feed a
    // nested `unpack`, and an absent message has length 0. Malformed input returns nothing at all.
    EXPECT_EQ(lua.run(R"LUA(
        local inner = pb_.encode("crosscheck.Inner", {id = 3})
        local packed = pb_.pack("crosscheck.Everything f_sint64 f_int32 p_float f_message r_int32 f_string f_bool",
                                -9, -1, {1.5}, inner, {1, 2}, "", false)
        -- sorted by field number, defaults left out, negative int32 in 10 bytes
        eq(hex(packed), "28 FF FF FF FF FF FF FF FF FF 01 52 02 08 03 88 01 11 A0 01 01 A0 01 02 FA 01 04 00 00 C0 3F")
        local s64, i32, floats, msg, ints, str, flag, enum, uns, fixed, f64, bytes, stamp =
            pb_.unpack("crosscheck.Everything f_sint64 f_int32 p_float f_message r_int32 f_string f_bool f_enum f_uint64 f_fixed32 f_fixed64 f_bytes stamp", packed)
        eq(s64, -9, "a singular sint64 decodes"); eq(i32, -1); eq(floats[1], 1.5); eq(ints[2], 2)
        eq(str, ""); eq(flag, false); eq(enum, 0); eq(uns, 0); eq(f64, "\0\0\0\0\0\0\0\0"); eq(bytes, "")
        eq(type(msg[1]), "userdata"); eq(msg[2], 2)
        eq(pb_.unpack("crosscheck.Inner id", msg[1], msg[2]), 3, "a message slice feeds a nested unpack")
        eq(stamp[2], 0, "an absent message has length 0")
        eq(pb_.unpack("imported.Stamp seconds", stamp[1], stamp[2]), 0, "and unpacks to defaults")
        eq(select("#", pb_.unpack("crosscheck.Everything f_int32", "\8")), 0, "malformed: nothing")
        eq(hex(pb_.pack("crosscheck.Everything f_bytes f_message p_int32", "", "", {})), "52 00 5A 00",
           "bytes and messages always written, empty packed arrays not")
        eq(pb_.pack("crosscheck.Defaults d_int32 d_string", -7, "hello"), "")

        raises("need table for array type", pb_.pack, "crosscheck.Everything r_int32", 5)
        local p1 = c._pattern_new(E, T, "@f_int32 %d")
        raises("bad argument #4 to '_pattern_pack' %(number expected, got string%)", function() c._pattern_pack(p1, "i", 4, "x") end)
        raises("unknown format z", c._pattern_pack, c._pattern_new(E, T, "@f_int32 %d"), "z", 4, 1)
        raises("bad element 2 of argument #4", c._pattern_pack, c._pattern_new(E, T, "@r_int32 %a"), "I", 4, {1, "x"})
        raises("Need a userdata", c._pattern_unpack, c._pattern_new(E, T, "@f_int32 %d"), "i", 4, true)
        local errors = {{"@zz %d", "Pattern @new query none exist field"}, {"@f_int32 %q", "Pattern @new use an invalid ctype"},
                        {"@f_int32 %s", "Pattern @new ctype check error"}, {"@r_int32 %d", "Pattern @new ctype check error"}}
        for _, e in ipairs(errors) do
            raises("create patten crosscheck.Everything %(" .. e[1]:gsub("%%", "%%%%") .. "%) failed", c._pattern_new, E, T, e[1])
            eq(c._last_error(E), e[2])
        end
        raises("create patten", c._pattern_new, E, "no.Such", "@x %d"); eq(c._last_error(E), "Pattern new can't find proto")
        eq(c._pattern_size("ixrsmbpud"), 76)
    )LUA"), "");
}

TEST_F(ProtobufCTest, BadHandlesDataAndNumbersRaiseInsteadOfCrashing)
{
    // Handles are validated by kind, so a light userdata from a fixed32 field is refused as an
    // environment or writer, and nil arguments are named by position. Pointer-and-length pairs
    // must lie inside a buffer the module knows, which also rejects a deleted writer's buffer.
    // NaN, infinities and ±2^70 are written into integer and real fields without crashing and
    // still decode; uint52 is only given non-negative, non-NaN values. The chain nests 120 field-3
    // records, each prefixed with a one- or two-byte length, and is too deep to read; writers
    // raise before 200 levels. An environment freed inside its own decode callback survives until
    // the call returns. Dropping the object `_gc` returns frees its environment.
    EXPECT_EQ(lua.run(R"LUA(
        local fixed = pb_.decode(T, unhex("3D 10 00 00 00")).f_fixed32   -- a light userdata holding 16
        raises("userdata 1 is not a live protobuf environment", c._env_type, fixed, T)
        raises("userdata 1 is not a live protobuf writer", c._wmessage_integer, fixed, "f_int32", 1)
        raises("userdata 1 is nil", c._wmessage_integer, nil, "f_int32", 1)
        raises("userdata 5 is nil", c._decode, E, print, {}, T, nil)
        raises("does not hold 4 bytes", c._decode, E, print, {}, T, fixed, 4)
        raises("does not hold", c._rmessage_new, E, T, fixed, 1)
        local w = c._wmessage_new(E, T)
        c._wmessage_integer(w, "f_int32", 1)
        local ptr, len = c._wmessage_buffer(w)
        c._wmessage_delete(w)
        raises("does not hold", c._rmessage_new, E, T, ptr, len)
        raises("userdata 1 is not a live protobuf writer", c._wmessage_buffer, w)
        for _, n in ipairs({0/0, 1/0, -1/0, 2^70, -2^70}) do
            local w2 = c._wmessage_new(E, T)
            c._wmessage_integer(w2, "f_int32", n); c._wmessage_int52(w2, "f_int64", n); c._wmessage_real(w2, "f_float", n)
            c._wmessage_real(w2, "f_uint32", n)
            if n == n and n >= 0 then c._wmessage_uint52(w2, "f_uint64", n) end
            assert(c._rmessage_new(E, T, c._wmessage_buffer_string(w2)))
            c._wmessage_delete(w2)
        end
        -- nesting is bounded both ways
        local chain = ""
        for i = 1, 120 do chain = "\26" .. (#chain < 128 and string.char(#chain) or string.char(#chain % 128 + 128, math.floor(#chain / 128))) .. chain end
        eq(select("#", c._rmessage_new(E, "crosscheck.Inner", chain)), 0, "too deep to read")
        local wd = c._wmessage_new(E, "crosscheck.Inner")
        raises("nesting too deep", function() for i = 1, 200 do wd = c._wmessage_message(wd, "children") end end)
        -- an environment freed while its own decode runs stays until the call ends
        local e2 = c._env_new(); c._env_register(e2, schemaBytes)
        local ok = c._decode(e2, function() c._env_delete(e2); collectgarbage() return {} end, {}, T,
                             enc({f_message = {id = 1}, f_int32 = 2}))
        eq(ok, true)
        raises("not a live protobuf environment", c._env_type, e2, T)
        -- the collector object frees its environment
        local e3 = c._env_new(); local g = c._gc(e3); g = nil; collectgarbage(); collectgarbage()
        raises("not a live protobuf environment", c._env_type, e3, T)
    )LUA"), "");
}

// Every function, deletes included, with arguments drawn from a pool of odd
// values and of earlier results: errors are fine, crashes are not.
TEST_F(ProtobufCTest, RandomArgumentsNeverCrash)
{
    // The fixed seed makes any crash repeatable. Each call gets up to 6 arguments from the pool;
    // `unpack(args, 1, 6)` keeps nil holes in place. Random delete calls can free pooled handles,
    // so later calls also meet dead ones. pcall swallows every error, so only a crash fails the
    // test. A successful non-nil first result replaces a random pool entry, feeding new handles
    // and buffers into later calls.
    EXPECT_EQ(lua.run(R"LUA(
        math.randomseed(27)
        local w = c._wmessage_new(E, T)
        local r = c._rmessage_new(E, T, enc({f_message = {id = 1}, r_int32 = {1, 2}}))
        local p = c._pattern_new(E, T, "@f_int32 %d r_int32 %a f_message %s")
        local fixed = pb_.decode(T, unhex("3D 10 00 00 00")).f_fixed32
        local pool = {nil, true, 0, -1, 0/0, 1/0, 2^63, -2^31, 3.5, "", "f_int32", "r_int32", "f_message",
                      T, "\8", "iIm", "xyz", {}, {1, 2}, print, E, w, r, p, fixed, c._wmessage_new(E, "no.Such"),
                      schemaBytes, coroutine.create(function() end)}
        local names = {}
        for name in pairs(c) do names[#names + 1] = name end
        table.sort(names)
        for round = 1, 3000 do
            local name = names[math.random(#names)]
            local args = {}
            for i = 1, math.random(0, 6) do args[i] = pool[math.random(#pool)] end
            -- results (new handles, buffers, slices) join the pool
            local results = {pcall(c[name], unpack(args, 1, 6))}
            if results[1] and results[2] ~= nil then pool[math.random(#pool)] = results[2] end
        end
    )LUA"), "");
}

} // namespace

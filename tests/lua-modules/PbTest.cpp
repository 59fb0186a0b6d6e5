/*
 * Runs the Lua `pb` module inside an embedded Lua state, one test per area: the global table,
 * varints, tags, zig-zag, fixed-width packing and the growable IOString buffer. Each test runs a
 * Lua chunk and expects `run` to return an empty string. The error tables instead expect a
 * substring of the raised message. SetUp defines the global `encode` helper that the encoding
 * tests call, so it must load before any test body runs.
 */
#include <gtest/gtest.h>

#include "LuaState.h"

namespace {

using lua_modules_testing::LuaState;

class PbTest : public ::testing::Test {
protected:
    // ASSERT_EQ ends the test at once if the helper fails to load. `encode` insists on exactly one
    // write per value, so an encoder that split its output over several write calls would fail
    // every vector check.
    void SetUp() override
    {
        // encode(f, v) returns the bytes that f wrote through its write function.
        ASSERT_EQ(lua.run(R"LUA(
            function encode(f, ...)
                local parts = {}
                f(function(bytes) parts[#parts + 1] = bytes end, ...)
                eq(#parts, 1, "writes per value")
                return parts[1]
            end
        )LUA"), "");
    }
    // gtest builds a fresh fixture for each test, so every test gets a new Lua state and globals
    // such as `encode` never carry over.
    LuaState lua;
};

// Everything here is expected without any `require`. The IOString metatable is found under its
// registry name, and `new_iostring` objects must carry that very table.
TEST_F(PbTest, GlobalTableAndIOStringMetatableExistWithoutRequire)
{
    EXPECT_EQ(lua.run(R"LUA(
        eq(type(pb), "table", "pb")
        for _, name in ipairs({"varint_encoder", "signed_varint_encoder", "varint_decoder",
                "signed_varint_decoder", "read_tag", "zig_zag_encode32", "zig_zag_decode32",
                "zig_zag_encode64", "zig_zag_decode64", "struct_pack", "struct_unpack", "new_iostring"}) do
            eq(type(pb[name]), "function", name)
        end
        local meta = debug.getregistry()["protobuf.IOString"]
        eq(type(meta), "table", "protobuf.IOString")
        eq(getmetatable(pb.new_iostring()), meta, "metatable of an IOString")
    )LUA"), "");
}

TEST_F(PbTest, VarintVectors)
{
    // Decoding starts at offset 2, just past "xy", and the trailing "z" shows the decoder stops at
    // the varint's end. A hex string of n bytes has 3n-1 characters, so "AC 02" (5 characters) is
    // (5+1)/3 = 2 bytes and the returned position must be 4. For the signed encoder, 2^63 - 1 is
    // really 2^63 and saturates, so the expected decoded value is clamped. The last check feeds
    // the ten-byte maximum, 2^64 - 1, which has no exact double and compares equal to 2^64.
    EXPECT_EQ(lua.run(R"LUA(
        local cases = {
            -- encoder, value, bytes
            {"varint_encoder", 0, "00"}, {"varint_encoder", 1, "01"}, {"varint_encoder", 127, "7F"},
            {"varint_encoder", 128, "80 01"}, {"varint_encoder", 300, "AC 02"},
            {"varint_encoder", 4294967295, "FF FF FF FF 0F"},
            {"varint_encoder", 2^53, "80 80 80 80 80 80 80 10"},
            -- 2^63-1 is 2^63 as a Lua number: the signed encoder saturates
            -- to the largest int64, the unsigned one keeps 2^63
            {"signed_varint_encoder", 2^63 - 1, "FF FF FF FF FF FF FF FF 7F"},
            {"varint_encoder", 2^63 - 1, "80 80 80 80 80 80 80 80 80 01"},
            {"signed_varint_encoder", 1, "01"},
            {"signed_varint_encoder", -1, "FF FF FF FF FF FF FF FF FF 01"},
            {"signed_varint_encoder", -2, "FE FF FF FF FF FF FF FF FF 01"},
            {"signed_varint_encoder", -2^63, "80 80 80 80 80 80 80 80 80 01"},
        }
        for _, case in ipairs(cases) do
            local name, value, bytes = case[1], case[2], case[3]
            local what = name .. " " .. string.format("%.17g", value)
            eq(hex(encode(pb[name], value)), bytes, what)
            -- decode at an offset inside a larger buffer
            local buffer = "xy" .. unhex(bytes) .. "z"
            local decoder = name == "varint_encoder" and pb.varint_decoder or pb.signed_varint_decoder
            local decoded, pos = decoder(buffer, 2)
            if name == "signed_varint_encoder" and value >= 2^63 - 1 then value = 2^63 - 1 end
            eq(decoded, value, what .. " decoded")
            eq(pos, 2 + (#bytes + 1) / 3, what .. " position")
        end
        -- the largest varint decodes to the nearest Lua number
        eq(pb.varint_decoder(unhex("FF FF FF FF FF FF FF FF FF 01"), 0), 2^64, "max uint64")
    )LUA"), "");
}

TEST_F(PbTest, ReadTagAndBadVarints)
{
    // `read_tag` returns the raw tag bytes as a string, not a number. At offset 1 of "\8\162\6\1",
    // 162 has its high bit set, so the tag runs on through "\6" and the position becomes 3.
    EXPECT_EQ(lua.run(R"LUA(
        local tag, pos = pb.read_tag("\8\150\1", 0)
        eq(tag, "\8", "one-byte tag"); eq(pos, 1)
        tag, pos = pb.read_tag("\8\162\6\1", 1)
        eq(tag, "\162\6", "two-byte tag"); eq(pos, 3)
    )LUA"), "");
    // Pairs a Lua snippet with text its error must contain.
    struct Case {
        const char* code;
        const char* message;
    };
    // Offsets outside the string raise "out of range". Truncated input, input longer than 10 bytes
    // and empty input raise "bad varint", with the starting offset in the message where it is
    // checked.
    const Case cases[] = {
        {"pb.varint_decoder('\\128\\128', 0)", "bad varint at position 0"},  // unterminated at the end
        {"pb.read_tag('\\1\\255', 1)", "bad varint at position 1"},
        {"pb.varint_decoder(string.rep('\\255', 11) .. '\\1', 0)", "bad varint"},  // longer than 10 bytes
        {"pb.signed_varint_decoder('\\1', 2)", "out of range"},
        {"pb.varint_decoder('\\1', -1)", "out of range"},
        {"pb.read_tag('', 0)", "bad varint"},
    };
    for (const Case& c : cases) {
        const std::string error = lua.run(c.code);
        // The expected message only has to appear somewhere in the error, so surrounding text is
        // ignored. A snippet that unexpectedly succeeds returns "" and fails here.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

TEST_F(PbTest, ZigZagRoundTripsAtTheLimits)
{
    // Zig-zag maps n >= 0 to 2n and n < 0 to -2n-1, so -2 gives 3 and 2147483647 gives 4294967294.
    // The 64-bit cases are checked as round trips because some encoded values are not exact
    // doubles. 2^63 - 1024 works because doubles below 2^63 are spaced 1024 apart, and its image
    // 2^64 - 2048 falls on the 2048 spacing above 2^63.
    EXPECT_EQ(lua.run(R"LUA(
        local cases32 = {
            {0, 0}, {-1, 1}, {1, 2}, {-2, 3},
            {2147483647, 4294967294}, {-2147483648, 4294967295},
        }
        for _, case in ipairs(cases32) do
            eq(pb.zig_zag_encode32(case[1]), case[2], "encode32 " .. case[1])
            eq(pb.zig_zag_decode32(case[2]), case[1], "decode32 " .. case[2])
        end
        -- Lua numbers hold these exactly, but for 2^64 - 1, which rounds
        -- to 2^64 and decodes back to -2^63 because decoding saturates
        local cases64 = {
            {0, 0}, {-1, 1}, {1, 2}, {2^53, 2^54}, {-2^52, 2^53 - 1},
            {2^63 - 1024, 2^64 - 2048}, {-2^63, 2^64 - 1},
        }
        for _, case in ipairs(cases64) do
            local what = string.format("%.17g", case[1])
            eq(pb.zig_zag_encode64(case[1]), case[2], "encode64 " .. what)
            eq(pb.zig_zag_decode64(pb.zig_zag_encode64(case[1])), case[1], "round trip64 " .. what)
        end
    )LUA"), "");
}

TEST_F(PbTest, FixedWidthRoundTrips)
{
    // The format is passed as a byte (`string.byte` of a letter), and bytes are little-endian.
    // Unpacking starts at offset 3, past "pad", to show the offset is honoured. `Q` uses 2^64 -
    // 2^12 so that the double holds the value exactly.
    EXPECT_EQ(lua.run(R"LUA(
        local cases = {
            -- format, value, little-endian bytes
            {"i", -2, "FE FF FF FF"}, {"i", 2147483647, "FF FF FF 7F"},
            {"I", 4294967295, "FF FF FF FF"}, {"I", 1, "01 00 00 00"},
            {"q", -2, "FE FF FF FF FF FF FF FF"}, {"q", 2^53, "00 00 00 00 00 00 20 00"},
            {"Q", 2^64 - 2^12, "00 F0 FF FF FF FF FF FF"},
            {"f", 1.5, "00 00 C0 3F"}, {"d", -2.5, "00 00 00 00 00 00 04 C0"},
        }
        for _, case in ipairs(cases) do
            local format, value, bytes = case[1], case[2], case[3]
            local what = format .. " " .. string.format("%.17g", value)
            eq(hex(encode(pb.struct_pack, string.byte(format), value)), bytes, what)
            eq(pb.struct_unpack(string.byte(format), "pad" .. unhex(bytes), 3), value, what .. " unpacked")
        end
    )LUA"), "");
    struct Case {
        const char* code;
        const char* message;
    };
    // The size check counts the bytes left from the offset: at offset 1 of "1234" only 3 remain
    // for the 4 that `i` needs. An offset past the end fails earlier with "out of range". An
    // unknown format letter raises even when a write function is given.
    const Case cases[] = {
        {"pb.struct_unpack(string.byte('d'), '1234567', 0)", "8 bytes needed at position 0, 7 left"},
        {"pb.struct_unpack(string.byte('i'), '1234', 1)", "4 bytes needed at position 1, 3 left"},
        {"pb.struct_unpack(string.byte('i'), '1234', 9)", "out of range"},
        {"pb.struct_pack(print, string.byte('x'), 1)", "unknown struct format"},
    };
    for (const Case& c : cases) {
        const std::string error = lua.run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

TEST_F(PbTest, IOStringWriteSubLenToStringClear)
{
    // `sub` takes 1-based inclusive bounds: `sub(2, 4)` is "b\0c", and embedded zeros count toward
    // the length. (4, 3) yields "" while (0, 1), (1, 7) and (5, 3) raise. After 100 writes of 1000
    // bytes on top of 6, the length is 100006. After `clear`, "again" takes bytes 1 to 5, so the
    // encoder's output starts at `sub(6)`. Calling `write` on a plain table raises an error naming
    // the metatable.
    EXPECT_EQ(lua.run(R"LUA(
        local io = pb.new_iostring()
        eq(#io, 0, "empty length"); eq(tostring(io), "", "empty text")
        eq(io:sub(), "", "sub of an empty buffer")
        io:write("ab\0c")
        io:write("")
        io:write("de")
        eq(#io, 6, "length"); eq(tostring(io), "ab\0cde", "text")
        eq(io:sub(), "ab\0cde", "sub()"); eq(io:sub(3), "\0cde", "sub(3)")
        eq(io:sub(2, 4), "b\0c", "sub(2, 4)"); eq(io:sub(4, 3), "", "empty range")
        for _, range in ipairs({{0, 1}, {1, 7}, {5, 3}}) do
            local ok, err = pcall(io.sub, io, range[1], range[2])
            eq(ok, false, "sub" .. range[1] .. "," .. range[2])
            assert(err:find("Out of range"), err)
        end
        -- grows past any fixed size
        local chunk = string.rep("x", 1000)
        for i = 1, 100 do io:write(chunk) end
        eq(#io, 100006, "grown length"); eq(io:sub(100006), "x", "last byte")
        io:clear()
        eq(#io, 0, "cleared"); eq(tostring(io), "", "cleared text")
        io:write("again"); eq(tostring(io), "again", "write after clear")
        -- an encoder writes straight into the buffer
        pb.varint_encoder(function(b) io:write(b) end, 300)
        eq(hex(io:sub(6)), "AC 02", "encoder into IOString")
        local ok, err = pcall(io.write, {}, "x")
        assert(not ok and err:find("protobuf.IOString"), err)
    )LUA"), "");
}

} // namespace

/*
 * Tests the pack module's string.pack and string.unpack from Lua scripts. Requiring 'pack' in
 * SetUp installs both into the string table. unpack takes the data first, the format second and an
 * optional 1-based start, and returns the next position followed by the values. When the data runs
 * short it stops at the last whole value instead of raising.
 */
#include <gtest/gtest.h>

#include "LuaState.h"

namespace {

using lua_modules_testing::LuaState;

class PackTest : public ::testing::Test {
protected:
    // Requiring 'pack' runs the preloaded opener, which must happen before string.pack exists.
    void SetUp() override { ASSERT_EQ(lua.run("require 'pack'"), ""); }
    LuaState lua;
};

TEST_F(PackTest, OpenerAddsToStringTableAndReturnsNothing)
{
    EXPECT_EQ(lua.run(R"LUA(
        eq(type(string.pack), "function", "string.pack")
        eq(type(string.unpack), "function", "string.unpack")
        eq(select("#", package.preload.pack()), 0, "results of the opener")
    )LUA"), "");
}

// Sizes follow each letter's length prefix: "p" has one byte, so "short" takes 1 + 5 = 6, "P" has
// two, so 300 x's take 302, and "a" has four, so "abc" takes 7. "A" has no prefix, so unpack needs
// the length in the format, as in "A5". "z" reads only up to the first zero, so "zero\0?" comes
// back as "zero", and its position is not checked.
TEST_F(PackTest, EveryLetterRoundTripsInBothByteOrders)
{
    EXPECT_EQ(lua.run(R"LUA(
        local cases = {
            -- letter, value, size in bytes
            {"c", -128, 1}, {"c", 127, 1}, {"b", 255, 1}, {"b", 0, 1},
            {"h", -32768, 2}, {"H", 65535, 2},
            {"i", -2147483648, 4}, {"i", 2147483647, 4}, {"I", 4294967295, 4},
            {"l", -2147483648, 4}, {"l", 123456789, 4}, {"L", 4294967295, 4},
            {"f", 1.5, 4}, {"f", -0.25, 4}, {"d", math.pi, 8}, {"n", -1e300, 8},
            {"z", "zero\0?", nil}, {"p", "short", 6}, {"P", string.rep("x", 300), 302},
            {"a", "abc", 7}, {"A", "plain", 5},
        }
        for _, order in ipairs({"<", ">", "="}) do
            for _, case in ipairs(cases) do
                local letter, value, size = case[1], case[2], case[3]
                local what = order .. letter .. " " .. tostring(value):sub(1, 20)
                local packed = string.pack(order .. letter, value)
                if size then eq(#packed, size, what .. " size") end
                local format = letter == "A" and order .. "A" .. #value or order .. letter
                local pos, back = string.unpack(packed, format)
                if letter == "z" then value = "zero" end -- stops at the first zero
                eq(back, value, what)
                if letter ~= "z" then eq(pos, #packed + 1, what .. " position") end
            end
        end
    )LUA"), "");
}

// Length prefixes follow the byte order too: "<a" writes 2 as 02 00 00 00 before the bytes. A
// value too wide for its letter keeps its low bytes, so 4294967295 packs as FF FF FF FF under "i".
TEST_F(PackTest, ByteOrdersGiveTheExpectedBytes)
{
    EXPECT_EQ(lua.run(R"LUA(
        local cases = {
            {"<i", 1, "01 00 00 00"}, {">i", 1, "00 00 00 01"},
            {"<h", -2, "FE FF"}, {">H", 0x1234, "12 34"},
            {"<L", 0x01020304, "04 03 02 01"}, {">l", -1, "FF FF FF FF"},
            {"<f", 1, "00 00 80 3F"}, {">d", 1, "3F F0 00 00 00 00 00 00"},
            {">P", "hi", "00 02 68 69"}, {"<a", "hi", "02 00 00 00 68 69"},
            {">a", "hi", "00 00 00 02 68 69"}, {"p", "hi", "02 68 69"},
            {"z", "hi", "68 69 00"},
            -- integers keep their low bytes: unsigned values fit signed letters
            {"<i", 4294967295, "FF FF FF FF"}, {"b", -1, "FF"},
        }
        for _, case in ipairs(cases) do
            eq(hex(string.pack(case[1], case[2])), case[3], case[1] .. " " .. tostring(case[2]))
        end
        -- "=" is the host's order, and the default
        eq(string.pack("=i", 7), string.pack("i", 7), "native default")
        -- an order letter holds for the rest of the format
        eq(hex(string.pack(">hh", 1, 2)), "00 01 00 02", "order holds")
        eq(hex(string.pack(">h<h", 1, 2)), "00 01 02 00", "order switches")
    )LUA"), "");
}

// A count after a letter repeats it, so ">i3" packs three 4-byte ints into 12 bytes and the next
// position is 13. "b300" returns the position 301 followed by 300 sevens, 301 results in all.
TEST_F(PackTest, RepeatCountsAndPositions)
{
    EXPECT_EQ(lua.run(R"LUA(
        local s = string.pack(">i3", 1, 2, 3)
        eq(#s, 12, "i3 size")
        local pos, a, b, c = string.unpack(s, ">i3")
        eq(pos, 13, "position after i3"); eq(a, 1); eq(b, 2); eq(c, 3)

        -- "A" packs one string per count; in unpack the count is a length
        s = string.pack("A2", "ab", "cde")
        eq(s, "abcde", "A2 in pack")
        local pos, x, y = string.unpack(s, "A2A3")
        eq(pos, 6); eq(x, "ab"); eq(y, "cde")
        pos, x = string.unpack(s, "A0")
        eq(pos, 1, "A0 position"); eq(x, "", "A0 value")

        -- init picks the first byte; the position is 1-based
        pos, x = string.unpack("\1\2\3", "b", 3)
        eq(pos, 4); eq(x, 3)
        pos, x, y = string.unpack(string.pack("zb", "name", 9), "zb")
        eq(pos, 7); eq(x, "name"); eq(y, 9)

        -- spaces and commas only separate
        eq(string.pack("b, b b", 1, 2, 3), "\1\2\3", "separators")

        -- more results than Lua guarantees stack room for
        local many = { string.unpack(string.rep("\7", 300), "b300") }
        eq(#many, 301, "results of b300"); eq(many[1], 301); eq(many[301], 7)
    )LUA"), "");
}

// A missing terminator reads to the end and reports the position as if one were consumed: "abc"
// with "z" gives 3 + 2 = 5. In the last check, 4 bytes of int and "tail" end at 9, the zero gives
// "" at 10, and "more" runs to the end of 13 bytes, giving 15. "<i2" on 6 bytes reads one int and
// stops at position 5.
TEST_F(PackTest, ShortInputStopsAtTheLastWholeValue)
{
    EXPECT_EQ(lua.run(R"LUA(
        local function results(...) return select("#", ...), ... end
        local cases = {
            -- data, format, expected count of results, expected position
            {"\1\2\3", "i", 1, 1},
            {"\1\0\0\0\2\0", "<i2", 2, 5},
            {"\5ab", "p", 1, 1},                 -- length beyond the end
            {"\255\255\255\255xy", "<a", 1, 1},  -- huge length
            {"\0\9xy", ">P", 1, 1},
            {"abc", "z", 2, 5},                  -- no terminator: read to the end
            {"abc", "zz", 2, 5},                 -- then nothing is left
            {"abc", "A4", 1, 1},
            {"", "b", 1, 1},
            {"\1", "bbb", 2, 2},
            {"\1\2", "b", 1, 5, 5},              -- init past the end
        }
        for i, case in ipairs(cases) do
            local n, pos = results(string.unpack(case[1], case[2], case[5]))
            eq(n, case[3], "case " .. i .. " count")
            eq(pos, case[4], "case " .. i .. " position")
        end
        -- the last string of the data needs no terminating zero
        local pos, last = string.unpack("abc", "z")
        eq(pos, 5); eq(last, "abc")
        local pos, n, tail, empty, more = string.unpack(string.pack("<i", 7) .. "tail\0more", "<iA4zz")
        eq(pos, 15); eq(n, 7); eq(tail, "tail"); eq(empty, ""); eq(more, "more")
    )LUA"), "");
}

TEST_F(PackTest, BadUseRaisesClearErrors)
{
    struct Case {
        const char* code;
        const char* message;
    };
    // The limits match the length prefixes: 255 bytes for one-byte "p" and 65535 for two-byte "P".
    // 'i2' with one value raises for the missing third argument.
    const Case cases[] = {
        {"string.pack('ix', 1)", "bad code 'x'"},
        {"string.unpack('\\1', 'q')", "bad code 'q'"},
        {"string.pack('i2', 1)", "bad argument #3 to 'pack'"},
        {"string.pack('p', string.rep('x', 256))", "string too long for 'p'"},
        {"string.pack('P', string.rep('x', 65536))", "string too long for 'P'"},
        {"string.unpack('abc', 'b', 0)", "position must be 1 or more"},
        {"string.pack('i99999999999', 1)", "repeat count too large"},
        {"string.unpack(nil, 'b')", "bad argument #1 to 'unpack'"},
    };
    // A case that raises nothing returns "", which contains no message, so the check fails.
    for (const Case& c : cases) {
        const std::string error = lua.run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

} // namespace

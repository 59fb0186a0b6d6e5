// "protobuf.c" against Python's protocol buffers (Debian's python3-protobuf)
// on one schema compiled by protoc: Python encodes, the Lua wrapper decodes,
// reports values and encodes again, builds and packs messages of its own,
// and Python checks every result. Damaged copies of Python's bytes must give
// false or nil, never a crash.
#include <gtest/gtest.h>

#include "CommandOutput.h"
#include "LuaState.h"
#include "support/TempDir.h"

namespace {

using lua_modules_testing::LuaState;
using lua_modules_testing::runCommand;

const char kLuaSide[] = R"LUA(
local dir = ...
local pb = require "protobuf"
pb.register_file(schema)
local T = "crosscheck.Everything"
local function readfile(name)
    local f = assert(io.open(dir .. "/" .. name, "rb")); local s = f:read("*a"); f:close(); return s
end
local function writefile(name, data)
    local f = assert(io.open(dir .. "/" .. name, "wb")); f:write(data); f:close()
end
local function hexof(s) return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end
local function num(n) return string.format("%.17g", n) end
local function list(t, f)
    local out = {}
    for i, v in ipairs(t) do out[i] = f and f(v) or tostring(v) end
    return table.concat(out, ",")
end

local full = readfile("full.bin")
local t = assert(pb.decode(T, full))
local lines = {}
local function put(k, v) lines[#lines + 1] = k .. "=" .. v end
put("f_double", num(t.f_double)); put("f_float", num(t.f_float))
put("f_int64", num(t.f_int64)); put("f_uint64", num(t.f_uint64)); put("f_int32", num(t.f_int32))
put("f_fixed64", hexof(t.f_fixed64)); put("f_fixed32", tostring(t.f_fixed32):match("0x(%x+)"))
put("f_bool", tostring(t.f_bool)); put("f_string", hexof(t.f_string)); put("f_bytes", hexof(t.f_bytes))
put("f_uint32", num(t.f_uint32)); put("f_enum", t.f_enum); put("f_sfixed64", hexof(t.f_sfixed64))
put("f_sint32", num(t.f_sint32)); put("f_sint64", num(t.f_sint64))
put("f_message.children.1.id", num(t.f_message.children[1].id)); put("stamp.zone", t.stamp.zone)
put("r_enum", list(t.r_enum)); put("p_float", list(t.p_float, num)); put("p_sint64", list(t.p_sint64, num))
local counts = {}
for _, entry in ipairs(t.counts) do counts[#counts + 1] = entry.key .. ":" .. num(entry.value) end
table.sort(counts)
put("counts", table.concat(counts, ","))
put("crosscheck.Ext.test", num(t["crosscheck.Ext.test"]))
local s64, i32, msg, enums, stamp = pb.unpack("crosscheck.Everything f_sint64 f_int32 f_message r_enum stamp", full)
put("pattern", string.format("%.0f|%d|%d|%d|%.0f", s64, i32, pb.unpack("crosscheck.Inner id", msg[1], msg[2]),
    #enums, pb.unpack("imported.Stamp seconds", stamp[1], stamp[2])))
writefile("values.txt", table.concat(lines, "\n") .. "\n")

local again = assert(pb.decode(T, full))
pb.extract(again)
writefile("full_again.bin", pb.encode(T, again))
writefile("wide_as_narrow.bin", pb.encode("crosscheck.Narrow", assert(pb.decode("crosscheck.Narrow", readfile("wide.bin")))))
writefile("lua_built.bin", pb.encode(T, {
    f_int32 = -1, f_string = "built", f_enum = "GREEN", f_uint64 = 2^53, f_sint64 = -3, f_int64 = -2,
    f_fixed64 = "\1\0\0\0\0\0\0\0", f_double = 0.125, f_float = -0.5, f_bytes = "\1\0", f_bool = false,
    f_message = {}, r_message = {{id = 1}, {id = 2, children = {{label = "deep"}}}}, r_enum = {"NEGATIVE", "RED"},
    p_float = {1.5, 2.5}, p_double = {-1}, p_sint64 = {-1, 1}, p_bool = {true, false}, stamp = {seconds = -1},
    counts = {{key = "k", value = 3}}, ["crosscheck.Ext.test"] = 7}))
writefile("pattern_built.bin", pb.pack("crosscheck.Everything f_sint64 f_int32 p_float r_int32 f_message f_string p_fixed32",
    -9, -1, {1.5, -2}, {1, 2}, pb.encode("crosscheck.Inner", {id = 3}), "p", {t.p_fixed32[3]}))

local d = assert(pb.decode("crosscheck.Defaults", ""))
writefile("defaults.txt", table.concat({
    "d_int32=" .. num(d.d_int32), "d_string=" .. d.d_string, "d_enum=" .. d.d_enum, "d_enum_first=" .. d.d_enum_first,
    "d_double=" .. num(d.d_double), "d_bool=" .. tostring(d.d_bool), "d_uint64=" .. num(d.d_uint64),
    "d_sint64=" .. num(d.d_sint64), "d_float=" .. num(d.d_float), "d_fixed64=" .. hexof(d.d_fixed64),
    "d_message.id=" .. num(d.d_message.id), "d_bytes=" .. d.d_bytes}, "\n") .. "\n")

-- Damaged copies: every truncation, and a flipped byte at every position.
local refused = 0
local c = protobuf.c
for cut = 0, #full - 1 do
    local damaged = full:sub(1, cut)
    local flipped = full:sub(1, cut) .. string.char((full:byte(cut + 1) + 0x80) % 256) .. full:sub(cut + 2)
    for _, bytes in ipairs({damaged, flipped}) do
        local ok, err = pb.decode(T, bytes)
        if not ok then
            refused = refused + 1
            assert(err == "decode context error" or err == "", err) -- empty: a wire-type mismatch
        else
            pcall(pb.extract, ok)
        end
        pb.unpack("crosscheck.Everything f_sint64 r_int32 f_message p_float", bytes)
    end
end
assert(refused > #full / 2, "damaged input refused: " .. refused)
)LUA";

// Three steps in order: Python writes the input files into a fresh directory, the Lua chunk reads
// them and writes its own, and Python checks what Lua wrote.
TEST(ProtobufPythonCrossCheckTest, LuaAndPythonAgreeOnEveryFieldKind)
{
    // Every file the two sides exchange lives here, and both sides get its path.
    testing_support::TempDir dir;
    const std::string script = std::string(PROTO_TEST_SOURCE_DIR) + "/crosscheck.py";
    // The generate mode takes both the exchange directory and the build directory, where the
    // compiled schema also lives.
    const auto generated = runCommand({DEBIAN_PYTHON3, script, "generate", dir.path(), PROTO_TEST_BUILD_DIR});
    // Stops before Lua runs if Python failed to write its inputs, and shows Python's output.
    ASSERT_EQ(generated.status, 0) << generated.out;

    // Prepending the source directory makes require "protobuf" find the module there first. The
    // schema global is what the chunk passes to pb.register_file.
    LuaState lua;
    ASSERT_EQ(lua.run(std::string("package.path = '") + PROTO_TEST_SOURCE_DIR + "/?.lua;' .. package.path\n" +
                      "schema = '" + PROTO_TEST_BUILD_DIR + "/everything.pb'"),
              "");
    // sizeof minus one leaves out the literal's terminating zero byte. The '=' prefix makes Lua
    // use "crosscheck" as the chunk name in error messages.
    ASSERT_EQ(luaL_loadbuffer(lua.L, kLuaSide, sizeof kLuaSide - 1, "=crosscheck"), 0);
    // Becomes the chunk's varargs, read by `local dir = ...`.
    lua_pushstring(lua.L, dir.path().c_str());
    // One argument and no results; on failure the Lua error message is on top of the stack and is
    // printed.
    ASSERT_EQ(lua_pcall(lua.L, 1, 0, 0), 0) << lua_tostring(lua.L, -1);

    // The check mode reads values.txt, defaults.txt and the .bin files the chunk wrote, and its
    // exit status is the verdict.
    const auto checked = runCommand({DEBIAN_PYTHON3, script, "check", dir.path(), PROTO_TEST_BUILD_DIR});
    EXPECT_EQ(checked.status, 0) << checked.out;
}

} // namespace

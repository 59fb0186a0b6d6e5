#pragma once
// Openers of the Lua C modules built into the host. They have C linkage, like
// the openers of the Lua modules Debian ships, so one preload table can list
// them all.
struct lua_State;

extern "C" {
/// "pack": adds string.pack and string.unpack; returns nothing.
int luaopen_pack(lua_State* L);
/// "lsqlite3": returns the module table.
int luaopen_lsqlite3(lua_State* L);
/// "pb": sets the global table pb and the metatable "protobuf.IOString"; returns pb.
int luaopen_pb(lua_State* L);
/// "protobuf.c": enters itself into package.loaded["protobuf.c"]; returns its table.
int luaopen_protobuf_c(lua_State* L);
}

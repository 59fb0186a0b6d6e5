#pragma once
// Loading of script chunks: the module file loader of `require`, the byte
// order mark, and the protocol-buffer helpers. The chunk compiler itself is
// LuaStack::loadChunkBuffer; the zip loader is LuaStack::luaLoadChunksFromZIP.
#include <tolua++.h>

/// Moves `chunk` past a leading UTF-8 byte-order mark (EF BB BF) and lowers
/// `chunkSize` by 3; anything else is left as it is.
void stripUtf8Bom(const char*& chunk, int& chunkSize);

/// Searcher of package.loaders (index 2): finds "<template>.luac", then
/// "<template>.lua" for each template of package.path and compiles it.
int scriptModuleLoader(lua_State* L);

/// Global script function: the bytes of a file as one string ("" when missing).
int read_protobuf_file_c(lua_State* L);

/// Sets the global read_protobuf_file_c and opens the module "protobuf.c".
int registerProtobufModule(lua_State* L);

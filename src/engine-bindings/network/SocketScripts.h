#pragma once
// LuaSocket's Lua modules, embedded at build time (the generated
// SocketScripts.cpp).
#include <cstddef>

struct EmbeddedScript {
    const char* moduleName;  // "socket.http"
    const char* chunkName;   // "@socket/http.lua"
    const unsigned char* bytes;
    size_t size;
};

extern const EmbeddedScript kSocketScripts[];
extern const int kSocketScriptCount;

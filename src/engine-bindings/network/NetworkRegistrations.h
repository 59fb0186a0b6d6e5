#pragma once
// Registrations of the network module: the socket modules in
// package.preload, then cc.WebSocket with its handler methods,
// cc.XMLHttpRequest and cc.Downloader in the table on top of the stack.
#include <tolua++.h>

int preloadSocketModules(lua_State* L);
int registerWebSocketClass(lua_State* L);
int registerWebSocketHandlerMethods(lua_State* L);
int registerXmlHttpRequestClass(lua_State* L);
int registerDownloaderClass(lua_State* L);

#include "src/multi-window/manager/lua_MutiWinManager.h"

int registerMutiWinManagerClasses(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    registerManagerSubExport(L);
    registerManagerMainExport(L);
    tolua_endmodule(L);
    return 1;
}

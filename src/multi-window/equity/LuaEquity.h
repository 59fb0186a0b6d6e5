#pragma once
// The script side of the equity calculator.
struct lua_State;

/// lua_CFunction: reads the array of ints that is the call's last argument
/// (so it serves both as a plain function and as a static class function
/// whose first argument is the class table) and returns the nine
/// percentages of computeOdds as an array.
int lua_equity_getOddsArray(lua_State* L);

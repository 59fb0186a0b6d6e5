#pragma once
// The function table of a class that only needs to exist (its functions, if
// any, are added by hand-written bindings later), for the rows of every family.
#include <tolua++.h>

/// An empty table: {nullptr, nullptr}.
const luaL_Reg* engineNoFunctions();

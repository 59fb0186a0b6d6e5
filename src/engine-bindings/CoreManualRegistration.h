#pragma once
// The core manual registration: the hand-written functions of the families,
// stored into the "cc" class tables that the engine's rows declared, one
// class extender per row, in a fixed order (CoreManualRegistration.cpp).
#include <tolua++.h>

/// Stores the families' tables into the "cc" classes (a start-up
/// registration). Always 0.
int registerCoreManualMethods(lua_State* L);

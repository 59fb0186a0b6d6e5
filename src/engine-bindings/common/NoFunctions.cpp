/*
 * Every caller gets the same static table, holding only its end row.
 */
#include "src/engine-bindings/common/NoFunctions.h"

namespace {
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};
}
const luaL_Reg* engineNoFunctions() { return kNoFunctions; }

#pragma once
// The director family: cc.Director, cc.Scheduler, cc.ActionManager and the
// transition scenes.
#include <tolua++.h>

/// The row of cc.Director, which register_all_engine declares itself.
const luaL_Reg* engineDirectorFunctions();
/// The scheduler, the action manager and the transition scenes, into "cc".
int register_engine_director_classes(lua_State* L);
/// The transition scenes (run by the function above).
int register_engine_transition_classes(lua_State* L);

namespace corebind {
const luaL_Reg* schedulerManualMethods();  // cc.Scheduler
}  // namespace corebind

#pragma once
// The event family: touches, events, the listeners and the event dispatcher.
#include <tolua++.h>

/// Touches, events, listeners and the event dispatcher, into "cc".
int register_engine_event_classes(lua_State* L);

namespace corebind {
const luaL_Reg* eventListenerKeyboardManualMethods();          // cc.EventListenerKeyboard
const luaL_Reg* eventListenerTouchOneByOneManualMethods();     // cc.EventListenerTouchOneByOne
const luaL_Reg* eventListenerTouchAllAtOnceManualMethods();    // cc.EventListenerTouchAllAtOnce
const luaL_Reg* eventListenerMouseManualMethods();             // cc.EventListenerMouse
const luaL_Reg* eventListenerCustomManualMethods();            // cc.EventListenerCustom
const luaL_Reg* eventListenerAccelerationManualMethods();      // cc.EventListenerAcceleration
}  // namespace corebind

#pragma once
// Script-facing event listeners: each engine callback slot forwards to the
// Lua handler recorded for the listener and the slot's handler kind, through
// LuaEngine::handleEvent.
#include <string>

#include "engine/events/EventListener.h"
#include "src/script-runtime/ScriptHandlerMgr.h"

namespace engine {

/// An acceleration listener whose callback calls the handler of kind
/// EventAcceleration recorded for it.
class LuaEventListenerAcceleration {
public:
    /// Autoreleased; null when the engine refuses it.
    static EventListenerAcceleration* create();
};

/// A custom listener of `eventName` whose callback calls the handler of kind
/// EventCustom recorded for it.
class LuaEventListenerCustom {
public:
    /// Autoreleased; null when the engine refuses it.
    static EventListenerCustom* create(const std::string& eventName);
};

/// Sets the callback slot of `kind` on the listener to a forwarder. False
/// (nothing changed) when the listener's class has no slot of that kind.
bool setScriptForwarder(EventListener* listener, ScriptHandlerKind kind);

}  // namespace engine

/*
 * Forwards a wrapper's events to its Lua handler: the destructor drops every handler recorded
 * under the wrapper, and load progress is sent as a FILE_ASYNC event only when a handler and the
 * script engine both exist.
 */
#include "src/engine-bindings/studio/LuaArmatureWrapper.h"

#include "src/script-runtime/LuaEngine.h"

LuaArmatureWrapper::~LuaArmatureWrapper() { engine::ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

void LuaArmatureWrapper::onDataLoadProgress(float percent) {
    using engine::ScriptHandlerKind;
    if (engine::ScriptHandlerMgr::getInstance()->getObjectHandler(this, ScriptHandlerKind::ArmatureEvent) == 0) return;
    auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    if (!scriptEngine) return;
    // The event points at percent on this stack, so it is valid only during handleEvent.
    engine::LuaArmatureWrapperEventData wrapperData{engine::LuaArmatureWrapperEventData::FILE_ASYNC, &percent};
    engine::BasicScriptEventData data(this, &wrapperData);
    scriptEngine->handleEvent(ScriptHandlerKind::ArmatureEvent, &data);
}

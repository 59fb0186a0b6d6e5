/*
 * Runs a kept script function at most once: call pushes the arguments, runs the function and
 * releases the id, while release zeroes the id before removing it, so later calls and the
 * destructor find zero and do nothing.
 */
#include "src/engine-bindings/audio/OneShotScriptHandler.h"

#include "src/script-runtime/LuaEngine.h"

namespace modules {

std::shared_ptr<OneShotScriptHandler> OneShotScriptHandler::take(int handler) {
    return std::shared_ptr<OneShotScriptHandler>(new OneShotScriptHandler(handler));
}

OneShotScriptHandler::~OneShotScriptHandler() { release(); }

void OneShotScriptHandler::call(int count, const std::function<void(engine::LuaStack*)>& push) {
    engine::LuaEngine* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    // Without an engine, or with the id already released, push is never run.
    if (!scriptEngine || _handler == 0) return;
    int handler = _handler;
    engine::LuaStack* stack = scriptEngine->getLuaStack();
    push(stack);
    stack->executeFunctionByHandler(handler, count);
    release();
}

void OneShotScriptHandler::release() {
    if (_handler == 0) return;
    int handler = _handler;
    _handler = 0;
    if (engine::LuaEngine* scriptEngine = engine::LuaEngine::getInstanceIfCreated())
        scriptEngine->removeScriptHandler(handler);
}

}  // namespace modules

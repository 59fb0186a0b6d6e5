#pragma once
// A Lua function kept (as a handler id) for a native callback that runs at
// most once. The id is released after the call, or, when the callback is
// never called (replaced, dropped, or its sound stopped), when the last copy
// of the native callback goes. Engine thread.
#include <functional>
#include <memory>

#include "src/script-runtime/LuaStack.h"

namespace modules {

class OneShotScriptHandler {
public:
    /// Takes over `handler` (from toluafix_keep_function).
    static std::shared_ptr<OneShotScriptHandler> take(int handler);
    ~OneShotScriptHandler();
    OneShotScriptHandler(const OneShotScriptHandler&) = delete;
    OneShotScriptHandler& operator=(const OneShotScriptHandler&) = delete;

    /// Calls the function with the `count` values that `push` pushed, then
    /// releases the id. Later calls do nothing.
    void call(int count, const std::function<void(engine::LuaStack*)>& push);

private:
    explicit OneShotScriptHandler(int handler) : _handler(handler) {}
    void release();

    int _handler;
};

}  // namespace modules

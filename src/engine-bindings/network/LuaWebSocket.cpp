/*
 * Passes a script-owned WebSocket's notifications to the Lua handlers recorded for it in
 * ScriptHandlerMgr. Open, close and error go through notify, which looks up the handler for the
 * event's kind and sends a common script event with no arguments. Messages bypass that path and
 * call the handler on the engine's LuaStack with one argument: a string for text, a table of byte
 * values for binary.
 */
#include "src/engine-bindings/network/LuaWebSocket.h"

#include "engine/base/ScriptSupport.h"
#include "src/script-runtime/LuaBoxedValue.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/ScriptHandlerMgr.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using engine::network::WebSocket;

namespace {

// Calls the handler with an empty event name and no source object.
void sendCommonEvent(int handler) {
    engine::ScriptEngineProtocol* scriptEngine = engine::ScriptEngineManager::getInstance()->getScriptEngine();
    // Without a script engine the notification is silently dropped.
    if (!scriptEngine) return;
    engine::CommonScriptEventData data(handler, "");
    engine::ScriptEvent event(engine::kCommonEvent, &data);
    scriptEngine->sendEvent(&event);
}

void notify(WebSocket* ws, ScriptHandlerKind kind) {
    // The socket is its own delegate, so `ws` is normally this object. dynamic_cast rejects any
    // other WebSocket, which has no handlers recorded here.
    auto* self = dynamic_cast<LuaWebSocket*>(ws);
    if (!self) return;
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(self, kind);
    if (handler) sendCommonEvent(handler);
}

}  // namespace

// Removes the handlers first, so none refers to this object once the connection goes.
LuaWebSocket::~LuaWebSocket() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

void LuaWebSocket::onOpen(WebSocket* ws) { notify(ws, ScriptHandlerKind::WebSocketOpen); }

void LuaWebSocket::onClose(WebSocket* ws) { notify(ws, ScriptHandlerKind::WebSocketClose); }

void LuaWebSocket::onError(WebSocket* ws, const WebSocket::ErrorCode&) {
    notify(ws, ScriptHandlerKind::WebSocketError);
}

void LuaWebSocket::onMessage(WebSocket* ws, const WebSocket::Data& data) {
    auto* self = dynamic_cast<LuaWebSocket*>(ws);
    if (!self) return;
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(self, ScriptHandlerKind::WebSocketMessage);
    if (handler == 0) return;
    // The message is the handler's argument, so this goes straight to the LuaStack instead of the
    // common event, which carries none.
    engine::LuaEngine* luaEngine = engine::LuaEngine::getInstanceIfCreated();
    engine::LuaStack* stack = luaEngine ? luaEngine->getLuaStack() : nullptr;
    if (!stack || !stack->getLuaState()) return;
    if (!data.isBinary) {
        // The length is passed explicitly, so text holding zero bytes arrives whole.
        stack->pushString(data.bytes ? data.bytes : "", static_cast<int>(data.len));
        stack->executeFunctionByHandler(handler, 1);
        return;
    }
    // Binary data is passed only when it is non-empty and the handler is positive.
    if (!data.bytes || data.len <= 0 || handler <= 0) return;
    LuaBoxedValueArray bytes;
    bytes.reserve(static_cast<size_t>(data.len));
    for (ssize_t i = 0; i < data.len; ++i) {
        // Each byte is read as unsigned, so 0xFF arrives as 255, not -1.
        bytes.push_back(LuaBoxedValue::intValue(static_cast<unsigned char>(data.bytes[i])));
    }
    stack->pushLuaBoxedValueArray(bytes);
    stack->executeFunctionByHandler(handler, 1);
    stack->clean();
}

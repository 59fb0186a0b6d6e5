#pragma once
// The WebSocket of scripts: an engine WebSocket that is its own delegate and
// hands its notifications to the Lua handlers recorded for it.
#include "engine/network/WebSocket.h"

class LuaWebSocket : public engine::network::WebSocket, public engine::network::WebSocket::Delegate {
public:
    /// Releases the object's handlers before the connection goes.
    ~LuaWebSocket() override;

    void onOpen(engine::network::WebSocket* ws) override;
    /// Text reaches the handler as one string; binary as a table of byte values.
    void onMessage(engine::network::WebSocket* ws, const engine::network::WebSocket::Data& data) override;
    void onClose(engine::network::WebSocket* ws) override;
    /// The error code is not passed on.
    void onError(engine::network::WebSocket* ws, const engine::network::WebSocket::ErrorCode& error) override;
};

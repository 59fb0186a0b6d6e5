/*
 * Runs a table sub-process's side of multi-window mode. connect opens the client transport and the
 * cache. The connected event sends the login (the start-up parameters as JSON) and then a
 * heartbeat, and hands the same parameters to the script. A closed event tells the script and
 * marks a reconnection as needed; tick then retries at each interval, while no attempt is pending,
 * until one connects or kMaxReconnectAttempts are spent.
 */
#include "src/multi-window/manager/ManagerSub.h"

#include "engine/base/Log.h"
#include "src/multi-window/cache/MapJsonCodec.h"
#include "src/multi-window/manager/ManagerWindows.h"
#include "src/multi-window/transport/NetWorkClient.h"

bool ManagerSub::init() {
    _uId = 0;
    _reconnectCount = 0;
    _reconnectNeeded = false;
    _connectPending = false;
    _elapsed = 0.0f;
    _socket = 0;
    return true;
}

bool ManagerSub::connect(const std::string& ip, int port, int cacheSize, int cacheId) {
    const bool opened = start(ip, port, cacheSize, cacheId) == 0;
    // This is set even when the start fails, but a failed start schedules no frame update, so tick
    // never reads it. On success, the pending flag holds tick off until the connected event
    // arrives.
    _reconnectNeeded = true;  // until the connected event
    _connectPending = opened;
    return opened;
}

int ManagerSub::openTransport(const std::string& ip, int port) {
    return Manager::openTransport(kManagerRoleSub, ip, port);
}

bool ManagerSub::stopTcp() {
    stop();
    _connectPending = false;
    return true;
}

bool ManagerSub::sendMsgToMain(std::string_view msg, int length) {
    if (length < 0 || static_cast<size_t>(length) > msg.size()) {
        engine::log("ManagerSub::sendMsgToMain refused: length %d does not fit the message of %d bytes", length,
                    static_cast<int>(msg.size()));
        return false;
    }
    // kMaxMessageToMain leaves room for the header within kServerLargestFrame.
    if (length > kMaxMessageToMain) {
        engine::log("ManagerSub::sendMsgToMain refused: %d bytes exceed the %d the main process accepts", length,
                    kMaxMessageToMain);
        return false;
    }
    // The body goes once, from the script's string into the block that is
    // queued and written to the socket.
    return sendFrame(0, _uId, CMD_MESSAGE, msg.data(), static_cast<uint32_t>(length)) == 0;
}

void ManagerSub::onEvent(const tagENVC_NETWORK_MSG& event) {
    if (event.listening) return;
    if (event.kind == kNetEventClosed) {
        _reconnectNeeded = true;
        _socket = 0;
        notifyDisconnected();
    } else if (event.kind == kNetEventConnected) {
        handleConnected(event);
    }
}

void ManagerSub::handleConnected(const tagENVC_NETWORK_MSG& event) {
    _socket = event.socket;
    engine::log("++++++++++++++handleConnected.");
    _reconnectNeeded = false;
    _connectPending = false;
    _reconnectCount = 0;

    const std::string json = encodeMap2Json(parseStartUpParams());
    // The login goes first because the main process drops messages from a connection that has not
    // logged in. It carries _uId, which the main process keys this sub-process by, so setUId must
    // come before the connection does.
    sendFrame(0, _uId, CMD_LOGIN, json.data(), static_cast<uint32_t>(json.size()));
    sendFrame(0, _uId, CMD_HEARTBEAT, nullptr, 0);

    notifyStartParams(parseStartUpParams());
}

void ManagerSub::update(const RawDataPtr& frame) {
    const PacketHeader* header = frame->header();
    switch (header->nCommand) {
        case CMD_HEARTBEAT:
            break;  // the transport counted it as received
        case CMD_MESSAGE:
            // Messages come only from the main process and are reported as uId 0.
            notifyMessage(0, frame->data + kPacketHeaderSize, frame->length - static_cast<int>(kPacketHeaderSize));
            break;
        case CMD_FLASH_WINDOW: {
            const platform::WindowId window = gameWindow();
            if (window) platform::flashWindow(window, false);
            break;
        }
        default:
            engine::log("ManagerSub::update header->nCommand invaild!! %d ", header->nCommand);
            break;
    }
}

void ManagerSub::tick(float dt) {
    _elapsed += dt;
    if (_elapsed < _reconnectInterval) return;
    // Example with interval 1, when every open fails: passes at about 1 to 5 s make attempts 1 to
    // 5, and the sixth pass reports uId 0 gone and stops retrying.
    if (_reconnectNeeded && !_connectPending) {
        if (_transport) {
            _transport->stopThreads();  // they ended on their own after the loss
        } else {
            // Without a transport, a new client is made under the sub role before the attempt.
            _role = kManagerRoleSub;
            _transport = new CNetWorkClient();
        }
        if (_reconnectCount >= kMaxReconnectAttempts) {
            _reconnectNeeded = false;
            notifySubGone(0);  // the main process is taken as gone
        } else {
            engine::log("++++++++++++++reconnect ip:%s, port:%d, %d.", _ip.c_str(), _port, _reconnectCount);
            ++_reconnectCount;
            if (_transport->open(_ip.c_str(), _port) == 0) {
                _transport->startThreads();
                _connectPending = true;
            }
        }
    }
    _elapsed = 0.0f;
}

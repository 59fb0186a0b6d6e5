#pragma once
// The manager of a table sub-process: connects to its main process, logs in
// with its start-up parameters, exchanges script messages, flashes its window
// on request, and after a loss tells its script, tries to reconnect once a
// second up to five times, then tells its script that the main process is
// gone.
#include <string>

#include "src/multi-window/manager/Manager.h"
#include "src/multi-window/manager/ManagerSubExport.h"
#include "src/multi-window/manager/StartUpParams.h"

class ManagerSub : public Manager, public ManagerSubExport {
public:
    /// Attempts after a loss before the main process is taken as gone.
    static constexpr int kMaxReconnectAttempts = 5;
    /// Largest message body the main process accepts.
    static constexpr int kMaxMessageToMain = static_cast<int>(kServerLargestFrame - kPacketHeaderSize);

    ManagerSub() = default;
    ~ManagerSub() override = default;

    /// Resets the connection state; true.
    bool init();
    /// Starts the client transport and the cache; true when the connection
    /// opened. A failed first attempt leaves the manager idle.
    bool connect(const std::string& ip, int port, int cacheSize, int cacheId);

    // ManagerSubExport
    bool startTcp(const std::string& ip, int port) override { return false; }
    bool stopTcp() override;
    bool sendMsgToMain(std::string_view msg, int length) override;
    void registerLuaCallback(int handler) override { setScriptHandler(handler); }
    void setUId(int uId) override { _uId = uId; }
    bool flashSelfWin(bool stop) override { return flashGameWindow(stop); }
    void setCacheData(const std::string& key, const std::string& value) override { setCacheValue(key, value); }
    std::string getCacheData(const std::string& key) override { return getCacheValue(key); }

    /// The start-up parameters of this process.
    static StartUpParams getStartUpParams() { return parseStartUpParams(); }

    /// Seconds between two reconnection attempts (1 by default).
    void setReconnectInterval(float seconds) { _reconnectInterval = seconds; }

    int getUId() const { return _uId; }
    int reconnectCount() const { return _reconnectCount; }
    bool reconnectNeeded() const { return _reconnectNeeded; }
    /// Connection id of the current connection; 0 when none.
    int connectionSocket() const { return _socket; }

protected:
    int openTransport(const std::string& ip, int port) override;
    void onEvent(const tagENVC_NETWORK_MSG& event) override;
    void update(const RawDataPtr& frame) override;
    void tick(float dt) override;

private:
    void handleConnected(const tagENVC_NETWORK_MSG& event);

    int _uId = 0;
    int _reconnectCount = 0;
    float _elapsed = 0.0f;
    float _reconnectInterval = 1.0f;
    bool _reconnectNeeded = false;
    /// An opened connection whose connected event waits in the queue: no
    /// further attempt may replace it meanwhile.
    bool _connectPending = false;
    int _socket = 0;
};

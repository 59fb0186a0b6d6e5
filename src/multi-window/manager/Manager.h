#pragma once
// Common base of the two roles of a process in multi-window mode: the main
// process (ManagerMain) and a table sub-process (ManagerSub). It owns the
// transport and the shared cache, starts and stops them, hands the received
// connection events and frames to its role on the engine thread within a
// time budget per frame, and turns what the role reports into calls of the
// one script callback.
#include <chrono>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "src/multi-window/cache/CacheManager.h"
#include "src/multi-window/transport/NetworkBase.h"
#include "src/script-runtime/LuaBoxedValue.h"

/// The `msgType` of the table passed to the script callback.
enum ManagerMsgType {
    kMsgTypeMessage = 10,       // msg, length, uId
    kMsgTypeSubGone = 11,       // uId
    kMsgTypeStartParams = 12,   // the start-up parameters of a sub-process
    kMsgTypeDisconnected = 13,  // a sub-process lost its main process
};

constexpr int kManagerRoleSub = 0;
constexpr int kManagerRoleMain = 1;

class Manager : public engine::Ref {
public:
    /// Engine-thread time per frame for handing received events and frames
    /// to the role: a quarter of a 60 Hz frame, the rest is the game's.
    static constexpr std::chrono::microseconds kDefaultFrameBudget{4000};

    /// The process's manager, or null.
    static Manager* getInstance();

    ~Manager() override;

    /// Opens the transport on ip:port and, on success, the shared cache (its
    /// outcome is not checked) and the per-frame update. 0 on success, 1 when
    /// the transport could not open (nothing scheduled, no cache made).
    int start(const std::string& ip, int port, int cacheSize, int cacheId);
    /// Ends the per-frame update, the transport and the cache. 0.
    int stop();

    /// One engine frame: the role's tick, then the queued connection events
    /// and received frames, in the order they came, until both queues are
    /// empty or the frame budget is spent (at least one event and one frame
    /// each frame). The director's scheduler calls it every frame from a
    /// successful start until stop.
    void frameUpdate(float dt);
    /// Sets the frame budget; 0 hands on one event and one frame per frame.
    void setFrameBudget(std::chrono::microseconds budget) { _frameBudget = budget; }
    std::chrono::microseconds frameBudget() const { return _frameBudget; }

    /// Hands a whole frame (header included) to the transport for the
    /// connection `socket`. 0 when the transport took it, else 1.
    int sendMsg(int socket, const char* bytes, int length);
    /// Builds the frame (uId, command, body) in the block the transport
    /// sends from, the body copied once, and hands it on for the connection
    /// `socket`. 0 when the transport took it, else 1 (also without memory).
    int sendFrame(int socket, int32_t uId, int32_t command, const char* body, uint32_t bodyLength);

    void setScriptHandler(int handler) { _scriptHandler = handler; }
    int getScriptHandler() const { return _scriptHandler; }

    // Notifications to the script (dropped when no handler is registered).
    void notifyMessage(int uId, const char* bytes, int length);
    void notifySubGone(int uId);
    void notifyStartParams(const std::map<std::string, std::string>& params);
    void notifyDisconnected();

    // Shared by both roles' script operations.
    /// Sets a key of the shared cache (the value "" or "{}" removes it);
    /// nothing without a cache.
    void setCacheValue(const std::string& key, const std::string& value);
    /// A value of the shared cache; "" without a cache.
    std::string getCacheValue(const std::string& key);
    /// Flashes (stop false) or stops flashing the game window: only when it
    /// is minimised or when stopping. False without a game window.
    bool flashGameWindow(bool stop);

    NetworkBase* getTransport() const { return _transport; }
    CCacheManager* getCache() const { return _cache; }
    const std::string& getIp() const { return _ip; }
    int getPort() const { return _port; }
    int getRole() const { return _role; }
    bool isScheduled() const { return _scheduled; }

protected:
    Manager();

    /// Creates and opens the role's transport; 0 on success.
    virtual int openTransport(const std::string& ip, int port) = 0;
    virtual void onEvent(const tagENVC_NETWORK_MSG& event) {}
    /// One received frame (always at least a header long).
    virtual void update(const RawDataPtr& frame) {}
    virtual void tick(float dt) {}

    /// The open step both roles share: role 0 client, role 1 server.
    int openTransport(int role, const std::string& ip, int port);
    /// Stops, closes and deletes the transport, when there is one.
    void closeTransport();

    NetworkBase* _transport = nullptr;
    CCacheManager* _cache = nullptr;
    std::string _ip = "0.0.0.0";
    int _port = 0;
    int _scriptHandler = 0;
    int _role = kManagerRoleSub;

private:
    void callScript(const LuaBoxedValueDict& table);
    /// Passes a frame to the transport; 1 for a null frame.
    int handOn(RawDataPtr packet);
    void schedule();
    void unschedule();

    bool _scheduled = false;
    std::chrono::microseconds _frameBudget = kDefaultFrameBudget;
};

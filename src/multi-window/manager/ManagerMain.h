#pragma once
// The manager of the main process: listens on the local port, starts one
// sub-process per game table, keeps them by user id, answers heartbeats,
// records logins, routes script messages both ways, notices once a second
// when a sub-process has ended, flashes table windows and ends sub-processes
// on request.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>

#include "platform/Process.h"
#include "platform/Window.h"
#include "src/multi-window/manager/Manager.h"
#include "src/multi-window/manager/ManagerMainExport.h"
#include "src/multi-window/manager/StartUpParams.h"

struct SubProcessInfo {
    int socket = 0;                 // connection id of its login; 0 while not connected
    int reserved = 0;
    platform::Process process;      // invalid when unknown
    platform::WindowId window = 0;  // its window when found at login
};

class ManagerMain : public Manager, public ManagerMainExport {
public:
    /// Largest message body a sub-process accepts.
    static constexpr int kMaxMessageToSub = 0xFFFFF;

    ManagerMain();
    ~ManagerMain() override;

    /// Empties the sub-process table; true.
    bool init();

    // ManagerMainExport
    bool startTcp(const std::string& ip, int port, int cacheSize) override;
    bool stopTcp() override;
    bool sendMsgByUid(int uId, std::string_view msg, int length) override;
    bool createSubProcess(const std::map<std::string, std::string>& params) override;
    void closeSubProcess(int uId) override;
    bool flashSubProcessWin(int uId, int roomId) override;
    void registerLuaCallback(int handler) override { setScriptHandler(handler); }
    void setCacheData(const std::string& key, const std::string& value) override { setCacheValue(key, value); }
    std::string getCacheData(const std::string& key) override { return getCacheValue(key); }
    int getCurVantoreNum() override;
    bool flashSelfWin(bool stop) override { return flashGameWindow(stop); }
    bool isSubExistByRoomId(int roomId) override;
    void clearSockBuffer(int uId, int which) override;

    /// Ends every sub-process when the main process itself is told to end:
    /// each is asked with SIGTERM (it then ends as its window's closing
    /// would end it, leaving nothing behind), one that has not ended within
    /// `grace` is killed; the table is emptied.
    void endSubProcesses(std::chrono::milliseconds grace);

    /// The program started for each table; this program's own executable
    /// unless changed. A window's process is adopted only when it runs it.
    void setSubProcessExecutable(const std::string& path) { _subProcessExecutable = path; }
    const std::string& subProcessExecutable() const { return _subProcessExecutable; }
    /// The shell's debug-log path when it writes one ("" when it does not):
    /// each sub-process then writes its own log beside it.
    void setDebugLogPath(const std::string& path) { _debugLogPath = path; }
    /// Seconds between two passes of the exit watch (1 by default).
    void setExitWatchInterval(float seconds) { _exitWatchInterval = seconds; }

    /// The cache id passed to sub-processes as "flag"; 0 before a start.
    int cacheId() const { return _cache ? _cacheId : 0; }
    bool hasSubProcess(int uId) const { return _subProcesses.count(uId) != 0; }
    /// Pid of the known process of sub-process uId; 0 when none.
    pid_t subProcessPid(int uId) const;
    /// Connection id of sub-process uId; 0 when not connected or unknown.
    int subProcessSocket(int uId) const;

protected:
    int openTransport(const std::string& ip, int port) override;
    void onEvent(const tagENVC_NETWORK_MSG& event) override;
    void update(const RawDataPtr& frame) override;
    void tick(float dt) override;

private:
    void handleLogin(const RawDataPtr& frame, int uId, const char* body, int bodyLength);
    /// The process owning a table window, when it runs our sub-process program.
    platform::Process adoptWindowProcess(platform::WindowId window);
    static void endProcess(SubProcessInfo& info);

    std::map<int, SubProcessInfo> _subProcesses;
    /// The uId each connection logged in with: a connection's messages carry
    /// it, whatever their header says; a connection without a login sends none.
    std::map<int, int> _loginByConnection;
    float _elapsed = 0.0f;
    float _exitWatchInterval = 1.0f;
    int _cacheId = 0;
    std::string _subProcessExecutable;
    std::string _debugLogPath;
};

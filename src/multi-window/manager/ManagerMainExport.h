#pragma once
// What the main process's script can ask of its manager (script class
// "ManagerMainExport"). ManagerMain implements it beside its Manager part.
#include <map>
#include <string>
#include <string_view>

class ManagerMainExport {
public:
    virtual ~ManagerMainExport() = default;

    virtual bool startTcp(const std::string& ip, int port, int cacheSize) = 0;
    virtual bool stopTcp() = 0;
    /// Sends the first `length` bytes of `msg` to sub-process uId. `msg` is
    /// the script's own string, read in place.
    virtual bool sendMsgByUid(int uId, std::string_view msg, int length) = 0;
    virtual bool createSubProcess(const std::map<std::string, std::string>& params) = 0;
    virtual void closeSubProcess(int uId) = 0;
    virtual bool flashSubProcessWin(int uId, int roomId) = 0;
    virtual void registerLuaCallback(int handler) = 0;
    virtual void setCacheData(const std::string& key, const std::string& value) = 0;
    virtual std::string getCacheData(const std::string& key) = 0;
    virtual int getCurVantoreNum() = 0;
    virtual bool flashSelfWin(bool stop) = 0;
    virtual bool isSubExistByRoomId(int roomId) = 0;
    virtual void clearSockBuffer(int uId, int which) = 0;
};

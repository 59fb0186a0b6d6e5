#pragma once
// What a table sub-process's script can ask of its manager (script class
// "ManagerSubExport"). ManagerSub implements it beside its Manager part.
#include <string>
#include <string_view>

class ManagerSubExport {
public:
    virtual ~ManagerSubExport() = default;

    /// A sub-process connects only through ManagerSub::connect: always false.
    virtual bool startTcp(const std::string& ip, int port) = 0;
    virtual bool stopTcp() = 0;
    /// Sends the first `length` bytes of `msg` to the main process. `msg`
    /// is the script's own string, read in place.
    virtual bool sendMsgToMain(std::string_view msg, int length) = 0;
    virtual void registerLuaCallback(int handler) = 0;
    virtual void setUId(int uId) = 0;
    virtual bool flashSelfWin(bool stop) = 0;
    virtual void setCacheData(const std::string& key, const std::string& value) = 0;
    virtual std::string getCacheData(const std::string& key) = 0;
};

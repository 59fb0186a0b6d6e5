#pragma once
// The transport of a sub-process: one TCP connection to its main process,
// opened with a short connect, kept alive by a heartbeat every second and
// given up after 5000 ms without a received frame.
#include <atomic>
#include <cstdint>
#include <string>

#include "src/multi-window/transport/NetworkBase.h"

class CNetWorkClient : public NetworkBase {
public:
    CNetWorkClient();
    /// Stops the threads and releases the connection.
    ~CNetWorkClient() override;

    /// Queues the frame for the current connection (its socket field is set
    /// to that connection's id); 0, or 1 for a null frame.
    int sendPacket(RawDataPtr packet) override;
    /// Connects to ip:port: 0 and a connected event, or 2 and no event. A
    /// port held by a process of another user counts as a failed connect:
    /// the connection is reset before anything is sent on it. Joins the
    /// threads first and releases an earlier connection.
    int open(const char* ip, int port) override;
    /// Joins the threads, then closes the connection (reporting it closed
    /// unless its loss was reported already); 0.
    int close() override;
    bool ownsSocket(int socket) override;
    void heartbeatTick() override;
    int receiveStep() override;

    const std::string& ip() const { return _ip; }
    int port() const { return _port; }

protected:
    uint32_t sendIdleWaitMs() override;

private:
    /// Whether the process that accepted the connection is of our user;
    /// logs why not.
    bool isMainOfOurUser(int descriptor, const char* ip, int port);
    /// Receive thread, on silence or a bad read: reports the connection
    /// closed and shuts it down. The descriptor stays open until the owner,
    /// with the threads joined, closes it.
    void markLost();
    /// Owner thread, threads joined: closes the descriptor.
    void releaseConnection(bool report);

    std::string _ip;
    int _port = 0;
    std::atomic<uint32_t> _lastReceive{0};
    std::atomic<bool> _errorFlag{false};
    std::atomic<uint32_t> _lastHeartbeat{0};  // 0: none sent on this connection yet
};

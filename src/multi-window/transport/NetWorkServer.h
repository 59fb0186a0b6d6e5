#pragma once
// The transport of the main process: one listening socket on a loopback
// address and one connection per sub-process, served by the two worker
// threads over one poll set of at most 64 sockets. Each connection keeps a
// receive buffer that the receive thread cuts into frames, and a queue of
// what waits to be sent: frames go to the socket at once from the thread
// that sends them when nothing waits before them (without waiting for room),
// and the rest waits, frames in their own blocks, for the send thread.
//
// The receive thread answers echo frames and heartbeats itself, so a table
// keeps its connection however far behind the engine thread is; and it
// bounds what each connection may leave for the engine thread (little before
// its login, a generous amount after), so one flooding peer cannot make the
// process grow without end. For these bounds a connection has logged in once
// its first login frame has been cut from its stream.
//
// Only processes of our own user are served: the owner of every accepted
// connection is checked before anything of it is read, and a stranger's
// connection is reset at once. A connection that has not logged in within
// the login deadline is closed, so that idle connections cannot hold the
// poll set's slots.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/multi-window/transport/FrameCutter.h"
#include "src/multi-window/transport/NetworkBase.h"
#include "src/multi-window/transport/OutgoingFrames.h"

class CNetWorkServer;

/// One accepted connection, shared by the map and the threads working on it.
/// It owns its descriptor: the descriptor is closed with the record, once no
/// thread holds it any more, so a late call never reaches a reused number.
struct tagNetWorkClientInfo {
    std::atomic<int> closed{0};  // 1 once the connection must be dropped
    int socket;                  // descriptor
    int id;                      // connection id handed to users
    CNetWorkServer* server;
    std::atomic<uint32_t> lastReceive;  // tick of the last bytes read, or of the accept
    const uint32_t acceptedAt;          // tick of the accept
    std::mutex mutex;                   // guards what waits to be sent, its capacity, and writes to the socket
    OutgoingFrames outgoing;            // what waits to be sent (its fill: outgoing.waiting())
    ConnectionBuffer receiveBuffer;     // receive thread only
    int sendCapacity;                   // what may wait to be sent, grown in steps like a buffer
    int receiveCapacity;
    int receiveFill = 0;
    // Receive thread only: a large frame being read straight into its own
    // block (malloc'd, handed on whole), its bytes so far and its length.
    char* largeFrame = nullptr;
    uint32_t largeFill = 0;
    uint32_t largeLength = 0;
    uint32_t largeBlockSize = 0;
    std::string peerIp = "0.0.0.0";
    int peerPort = 0;
    // Receive thread only: whether the peer's login frame has come, and the
    // bytes of the frames it handed on before and with it.
    bool loggedIn = false;
    size_t bytesBeforeLogin = 0;
    /// Bytes of this connection's received frames still alive: waiting in
    /// the receive queue or being handled by the engine thread.
    std::shared_ptr<std::atomic<int64_t>> pendingBytes;

    tagNetWorkClientInfo(int socket, int id, CNetWorkServer* server);
    ~tagNetWorkClientInfo();
    tagNetWorkClientInfo(const tagNetWorkClientInfo&) = delete;
    tagNetWorkClientInfo& operator=(const tagNetWorkClientInfo&) = delete;
};

class CNetWorkServer : public NetworkBase {
public:
    /// Sockets the poll set holds: the listening socket and 63 connections.
    static constexpr int kSocketSetSize = 64;
    /// Largest write of one send pass to one connection.
    static constexpr int kMaxWrite = 0x100000;
    /// Most frames gathered into one write.
    static constexpr int kWriteSlices = 64;
    /// What a connection may hand on before its login, the login frame
    /// included (a login is a few hundred bytes): a local process that sends
    /// more without logging in is cut off.
    static constexpr size_t kBeforeLoginLimit = 0x40000;
    /// What a logged-in connection may have waiting for the engine thread:
    /// more than its largest frame and than any burst of a table's script. A
    /// connection that would pass it is cut off, and its frames dropped.
    static constexpr size_t kPendingLimit = 0x4000000;
    /// How long the listening socket rests after accept failed for want of
    /// descriptors or memory: the waiting connection keeps it readable.
    static constexpr uint32_t kAcceptRestMs = 100;
    /// Refused strangers are logged at most once in this time.
    static constexpr uint32_t kRefusalLogIntervalMs = 1000;

    CNetWorkServer();
    /// Stops the threads and closes every socket.
    ~CNetWorkServer() override;

    /// Appends the frame to the send buffer of the connection whose id it
    /// carries; 0, or 1 when there is no such connection or no room.
    int sendPacket(RawDataPtr packet) override;
    /// Listens on ip:port. The protocol has no authentication, so only a
    /// loopback address is accepted. 0 and a listening event, or 2.
    int open(const char* ip, int port) override;
    /// Joins the threads, closes the listening socket and every connection,
    /// with their closed events; 0.
    int close() override;
    bool ownsSocket(int socket) override { return true; }
    int sendStep() override;
    int receiveStep() override;

    /// The port the listening socket is bound to (useful after port 0), or 0.
    int localPort() const;

private:
    using ConnectionPtr = std::shared_ptr<tagNetWorkClientInfo>;

    void acceptConnection();
    /// Whether the accepted socket's peer is a process of our user; a
    /// stranger's socket is reset and closed (with a log line).
    bool admitPeer(int socket);
    /// Whether the listening socket rests after a failed accept; lowers
    /// *waitMs to the end of the rest.
    bool acceptResting(uint32_t* waitMs);
    void readConnection(const ConnectionPtr& connection);
    /// Reads up to `room` bytes of the connection into `at`: how many came;
    /// 0 when none waited, or when the connection failed or was closed by
    /// its peer (it is then marked closed).
    size_t receiveSome(tagNetWorkClientInfo& connection, char* at, size_t room);
    /// Reads on into the large frame under way; hands it on once whole.
    void readLargeFrame(tagNetWorkClientInfo& connection);
    void cutConnectionFrames(const ConnectionPtr& connection);
    /// When the incomplete frame at the start of `held` bytes is large and
    /// fits a buffer, moves those bytes into a block of its own for the rest
    /// to be read into; false leaves them for the receive buffer.
    bool startLargeFrame(tagNetWorkClientInfo& connection, const char* held, size_t heldBytes);
    enum class FrameFate {
        Queued,    // gone to the engine thread
        Answered,  // a heartbeat, answered in the send buffer
        Dropped,   // no memory for it or for its answer
        Refused,   // the connection is past its bounds and cut off
    };
    /// Hands a whole frame of the connection on. `ownBlock` is the frame's
    /// own block from the block pool (of `blockSize` bytes), taken over and
    /// given back when not queued; without one the frame is copied from
    /// `bytes`.
    FrameFate handOnFrame(tagNetWorkClientInfo& connection, const char* bytes, uint32_t length, char* ownBlock,
                          uint32_t blockSize);
    /// Whether a received frame of `length` bytes may go to the engine
    /// thread; a connection past its bounds is closed (with a log line).
    bool admitFrame(tagNetWorkClientInfo& connection, int32_t command, uint32_t length);
    /// Before the login: closes a connection whose incomplete frame would
    /// take it past its bound, so its buffer does not grow for it.
    void checkIncompleteFrame(tagNetWorkClientInfo& connection, const char* header);
    /// Logs why the connection is cut off and marks it closed.
    void cutOff(tagNetWorkClientInfo& connection, const std::string& why);
    enum class SendOutcome {
        Refused,  // no room: what waits would pass the largest buffer
        Written,  // gone to the socket at once
        Queued,   // waits for the send thread, which was woken
    };
    /// Sends a frame's bytes on the connection (its mutex held): straight to
    /// the socket when nothing waits before them, without waiting for room;
    /// what does not go at once waits, `frame`'s block itself when given,
    /// else a copy of `bytes`. The send thread is woken when the first
    /// bytes start to wait.
    SendOutcome sendOrQueue(tagNetWorkClientInfo& connection, const char* bytes, int length, const RawDataPtr& frame);
    /// Sends a 32-byte reply (echo or heartbeat) on the connection.
    SendOutcome queueReply(tagNetWorkClientInfo& connection, const void* header);
    /// Removes closed and silent connections, reporting each; also from close.
    void sweep();
    void addToSocketSet(int id);     // map mutex held
    void removeFromSocketSet(int id);  // map mutex held
    /// The connections of the socket set, in order; with the wait until the
    /// next sweep is due and whether the listening socket is in the set.
    std::vector<ConnectionPtr> copySocketSet(uint32_t* nextDeadlineMs, bool* listeningInSet);

    std::map<int, ConnectionPtr> _connections;  // by connection id
    std::mutex _mapMutex;                       // guards _connections and the socket set
    int _socketSetCount = 0;
    int _socketSet[kSocketSetSize] = {};  // ids, in order of arrival
    // Receive thread only: accept failing for want of resources.
    bool _acceptFailing = false;
    uint32_t _acceptRestStart = 0;
    // Receive thread only: strangers refused since the last log line.
    bool _refusalLogged = false;
    uint32_t _lastRefusalLog = 0;
    int _refusedSinceLog = 0;
};

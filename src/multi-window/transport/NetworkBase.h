#pragma once
// Common base of the two local TCP transports (the main process's server and
// a sub-process's client): the queues, the receive and send threads, the
// result codes, reading one frame, and the socket functions both use.
//
// The engine thread talks to a transport only through sendPacket,
// popReceived, popEvent and clearQueues, plus open/startThreads and
// stopThreads/close at its start and end. Connections are named by
// connection ids, never by descriptors: a descriptor number comes back at
// once after a close on Linux, an id is never handed out twice.
#include <pthread.h>
#include <sys/uio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "src/multi-window/transport/NetworkPacket.h"
#include "src/multi-window/transport/PeerCredentials.h"

// Result codes of the transport.
constexpr int kNetResultSuccess = 0;
constexpr int kNetResultFailure = 1;
constexpr int kNetResultOpenFailed = 2;
constexpr int kNetResultLost = 0x1000;
constexpr int kNetResultHeader = 0x1002;
constexpr int kNetResultBody = 0x1003;
constexpr int kNetResultNotReady = 0x1004;
constexpr int kNetResultQueueEmpty = 0x1005;

/// The protocol's timings. Peers rely on the defaults; tests shorten them.
struct TransportTimings {
    uint32_t silenceLimitMs = 5000;     // a connection with no input for longer is dropped
    uint32_t heartbeatIntervalMs = 1000;  // a client heartbeats when the last one is older
    int connectBudgetMs = 100;          // total wait of a client's connect
    int connectStepMs = 10;             // one wait of that connect
    int stallMs = 5000;                 // longest wait inside one frame read or write
    uint32_t loginDeadlineMs = 10000;   // a server's connection without a login for longer is dropped
};

/// Keepalive of every transport socket, in seconds.
constexpr int kKeepAliveIdle = 6;
constexpr int kKeepAliveInterval = 3;
/// Send and receive buffer size of a connection's socket.
constexpr int kSocketBufferSize = 0xFC00;

/// Milliseconds of a monotonic clock, as a wrapping 32-bit count: compare
/// two ticks only by their unsigned difference.
uint32_t getTickCount();

/// A new connection id: positive, never returned twice in this process.
int nextConnectionId();

// Socket functions. All return -1 on failure unless said otherwise.

/// Prepares the process for sockets (descriptors 0 to 2 held open); returns 1.
int startupSockets();
/// Counterpart of startupSockets; returns 1.
int cleanupSockets();
/// Opens /dev/null on any of descriptors 0 to 2 that is closed, so that no
/// socket is ever descriptor 0 (which the transport reads as "none").
void keepStandardDescriptors();
/// Dotted address and host-order port of the socket's peer. On failure the
/// outputs stay as they were. 0 in both cases; -1 without outputs.
int getPeerAddress(int socket, std::string* ip, int* port);
/// Reads exactly n bytes, waiting up to stallMs for each stretch of
/// silence. A readable cancelFd (when not -1) ends a wait at once. Returns
/// n, or -1.
int recvAll(int socket, void* buffer, int n, int stallMs = 5000, int cancelFd = -1);
/// Writes exactly n bytes (never raising SIGPIPE), waiting up to stallMs
/// for each stall; a readable cancelFd ends a wait at once. Returns n, or -1.
int sendAll(int socket, const void* bytes, int n, int stallMs = 5000, int cancelFd = -1);
/// sendAll of the `count` slices one after the other, in as few writes as
/// the socket allows. The slices are used up (advanced) on the way. Returns
/// 0 when every byte went, or -1.
int sendAllSlices(int socket, iovec* slices, int count, int stallMs = 5000, int cancelFd = -1);

namespace AvcNetWork {
/// One header: 0, or -1 after logging.
int GetHeader(int socket, void* buffer, int stallMs = 5000, int cancelFd = -1);
/// n body bytes into buffer: 0, or -1 (logged when the read fell short).
int GetBody(int socket, int n, void* buffer, int stallMs = 5000, int cancelFd = -1);
}  // namespace AvcNetWork

int closeSocket(int socket);
/// The accepted socket (close-on-exec), with its peer when asked; or -1.
int acceptSocket(int listeningSocket, std::string* peerIp = nullptr, int* peerPort = nullptr);
/// Closing resets the connection at once.
int setLinger(int socket);
int setNonBlocking(int socket);
int setBlocking(int socket);
int setNoDelay(int socket);
int setSendBufferSize(int socket, int n);
int setReceiveBufferSize(int socket, int n);
/// Keepalive on, first probe after idle seconds, then every interval seconds.
int setKeepAlive(int socket, int idle, int interval);
/// A connected blocking socket to address:port (both in network order), or
/// -1 once budgetMs have passed in waits of stepMs, on refusal, or when
/// *cancel becomes true.
int connectWithTimeout(uint32_t address, uint16_t port, int budgetMs, const std::atomic<bool>* cancel,
                       int stepMs = 10);
/// True for a dotted IPv4 address in 127.0.0.0/8.
bool isLoopbackAddress(const char* ip);
/// A listening socket bound to ip:port (backlog 128), or -1 with errno set.
int createListenSocket(const char* ip, int port);

/// A counter descriptor (eventfd) that wakes a worker out of its wait.
class WakeEvent {
public:
    WakeEvent();  // throws std::system_error when no descriptor is left
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;
    void signal();
    void drain();
    int fd() const { return _fd; }

private:
    int _fd;
};

class NetworkBase {
public:
    NetworkBase();
    virtual ~NetworkBase();
    NetworkBase(const NetworkBase&) = delete;
    NetworkBase& operator=(const NetworkBase&) = delete;

    /// Queues a frame for the send thread; a null frame is ignored. 0.
    virtual int sendPacket(RawDataPtr packet);
    /// A frame to send on this transport (tagNetWorkRawData::makeFrame):
    /// the body copied once behind the header, into a block kept for the
    /// next large frame once this one has gone. Null without memory.
    RawDataPtr makeFrame(int socket, int32_t uId, int32_t command, const char* body, uint32_t bodyLength);
    /// 0 when a received frame was taken, 1 when none waits.
    virtual int popReceived(RawDataPtr& out);
    /// 0 when a connection event was taken, 1 when none waits.
    virtual int popEvent(tagENVC_NETWORK_MSG& out);
    /// The last error, reset to 0.
    virtual int takeLastError();
    virtual void setLastError(int code);
    virtual int open(const char* ip, int port) = 0;
    virtual int close() = 0;
    /// Starts the receive and send threads (does nothing while they run).
    virtual void startThreads();
    /// Ends and joins both threads; nothing when they do not run.
    virtual void stopThreads();
    /// 0 when the descriptor is readable within 100 microseconds, else 0x1004.
    virtual int waitReadable(int descriptor);
    virtual int waitWritable(int descriptor);
    /// Whether a frame for this connection id may go out on this transport.
    virtual bool ownsSocket(int socket);
    /// Called by the send thread after each send step.
    virtual void heartbeatTick();

    int popSend(RawDataPtr& out);
    void pushReceived(RawDataPtr packet);
    void pushEvent(int socket, int kind, int listening, const std::string& peerIp, int peerPort,
                   int reserved = 0);

    /// One pass of the send thread: writes the rest of a frame that went out
    /// in part at once (sendAtOnce), then the next queued frame and the
    /// frames queued behind it, gathered into one write.
    virtual int sendStep();
    /// Reads one frame from the descriptor and queues it under connection id
    /// `socket`. 0, 1 (no memory), 0x1002 (header, or body above the
    /// client's limit) or 0x1003 (body).
    int ReceiveNetWorkPacket(int descriptor, int socket);
    /// One pass of the receive thread.
    virtual int receiveStep();

    /// which 2: send queue only; 1: receive queue only; otherwise both.
    /// socket 0 means every frame.
    void clearQueues(int socket, int which);

    /// Set before open and startThreads.
    void setTimings(const TransportTimings& timings) { _timings = timings; }
    /// Replaces how the owner of a peer's socket is found; set before open.
    /// Tests use it to play a process of another user.
    void setPeerOwnerLookup(PeerOwnerLookup lookup) { _peerOwnerLookup = std::move(lookup); }
    const TransportTimings& timings() const { return _timings; }
    /// The connection id of the client's connection or of the server's
    /// listening socket; 0 when there is none.
    int getSocket() const { return _socket.load(); }

    static void* ReceiveNetWorkPacketThread(void* self);
    static void* SendNetWorkPacketThread(void* self);

protected:
    bool stopRequested() const { return _stop.load(); }
    /// Sets the stop flag and wakes both threads out of their waits.
    void requestStop();
    void wakeSender() { _sendWake.signal(); }
    /// For a transport whose send thread writes the send queue to one
    /// socket: writes the frame on the caller's thread when nothing is
    /// queued or being written before it, as far as the socket takes it
    /// without waiting; the rest is left to the send thread, which is woken.
    /// False, with nothing written, when the frame must be queued: the
    /// socket is busy, other frames wait, or the write failed.
    bool sendAtOnce(const RawDataPtr& packet);
    /// Owner thread, send thread stopped: forgets the rest of a frame begun
    /// on a connection that is gone.
    void dropPartialFrame();
    void wakeReceiver() { _receiveWake.signal(); }
    void drainSendWake() { _sendWake.drain(); }
    void drainReceiveWake() { _receiveWake.drain(); }
    int stopFd() const { return _stopEvent.fd(); }
    int sendWakeFd() const { return _sendWake.fd(); }
    int receiveWakeFd() const { return _receiveWake.fd(); }
    /// Waits up to timeoutMs for events on the descriptor; a stop request
    /// ends the wait. 0 when the descriptor is ready, else 0x1004.
    int waitForDescriptor(int descriptor, short events, uint32_t timeoutMs);
    /// How long an idle send thread may wait for work (the client's next
    /// heartbeat bounds it).
    virtual uint32_t sendIdleWaitMs() { return 1000; }

    NetWorkPacketList _sendQueue{"send queue"};
    NetWorkPacketList _receiveQueue{"receive queue"};
    NetWorkMsgList _eventQueue{"event queue"};
    TransportTimings _timings;
    PeerOwnerLookup _peerOwnerLookup;  // empty: the kernel's socket table
    std::atomic<int> _socket{0};       // connection id, see getSocket
    std::atomic<int> _descriptor{-1};  // its descriptor
    std::atomic<int> _lastError{0};
    /// The peer of the client's connection, read once when it opened (port 0
    /// when unknown: each received frame then asks the socket). Written by
    /// the owner while the threads are stopped.
    std::string _connectedPeerIp;
    int _connectedPeerPort = 0;

    /// Frames of at least this size are read into blocks from the block
    /// pool: the server reads them there straight from the socket once
    /// their header has come (smaller ones are cut from its receive buffer,
    /// many to a read), and hands them on without a copy.
    static constexpr uint32_t kOwnBlockFrame = 0x10000;
    /// The blocks of large received frames, reused once their frames are
    /// done with.
    std::shared_ptr<FrameBlockPool> _blockPool = std::make_shared<FrameBlockPool>();
    /// The same for the large frames this transport sends.
    std::shared_ptr<FrameBlockPool> _sendBlockPool = std::make_shared<FrameBlockPool>();
    /// Frames up to this size may go out at once from the thread that sends
    /// them (a round trip then needs no hand-over); larger ones are left to
    /// the send thread, which copies them into the socket while that thread
    /// goes on.
    static constexpr int kSendAtOnceFrame = 0x10000;

    /// Most frames gathered into one write of the send thread.
    static constexpr int kSendSlices = 64;
    /// Whoever writes to the client's socket holds this: the send thread
    /// for a whole pass, a heartbeat, or sendAtOnce (which never waits for
    /// it). Frames and heartbeats never interleave on the wire.
    std::mutex _writeMutex;
    /// Guarded by _writeMutex: a frame sendAtOnce wrote in part, and how
    /// much of it went. It goes on before anything else.
    RawDataPtr _partialFrame;
    size_t _partialWritten = 0;
    /// Called with _writeMutex held: writes the rest of the partial frame.
    /// True when there was none or it all went.
    bool finishPartialFrame();

private:
    WakeEvent _stopEvent;
    WakeEvent _sendWake;
    WakeEvent _receiveWake;
    std::atomic<bool> _stop{false};
    pthread_t _receiveThread{};
    pthread_t _sendThread{};
    bool _threadsStarted = false;  // owner thread only
};

#pragma once
// The local TCP frame between the main process and its sub-processes, the
// record that carries one frame through the transport, the record of one
// connection event, and the locked queues that hand both between threads.
//
// A frame is a 32-byte header followed by the body. The header is eight
// little-endian 32-bit words copied to and from memory unchanged; peers of
// other builds read it the same way, so its layout never changes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

struct PacketHeader {
    int32_t uId;          // user id of the sending sub-process; 0 from the main process
    int32_t nCommand;     // one of PacketCommand, or 0 for the echo frame
    int32_t reserved[5];  // nobody reads these
    uint32_t bodyLength;  // body bytes after the header
};
static_assert(sizeof(PacketHeader) == 32, "the header is 32 bytes on the wire");
#if defined(__BYTE_ORDER__) && (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__)
#error "the frame header is copied unchanged and is little-endian on the wire"
#endif

enum PacketCommand : int32_t {
    CMD_ECHO = 0,  // with an empty body: written back by the main process, never queued
    CMD_HEARTBEAT = 16,
    CMD_LOGIN = 17,
    CMD_MESSAGE = 18,
    CMD_FLASH_WINDOW = 19,
};

constexpr uint32_t kPacketHeaderSize = 32;
/// Largest body a sub-process accepts.
constexpr uint32_t kClientMaxBody = 0xFFFFF;
/// Largest frame the main process accepts, header included.
constexpr uint32_t kServerMaxFrame = 0x2800000;
/// Largest frame the main process can take in, header included: a frame is
/// cut from one connection's receive buffer, and that buffer stays below
/// kServerMaxFrame, so at most 0x2600000 bytes. A larger frame costs the
/// sender its connection and every frame queued behind it, so a sub-process
/// refuses to send one.
constexpr uint32_t kServerLargestFrame = 0x2600000;

/// A header with the given fields and zeroed reserved words.
PacketHeader makePacketHeader(int32_t uId, int32_t command, uint32_t bodyLength);

/// Blocks of large frames, kept for the next ones once their frames are done
/// with: a block just written to is still mapped and warm in the caches,
/// where a fresh one costs a page fault per page. Shared by a transport and
/// its frames (any thread may give a block back).
class FrameBlockPool {
public:
    /// Block sizes are whole multiples of this.
    static constexpr uint32_t kGranule = 0x10000;
    /// What the pool keeps at most, in all; larger blocks are never kept.
    static constexpr size_t kKeptBytes = 0x800000;

    FrameBlockPool() = default;
    ~FrameBlockPool();
    FrameBlockPool(const FrameBlockPool&) = delete;
    FrameBlockPool& operator=(const FrameBlockPool&) = delete;

    /// A malloc'd block for `length` bytes, a kept one when one fits (up to
    /// twice the size needed), and its size in *size; null without memory.
    char* take(uint32_t length, uint32_t* size);
    /// Keeps a block of `size` bytes for a later take, or frees it.
    void giveBack(char* block, uint32_t size);
    /// The bytes of the blocks kept now.
    size_t keptBytes();

private:
    std::mutex _mutex;
    std::vector<std::pair<char*, uint32_t>> _kept;
    size_t _keptBytes = 0;
};

/// One frame as it travels through a queue; always held by std::shared_ptr.
/// `socket` is the connection it came from or goes to: a connection id of
/// the transport, never a descriptor (descriptor numbers are reused at once).
struct tagNetWorkRawData {
    int socket = 0;
    std::string peerIp = "0.0.0.0";
    int peerPort = 0;
    int length = 0;         // 32 + body length
    char* data = nullptr;   // header and body as on the wire (malloc'd, owned)

    /// Copies `length` bytes. Returns null when the block cannot be had or
    /// the arguments make no block (negative length, no bytes).
    static std::shared_ptr<tagNetWorkRawData> create(int socket, const void* bytes, int length);
    /// Takes ownership of a malloc'd block; frees it and returns null when the
    /// record itself cannot be made.
    static std::shared_ptr<tagNetWorkRawData> adopt(int socket, char* block, int length);
    /// A whole frame for sending: the header for (uId, command, bodyLength)
    /// written into a new block, the body copied once behind it. This block
    /// is what the send queue holds and what the socket is written from.
    /// With a pool, the block comes from it (and goes back to it when the
    /// record ends). Null without memory.
    static std::shared_ptr<tagNetWorkRawData> makeFrame(int socket, int32_t uId, int32_t command, const char* body,
                                                        uint32_t bodyLength,
                                                        const std::shared_ptr<FrameBlockPool>& pool = nullptr);
    /// Like create, and the record's length counts in `bytes` for as long as
    /// the record lives (wherever it goes and however it ends).
    static std::shared_ptr<tagNetWorkRawData> createCounted(int socket, const void* bytes, int length,
                                                            const std::shared_ptr<std::atomic<int64_t>>& counter);
    /// Like adopt, counted like createCounted when there is a counter. A
    /// block from `pool` (of `blockSize` bytes) goes back to it when the
    /// record ends.
    static std::shared_ptr<tagNetWorkRawData> adoptCounted(int socket, char* block, int length,
                                                           const std::shared_ptr<std::atomic<int64_t>>& counter,
                                                           const std::shared_ptr<FrameBlockPool>& pool = nullptr,
                                                           uint32_t blockSize = 0);

    /// The header, or null when the record is shorter than a header.
    const PacketHeader* header() const;

    tagNetWorkRawData() = default;
    ~tagNetWorkRawData();
    tagNetWorkRawData(const tagNetWorkRawData&) = delete;
    tagNetWorkRawData& operator=(const tagNetWorkRawData&) = delete;
};

using RawDataPtr = std::shared_ptr<tagNetWorkRawData>;

/// One connection event, stored by value.
struct tagENVC_NETWORK_MSG {
    int listening = 0;  // 1 when the event concerns a listening socket
    int reserved = 0;
    int kind = 0;       // kNetEventConnected or kNetEventClosed
    int socket = 0;     // connection id
    int64_t time = 0;   // seconds since 1970 when queued
    std::string peerIp;
    int peerPort = 0;
};

constexpr int kNetEventConnected = 0;  // with listening 1: listening started
constexpr int kNetEventClosed = 1;

/// A FIFO guarded by its own mutex. Nobody waits on it: consumers poll.
template <typename T>
class StoreData {
public:
    /// A queue that nobody drains must not eat the process: past this many
    /// entries the next push drops them all first, says so in the log and
    /// counts them.
    static constexpr size_t kMaxEntries = 100000;

    /// `name` (a literal) names the queue in the log.
    explicit StoreData(const char* name = "queue") : _name(name) {}
    virtual ~StoreData() { clear(); }
    StoreData(const StoreData&) = delete;
    StoreData& operator=(const StoreData&) = delete;

    /// Appends the item; true when the queue was empty before (a consumer
    /// that found it empty may be waiting to be told).
    bool push(T item) {
        bool wasEmpty = false;
        size_t dropped = 0;
        size_t droppedInAll = 0;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_items.size() > kMaxEntries) {
                dropped = _items.size();
                _dropped += dropped;
                droppedInAll = _dropped;
                _items.clear();
            }
            wasEmpty = _items.empty();
            _items.push_back(std::move(item));
        }
        // Logged outside the lock: the log may take its time.
        if (dropped)
            engine::log("%s: more than %zu entries waited; %zu dropped (%zu since the start)", _name, kMaxEntries,
                        dropped, droppedInAll);
        return wasEmpty;
    }

    /// 0 when an item was taken, 1 when the queue was empty (out untouched).
    int pop(T& out) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_items.empty()) return 1;
        out = std::move(_items.front());
        _items.pop_front();
        return 0;
    }

    /// Frame queues only: drops the frames of one connection; 0 drops all.
    void removeBySocket(int socket) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (socket == 0) {
            _items.clear();
            return;
        }
        _items.remove_if([socket](const T& item) { return item && item->socket == socket; });
    }

    void clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _items.clear();
    }

    bool empty() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _items.empty();
    }

    /// Entries dropped by pushes onto a full queue since construction.
    size_t droppedCount() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _dropped;
    }

private:
    const char* _name;
    std::mutex _mutex;
    std::list<T> _items;
    size_t _dropped = 0;
};

class NetWorkPacketList : public StoreData<RawDataPtr> {
public:
    explicit NetWorkPacketList(const char* name = "frame queue") : StoreData(name) {}
};
class NetWorkMsgList : public StoreData<tagENVC_NETWORK_MSG> {
public:
    explicit NetWorkMsgList(const char* name = "event queue") : StoreData(name) {}
};

#pragma once
// The main process's side of the byte stream: the growth rule of a
// connection's buffers and the cutting of received bytes into frames. Kept
// free of sockets and threads so that it can be exercised on any input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "src/multi-window/transport/NetworkPacket.h"

/// Connection buffers start at this size and grow in steps of it.
constexpr int kConnectionBufferStep = 0x200000;
/// A connection buffer always stays below this size (so at most 0x2600000).
constexpr int64_t kConnectionBufferLimit = 0x2800000;
static_assert(kServerLargestFrame ==
                  (kConnectionBufferLimit - 1) / kConnectionBufferStep * kConnectionBufferStep,
              "sub-processes send no frame larger than the largest receive buffer");

/// Allocates zeroed memory with calloc and leaves new elements as they are:
/// a large fresh block comes zeroed from the system without being written,
/// so a connection's buffers cost resident memory only as they fill.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    template <typename U>
    void construct(U*) noexcept {}  // already zero
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
    template <typename U>
    bool operator!=(const ZeroedAllocator<U>&) const noexcept { return false; }
};

/// A connection's send or receive buffer.
using ConnectionBuffer = std::vector<char, ZeroedAllocator<char>>;

enum class GrowResult {
    Ok,           // at least `need` bytes are free after the fill
    TooLarge,     // the buffer would have to reach the limit
    AllocFailed,  // the resize threw; the buffer is back at its old size
};

/// Makes room for `need` more bytes after `fill` in a buffer of `capacity`
/// usable bytes: the new size is fill + need rounded up to a whole step.
/// `attempted` receives that size (for the caller's log line).
GrowResult growBuffer(ConnectionBuffer& buffer, int& capacity, int fill, int need, int64_t* attempted = nullptr);
/// The same rule for bytes held elsewhere (a queue of frames): raises
/// `capacity` as growBuffer would, without allocating; Ok or TooLarge.
GrowResult growCapacity(int& capacity, int fill, int need, int64_t* attempted = nullptr);

/// Receives what cutFrames finds, in stream order.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    /// A complete frame (header and body) that goes to the receive queue.
    virtual void onFrame(const char* bytes, uint32_t length) = 0;
    /// An echo frame (command 0, empty body): its 32 bytes go back to the peer.
    virtual void onEcho(const char* header) = 0;
};

struct CutResult {
    size_t consumed = 0;    // bytes of complete frames from the start
    bool tooLarge = false;  // the next frame announces more than the largest frame
};

/// Cuts the complete frames at the start of `data` (`held` bytes). The bytes
/// after `consumed` are an incomplete frame that waits for more input.
CutResult cutFrames(const char* data, size_t held, FrameSink& sink);

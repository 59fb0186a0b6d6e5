#pragma once
// What waits to be written on one connection of the main process, in order:
// frames written straight from their own blocks (a script's 1 MiB message is
// never copied again on its way to the socket), and the transport's own
// small replies (echo frames, heartbeat answers) gathered into chunks. Kept
// free of sockets and locks: the owner guards it and does the writing.
#include <sys/uio.h>

#include <cstddef>
#include <deque>
#include <string>

#include "src/multi-window/transport/NetworkPacket.h"

class OutgoingFrames {
public:
    /// Small replies are gathered into chunks of up to this many bytes.
    static constexpr size_t kChunkBytes = 0x10000;

    /// Bytes waiting to be written.
    size_t waiting() const { return _waiting; }
    bool empty() const { return _waiting == 0; }

    /// Queues a frame's bytes from its own block. Into an empty queue,
    /// `written` of them may have gone out already (a write cut short); it
    /// is ignored otherwise.
    void pushFrame(RawDataPtr frame, size_t written = 0);
    /// Queues a copy of a few bytes.
    void pushBytes(const char* bytes, size_t n);
    /// Fills up to `maxEntries` slices covering at most `maxBytes` of the
    /// waiting bytes, from the first one not written; how many it filled.
    int gather(iovec* out, int maxEntries, size_t maxBytes) const;
    /// Drops the first `n` waiting bytes (written).
    void consume(size_t n);
    void clear();

private:
    struct Entry {
        RawDataPtr frame;   // a frame's own block, or
        std::string bytes;  // gathered replies
        const char* data() const { return frame ? frame->data : bytes.data(); }
        size_t size() const { return frame ? static_cast<size_t>(frame->length) : bytes.size(); }
    };
    std::deque<Entry> _entries;
    size_t _frontWritten = 0;  // bytes of the first entry already written
    size_t _waiting = 0;
};

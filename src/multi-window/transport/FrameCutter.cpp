#include "src/multi-window/transport/FrameCutter.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

/// The size a buffer must grow to for `need` more bytes; 0 when it need not.
int64_t grownSize(int capacity, int fill, int need) {
    // Exactly `need` free bytes are enough: the request fits.
    if (static_cast<int64_t>(capacity) - fill >= need) return 0;
    const int64_t wanted = static_cast<int64_t>(fill) + need;
    return (wanted + kConnectionBufferStep - 1) / kConnectionBufferStep * kConnectionBufferStep;
}

}  // namespace

GrowResult growCapacity(int& capacity, int fill, int need, int64_t* attempted) {
    const int64_t size = grownSize(capacity, fill, need);
    if (size == 0) return GrowResult::Ok;
    if (attempted) *attempted = size;
    if (size <= capacity || size >= kConnectionBufferLimit) return GrowResult::TooLarge;
    capacity = static_cast<int>(size);
    return GrowResult::Ok;
}

GrowResult growBuffer(ConnectionBuffer& buffer, int& capacity, int fill, int need, int64_t* attempted) {
    const int64_t size = grownSize(capacity, fill, need);
    if (size == 0) return GrowResult::Ok;
    if (attempted) *attempted = size;
    if (size <= capacity || size >= kConnectionBufferLimit) return GrowResult::TooLarge;
    try {
        buffer.resize(static_cast<size_t>(size));
    } catch (const std::exception&) {
        try {
            buffer.resize(static_cast<size_t>(capacity));
        } catch (const std::exception&) {
            // Shrinking back cannot need memory; keep whatever size it has.
        }
        return GrowResult::AllocFailed;
    }
    capacity = static_cast<int>(size);
    return GrowResult::Ok;
}

CutResult cutFrames(const char* data, size_t held, FrameSink& sink) {
    CutResult result;
    size_t pos = 0;
    while (held - pos >= kPacketHeaderSize) {
        PacketHeader header;
        std::memcpy(&header, data + pos, sizeof(header));
        // 64-bit sum: a body length near 2^32 must not wrap round.
        const uint64_t frame = static_cast<uint64_t>(kPacketHeaderSize) + header.bodyLength;
        if (held - pos < frame) {
            if (frame > kServerMaxFrame) result.tooLarge = true;
            break;
        }
        if (header.bodyLength == 0 && header.nCommand == CMD_ECHO) {
            sink.onEcho(data + pos);
        } else {
            sink.onFrame(data + pos, static_cast<uint32_t>(frame));
        }
        pos += static_cast<size_t>(frame);
    }
    result.consumed = pos;
    return result;
}

/*
 * Builds the records that carry frames: a copy of given bytes, an adopted malloc'd block, or a
 * whole send frame with the header and body in one block. Plain records free their block in their
 * destructor. Records made with a counter or a pool get a deleter instead, which uncounts the
 * length and hands the block back to the pool. The pool hands out the smallest kept block that is
 * big enough without being more than twice the need; otherwise it mallocs a block rounded up to
 * whole granules.
 */
#include "src/multi-window/transport/NetworkPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

PacketHeader makePacketHeader(int32_t uId, int32_t command, uint32_t bodyLength) {
    PacketHeader header;
    // Zeroing first clears the reserved words and any padding, so no uninitialised bytes go on the
    // wire.
    std::memset(&header, 0, sizeof(header));
    header.uId = uId;
    header.nCommand = command;
    header.bodyLength = bodyLength;
    return header;
}

namespace {

// A malloc'd copy of the bytes; null for bad arguments or without memory.
char* copyBlock(const void* bytes, int length) {
    // A zero length with null bytes is accepted and yields a one-byte block.
    if (length < 0 || (length > 0 && !bytes)) return nullptr;
    // malloc(0) may give null; keep one byte so an empty record still owns a block.
    char* block = static_cast<char*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1));
    if (block && length > 0) std::memcpy(block, bytes, static_cast<size_t>(length));
    return block;
}

}  // namespace

std::shared_ptr<tagNetWorkRawData> tagNetWorkRawData::create(int socket, const void* bytes, int length) {
    return adopt(socket, copyBlock(bytes, length), length);
}

std::shared_ptr<tagNetWorkRawData> tagNetWorkRawData::makeFrame(int socket, int32_t uId, int32_t command,
                                                                const char* body, uint32_t bodyLength,
                                                                const std::shared_ptr<FrameBlockPool>& pool) {
    // The sum is taken in 64 bits so a body near UINT32_MAX cannot wrap it, and frames above
    // INT32_MAX are refused because the record's length is an int.
    const uint64_t length = static_cast<uint64_t>(kPacketHeaderSize) + bodyLength;
    if (length > static_cast<uint64_t>(INT32_MAX) || (bodyLength > 0 && !body)) return nullptr;
    uint32_t blockSize = 0;
    // blockSize receives the pool block's real size, possibly larger than length, so the deleter
    // gives it back with that size.
    char* block = pool ? pool->take(static_cast<uint32_t>(length), &blockSize)
                       : static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    if (!block) return nullptr;
    const PacketHeader header = makePacketHeader(uId, command, bodyLength);
    std::memcpy(block, &header, sizeof(header));
    if (bodyLength > 0) std::memcpy(block + kPacketHeaderSize, body, bodyLength);
    return pool ? adoptCounted(socket, block, static_cast<int>(length), nullptr, pool, blockSize)
                : adopt(socket, block, static_cast<int>(length));
}

std::shared_ptr<tagNetWorkRawData> tagNetWorkRawData::adopt(int socket, char* block, int length) {
    if (!block) return nullptr;
    // If make_shared throws, the block is freed here, since the caller handed over its ownership.
    try {
        auto record = std::make_shared<tagNetWorkRawData>();
        record->socket = socket;
        record->length = length;
        record->data = block;
        return record;
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
}

FrameBlockPool::~FrameBlockPool() {
    for (auto& kept : _kept) std::free(kept.first);
}

char* FrameBlockPool::take(uint32_t length, uint32_t* size) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto best = _kept.end();
        // Best fit: for a need of 0x18000, a kept 0x20000 block qualifies (half is 0x10000), but a
        // 0x40000 block does not (half is 0x20000, above the need).
        for (auto it = _kept.begin(); it != _kept.end(); ++it)
            if (it->second >= length && it->second / 2 <= length && (best == _kept.end() || it->second < best->second))
                best = it;
        if (best != _kept.end()) {
            char* block = best->first;
            *size = best->second;
            _keptBytes -= best->second;
            _kept.erase(best);
            return block;
        }
    }
    // This runs outside the lock. For example, a length of 0x10020 rounds up to 0x20000.
    const uint64_t rounded = (static_cast<uint64_t>(length) + kGranule - 1) / kGranule * kGranule;
    if (rounded > UINT32_MAX) return nullptr;
    *size = static_cast<uint32_t>(rounded);
    return static_cast<char*>(std::malloc(static_cast<size_t>(rounded)));
}

void FrameBlockPool::giveBack(char* block, uint32_t size) {
    if (!block) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A block is kept only while the total stays within kKeptBytes; otherwise it is freed
        // after the lock is released.
        if (_keptBytes + size <= kKeptBytes) {
            _kept.emplace_back(block, size);
            _keptBytes += size;
            return;
        }
    }
    std::free(block);
}

size_t FrameBlockPool::keptBytes() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _keptBytes;
}

std::shared_ptr<tagNetWorkRawData> tagNetWorkRawData::createCounted(
    int socket, const void* bytes, int length, const std::shared_ptr<std::atomic<int64_t>>& counter) {
    return adoptCounted(socket, copyBlock(bytes, length), length, counter);
}

std::shared_ptr<tagNetWorkRawData> tagNetWorkRawData::adoptCounted(
    int socket, char* block, int length, const std::shared_ptr<std::atomic<int64_t>>& counter,
    const std::shared_ptr<FrameBlockPool>& pool, uint32_t blockSize) {
    // With neither a counter nor a pool, the record is a plain one whose destructor frees the
    // block.
    if (!counter && !pool) return adopt(socket, block, length);
    if (!block) return nullptr;
    // Nothrow new, so a failure frees the adopted block rather than throwing.
    std::unique_ptr<tagNetWorkRawData> record(new (std::nothrow) tagNetWorkRawData());
    if (!record) {
        std::free(block);
        return nullptr;
    }
    record->data = block;
    record->socket = socket;
    record->length = length;
    auto release = [counter, pool, blockSize](tagNetWorkRawData* counted) {
        if (counter) counter->fetch_sub(counted->length);
        if (pool) {
            // Setting data to null after the handover turns the destructor's free into a no-op, so
            // the pooled block is not freed twice.
            pool->giveBack(counted->data, blockSize);
            counted->data = nullptr;
        }
        delete counted;
    };
    // Counted before the shared pointer exists: should making it fail, the
    // deleter runs (and uncounts) all the same.
    if (counter) counter->fetch_add(length);
    try {
        return std::shared_ptr<tagNetWorkRawData>(record.release(), release);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const PacketHeader* tagNetWorkRawData::header() const {
    // A short or empty record has no header to read.
    if (!data || length < static_cast<int>(kPacketHeaderSize)) return nullptr;
    return reinterpret_cast<const PacketHeader*>(data);
}

tagNetWorkRawData::~tagNetWorkRawData() { std::free(data); }

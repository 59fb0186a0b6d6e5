// Fuzzes the main process's frame cutting: the input is a byte stream and a
// chunking of it. The stream is fed through a connection's receive buffer the
// way the receive thread does it (grow, read a chunk, cut, keep the rest), and
// the frames found must be those a whole-stream reading finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/multi-window/transport/FrameCutter.h"

namespace {

struct Collector : FrameSink {
    std::vector<std::string> frames;  // echoes marked by a leading 'E'
    void onFrame(const char* bytes, uint32_t length) override { frames.emplace_back("F" + std::string(bytes, length)); }
    void onEcho(const char* header) override { frames.emplace_back("E" + std::string(header, kPacketHeaderSize)); }
};

/// The reference: frames of the whole stream, read header by header.
std::vector<std::string> referenceFrames(const uint8_t* data, size_t size, bool* tooLarge) {
    std::vector<std::string> frames;
    size_t pos = 0;
    *tooLarge = false;
    while (size - pos >= kPacketHeaderSize) {
        uint32_t command, body;
        std::memcpy(&command, data + pos + 4, 4);
        std::memcpy(&body, data + pos + 28, 4);
        const uint64_t frame = 32ull + body;
        if (size - pos < frame) {
            *tooLarge = frame > kServerMaxFrame;
            break;
        }
        const std::string bytes(reinterpret_cast<const char*>(data + pos), static_cast<size_t>(frame));
        frames.push_back((body == 0 && command == 0 ? "E" : "F") + bytes);
        pos += static_cast<size_t>(frame);
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 1) return 0;
    // The first byte seeds the chunk sizes; the rest is the stream.
    uint32_t seed = input[0] * 2654435761u + 1;
    const uint8_t* stream = input + 1;
    const size_t length = size - 1;

    // One connection buffer for every run, as a connection keeps its own.
    static ConnectionBuffer buffer(kConnectionBufferStep);
    static int capacity = kConnectionBufferStep;
    int fill = 0;
    Collector collector;
    bool tooLarge = false;
    size_t fed = 0;
    while (fed < length && !tooLarge) {
        if (growBuffer(buffer, capacity, fill, 1) != GrowResult::Ok) std::abort();
        seed = seed * 1103515245u + 12345u;
        size_t chunk = 1 + (seed >> 16) % 97;
        chunk = std::min(chunk, length - fed);
        chunk = std::min(chunk, static_cast<size_t>(capacity - fill));
        std::memcpy(buffer.data() + fill, stream + fed, chunk);
        fed += chunk;
        fill += static_cast<int>(chunk);
        const CutResult cut = cutFrames(buffer.data(), static_cast<size_t>(fill), collector);
        if (cut.consumed > static_cast<size_t>(fill)) std::abort();
        tooLarge = cut.tooLarge;
        std::memmove(buffer.data(), buffer.data() + cut.consumed, static_cast<size_t>(fill) - cut.consumed);
        fill -= static_cast<int>(cut.consumed);
    }
    bool referenceTooLarge = false;
    const std::vector<std::string> expected = referenceFrames(stream, length, &referenceTooLarge);
    if (!tooLarge) {
        // Everything was fed: the same frames, and the same verdict.
        if (collector.frames != expected || referenceTooLarge) std::abort();
    } else {
        // Refused early: what was found is a prefix of the reference.
        if (collector.frames.size() > expected.size()) std::abort();
        for (size_t i = 0; i < collector.frames.size(); ++i)
            if (collector.frames[i] != expected[i]) std::abort();
    }
    return 0;
}

#pragma once
// Shared pieces of the manager tests: owning engine objects, stepping the
// director's frames, building frames, and a Lua recorder of the tables the
// managers hand to their script callback.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Director.h"
#include "src/multi-window/transport/NetworkPacket.h"
#include "support/ChildProcess.h"

namespace manager_test {

struct ReleaseRef {
    void operator()(engine::Ref* object) const {
        if (object) object->release();
    }
};
template <class T>
using RefPtr = std::unique_ptr<T, ReleaseRef>;

/// n frames of the director (its scheduler runs the managers' updates).
inline void stepFrames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(dt);
}

/// Runs frames until `condition` holds or `timeout` passes. Each frame
/// lasts `dt` seconds, or (dt 0) the real time since the previous one, so
/// that the managers' timings run at their real pace.
inline bool stepUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, float dt = 0.0f) {
    auto last = std::chrono::steady_clock::now();
    return testing_support::waitUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            stepFrames(1, dt > 0.0f ? dt : std::chrono::duration<float>(now - last).count());
            last = now;
            return condition();
        },
        timeout);
}

inline std::string frameBytes(int uId, int command, const std::string& body = std::string()) {
    const PacketHeader header = makePacketHeader(uId, command, static_cast<uint32_t>(body.size()));
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + body;
}

inline RawDataPtr makeFrame(int socket, int uId, int command, const std::string& body = std::string()) {
    const std::string bytes = frameBytes(uId, command, body);
    return tagNetWorkRawData::create(socket, bytes.data(), static_cast<int>(bytes.size()));
}

/// Lua: `received` collects every callback table; `describe(t)` writes one
/// as "k=v;..." with sorted keys and %q-quoted strings.
constexpr const char* kRecorderScript = R"(
received = {}
function record(t) received[#received + 1] = t end
function count(msgType)
    local n = 0
    for _, t in ipairs(received) do if t.msgType == msgType then n = n + 1 end end
    return n
end
function describe(t)
    local keys = {}
    for k in pairs(t) do keys[#keys + 1] = k end
    table.sort(keys)
    local parts = {}
    for _, k in ipairs(keys) do
        local v = t[k]
        parts[#parts + 1] = k .. "=" .. (type(v) == "string" and string.format("%q", v) or tostring(v))
    end
    return table.concat(parts, ";")
end
)";

}  // namespace manager_test

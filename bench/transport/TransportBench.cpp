// The transport measured next to raw loopback TCP in the same run:
//   - round trip of a small frame (the echo frame, and a message answered by
//     the main process's engine thread) against a raw 32-byte echo;
//   - throughput of 1 MiB frames from a sub-process to the main process
//     against a raw stream of 1 MiB writes;
//   - the same through the script API: a table process (bench_transport_table,
//     started by the main's createSubProcess) whose script sends 1 MiB
//     messages, each a new Lua string, with sendMsgToMain, to this process's
//     ManagerMain, whose script callback takes them;
//   - CPU used by an idle connected pair over 10 s (real timings);
//   - resident memory per server connection;
//   - six tables' burst (10,000 messages of 1 KiB each) until the main's
//     engine side has taken every frame, against six raw loopback streams of
//     the same bytes;
//   - the main's peak resident memory while a local process floods it.
// The closing lines print the ratios and the flood figures.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "platform/Process.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"

namespace {

constexpr size_t kStreamFrame = 1 << 20;

int listenLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(fd, 128);
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return fd;
}

bool readFull(int fd, char* buffer, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, buffer + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool writeFull(int fd, const char* bytes, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::send(fd, bytes + done, n - done, MSG_NOSIGNAL);
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

std::string frameBytes(int32_t uId, int32_t command, const std::string& body) {
    const PacketHeader header = makePacketHeader(uId, command, static_cast<uint32_t>(body.size()));
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + body;
}

/// Connects `client` to `server` (threads running) and logs it in the way
/// a table does, waiting until the server has handed the login on; the
/// connection id.
int connectTable(CNetWorkServer& server, CNetWorkClient& client, const TransportTimings& timings) {
    client.setTimings(timings);
    client.open("127.0.0.1", server.localPort());
    client.startThreads();
    tagENVC_NETWORK_MSG event;
    int connection = 0;
    while (connection == 0) {
        if (server.popEvent(event) == 0 && event.listening == 0 && event.kind == kNetEventConnected)
            connection = event.socket;
    }
    const std::string login = frameBytes(1, CMD_LOGIN, "{}");
    client.sendPacket(tagNetWorkRawData::create(0, login.data(), static_cast<int>(login.size())));
    RawDataPtr received;
    while (server.popReceived(received) != 0 || received->header()->nCommand != CMD_LOGIN) std::this_thread::yield();
    return connection;
}

/// A listening server with its threads running.
void openServer(CNetWorkServer& server, const TransportTimings& timings) {
    server.setTimings(timings);
    server.open("127.0.0.1", 0);
    server.startThreads();
}

/// A connected and logged-in server and client, threads running.
struct TransportPair {
    CNetWorkServer server;
    CNetWorkClient client;
    int connection = 0;
    explicit TransportPair(const TransportTimings& timings) {
        openServer(server, timings);
        connection = connectTable(server, client, timings);
    }
    ~TransportPair() {
        client.stopThreads();
        client.close();
        server.stopThreads();
        server.close();
    }
};

TransportTimings benchTimings() {
    TransportTimings timings;
    timings.silenceLimitMs = 600000;  // no heartbeat answers in the throughput runs
    return timings;
}

RawDataPtr frame(int32_t command, size_t body) {
    std::string bytes(32 + body, 'p');
    const PacketHeader header = makePacketHeader(0, command, static_cast<uint32_t>(body));
    std::memcpy(&bytes[0], &header, sizeof(header));
    return tagNetWorkRawData::create(0, bytes.data(), static_cast<int>(bytes.size()));
}

/// Spins (yielding) until a frame other than a heartbeat arrives.
RawDataPtr waitFrame(NetworkBase& transport) {
    RawDataPtr received;
    for (;;) {
        if (transport.popReceived(received) == 0) {
            if (received->header()->nCommand != CMD_HEARTBEAT) return received;
        } else {
            std::this_thread::yield();
        }
    }
}

double processCpuSeconds() {
    rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void BM_RawEcho(benchmark::State& state) {
    int port;
    const int listener = listenLoopback(&port);
    const int client = connectLoopback(port);
    const int served = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    const int on = 1;
    ::setsockopt(served, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    std::thread echo([served] {
        char buffer[32];
        while (readFull(served, buffer, sizeof(buffer)) && writeFull(served, buffer, sizeof(buffer))) {
        }
    });
    char message[32] = {0};
    for (auto _ : state) {
        writeFull(client, message, sizeof(message));
        readFull(client, message, sizeof(message));
    }
    ::shutdown(client, SHUT_RDWR);
    echo.join();
    ::close(client);
    ::close(served);
    ::close(listener);
}
BENCHMARK(BM_RawEcho)->UseRealTime();

void BM_TransportEcho(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    {
        TransportPair pair(benchTimings());
        for (auto _ : state) {
            pair.client.sendPacket(frame(CMD_ECHO, 0));
            benchmark::DoNotOptimize(waitFrame(pair.client));
        }
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_TransportEcho)->UseRealTime();

void BM_TransportMessageRoundTrip(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    {
        TransportPair pair(benchTimings());
        for (auto _ : state) {
            pair.client.sendPacket(frame(CMD_MESSAGE, 16));
            RawDataPtr request = waitFrame(pair.server);
            RawDataPtr reply = tagNetWorkRawData::create(request->socket, request->data, request->length);
            pair.server.sendPacket(reply);
            benchmark::DoNotOptimize(waitFrame(pair.client));
        }
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_TransportMessageRoundTrip)->UseRealTime();

void BM_RawStream(benchmark::State& state) {
    int port;
    const int listener = listenLoopback(&port);
    const int client = connectLoopback(port);
    const int served = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    std::atomic<size_t> consumed{0};
    std::thread reader([&] {
        std::vector<char> buffer(kStreamFrame);
        ssize_t n;
        while ((n = ::recv(served, buffer.data(), buffer.size(), 0)) > 0) consumed += static_cast<size_t>(n);
    });
    const std::vector<char> chunk(kStreamFrame, 's');
    size_t sent = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        writeFull(client, chunk.data(), chunk.size());
        sent += chunk.size();
    }
    while (consumed.load() < sent) std::this_thread::yield();
    state.SetBytesProcessed(static_cast<int64_t>(sent));
    state.counters["cpu_ms_per_mib"] = 1000.0 * (processCpuSeconds() - cpuBefore) / (sent / double(kStreamFrame));
    ::shutdown(client, SHUT_RDWR);
    reader.join();
    ::close(client);
    ::close(served);
    ::close(listener);
}
BENCHMARK(BM_RawStream)->UseRealTime();

/// Frames a sender reuses, as the raw stream reuses its buffer: a frame goes
/// back to the pool when the transport lets go of it, and at most the
/// pool's frames are in flight.
class FramePool {
public:
    FramePool(int count, size_t body) {
        for (int i = 0; i < count; ++i) {
            RawDataPtr made = frame(CMD_MESSAGE, body);
            auto* record = new tagNetWorkRawData();
            std::swap(record->data, made->data);
            record->length = made->length;
            _owned.emplace_back(record);
            _free.push_back(record);
        }
    }
    /// Waits until every frame is back.
    ~FramePool() {
        std::unique_lock<std::mutex> lock(_mutex);
        _returned.wait(lock, [this] { return _free.size() == _owned.size(); });
    }
    /// A free frame, waiting for one to come back when all are out.
    RawDataPtr take() {
        std::unique_lock<std::mutex> lock(_mutex);
        _returned.wait(lock, [this] { return !_free.empty(); });
        tagNetWorkRawData* record = _free.back();
        _free.pop_back();
        return RawDataPtr(record, [this](tagNetWorkRawData* back) {
            std::lock_guard<std::mutex> lock(_mutex);
            _free.push_back(back);
            _returned.notify_one();
        });
    }

private:
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<tagNetWorkRawData>> _owned;
    std::vector<tagNetWorkRawData*> _free;
};

void BM_TransportStream(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    {
        TransportPair pair(benchTimings());
        std::atomic<size_t> consumed{0};
        std::atomic<bool> done{false};
        // The main's engine side takes what has arrived, and naps briefly
        // when nothing has (a spinning taker would compete with the
        // transport's threads for the cores).
        std::thread consumer([&] {
            RawDataPtr received;
            while (!done.load()) {
                if (pair.server.popReceived(received) == 0) {
                    if (received->header()->nCommand == CMD_MESSAGE) ++consumed;
                    received.reset();
                } else {
                    std::this_thread::sleep_for(std::chrono::microseconds(250));
                }
            }
        });
        size_t sent = 0;
        double cpuBefore = 0;
        {
            // At most eight frames in flight, as a sender pacing itself would.
            FramePool pool(8, kStreamFrame);
            cpuBefore = processCpuSeconds();
            for (auto _ : state) {
                pair.client.sendPacket(pool.take());
                ++sent;
            }
        }
        while (consumed.load() < sent) std::this_thread::yield();
        state.SetBytesProcessed(static_cast<int64_t>(sent * kStreamFrame));
        state.counters["cpu_ms_per_mib"] = 1000.0 * (processCpuSeconds() - cpuBefore) / sent;
        done.store(true);
        consumer.join();
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_TransportStream)->UseRealTime();

/// Messages in one burst of the table's script.
constexpr int kScriptBurst = 64;

/// The main's script: counts the messages of the current burst and checks
/// that each carries the next number.
const char* kMainScript = R"(
local m = ManagerMainExport:getInstance()
burst_seen, bytes_seen, in_order, table_in = 0, 0, true, false
m:registerLuaCallback(function(t)
    if t.msgType == 10 then
        burst_seen = burst_seen + 1
        bytes_seen = bytes_seen + t.length
        if t.msg:sub(-8, -2) ~= string.format("%07d", burst_seen) then in_order = false end
    elseif t.msgType == 12 then
        table_in = true
    end
end)
)";

double luaNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const double value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

/// 1 MiB script messages from a table's script to the main's script. The
/// table is a process of its own (managers are one per process); its script
/// sends a burst of 64 messages when the main asks for it. A burst is timed
/// from the main script's taking its first message to its taking the last
/// (the ask and the table's frame wait are not counted), so 63 MiB a burst.
/// The first burst of the pair warms both processes' memory, as any burst
/// after the first in a running client finds it; it is timed apart
/// (first_burst_mib_s). The main's engine thread runs frames back to back
/// while messages come and naps 250 us after a frame that took none (as the
/// stream's taker above). Both processes keep freed memory as the client does.
void BM_ScriptMessageStream(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    static bool luaReady = false;
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    lua_State* L = lua->getLuaStack()->getLuaState();
    if (!luaReady) {
        engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
        registerMutiWinManagerClasses(L);
        luaReady = true;
    }
    auto* main = new ManagerMain();
    main->init();
    main->setSubProcessExecutable(BENCH_SCRIPT_TABLE);
    engine::Director* director = engine::Director::getInstance();
    auto last = std::chrono::steady_clock::now();
    // One engine frame; a nap when it took no message.
    auto frame = [&] {
        const double before = luaNumber(L, "burst_seen");
        const auto now = std::chrono::steady_clock::now();
        director->mainLoop(std::chrono::duration<float>(now - last).count());
        last = now;
        if (luaNumber(L, "burst_seen") == before) std::this_thread::sleep_for(std::chrono::microseconds(250));
    };
    auto frameUntil = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
        }
        return true;
    };
    const std::string ask = "send:" + std::to_string(kScriptBurst) + ":" + std::to_string(kStreamFrame);
    // One burst: its seconds, or a negative number with the reason skipped.
    auto burst = [&]() -> double {
        lua->executeString("burst_seen = 0");
        main->sendMsgByUid(1, ask, static_cast<int>(ask.size()));
        if (!frameUntil([&] { return luaNumber(L, "burst_seen") >= 1; }, std::chrono::seconds(60))) {
            state.SkipWithError("no message came");
            return -1;
        }
        const auto first = std::chrono::steady_clock::now();
        if (!frameUntil([&] { return luaNumber(L, "burst_seen") >= kScriptBurst; }, std::chrono::seconds(120))) {
            state.SkipWithError("the burst did not all come");
            return -1;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    };
    const bool started =
        lua->executeString(kMainScript) == 0 && main->startTcp("127.0.0.1", 0, 65536) &&
        lua->executeString("assert(ManagerMainExport:getInstance():createSubProcess({uId = '1', roomId = '1'}))") ==
            0 &&
        frameUntil([&] { return luaNumber(L, "table_in") != 0; }, std::chrono::seconds(30));
    if (!started) state.SkipWithError("the table did not log in");
    const double firstBurst = started ? burst() : -1;
    constexpr double kBurstMib = kScriptBurst - 1;
    if (firstBurst > 0) state.counters["first_burst_mib_s"] = kBurstMib / firstBurst;
    for (auto _ : state) {
        if (firstBurst <= 0) break;
        const double seconds = burst();
        if (seconds <= 0) break;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBurstMib * kStreamFrame));
    state.counters["in_order"] = luaNumber(L, "in_order");
    main->closeSubProcess(0);
    main->stop();
    main->release();
    engine::setLogSink(quiet);
}
BENCHMARK(BM_ScriptMessageStream)->Iterations(16)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleTransportCpu(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    for (auto _ : state) {
        TransportPair pair{TransportTimings()};
        const double cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // The engine threads take what arrived once a frame; the server's
        // transport answers the heartbeats itself.
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            RawDataPtr ignored;
            while (pair.server.popReceived(ignored) == 0) {
            }
            while (pair.client.popReceived(ignored) == 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_percent_of_core"] = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
        tagENVC_NETWORK_MSG event;
        int closed = 0;
        while (pair.client.popEvent(event) == 0) closed += event.kind == kNetEventClosed;
        state.counters["connection_lost"] = closed;
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_IdleTransportCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void BM_ServerMemoryPerConnection(benchmark::State& state) {
    constexpr int kConnections = 32;
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    for (auto _ : state) {
        CNetWorkServer server;
        server.setTimings(benchTimings());
        server.open("127.0.0.1", 0);
        server.startThreads();
        tagENVC_NETWORK_MSG event;
        while (server.popEvent(event) != 0) {
        }
        const long before = residentKib();
        std::vector<int> peers;
        const std::string hello(64, 'h');
        for (int i = 0; i < kConnections; ++i) {
            peers.push_back(connectLoopback(server.localPort()));
            while (server.popEvent(event) != 0) std::this_thread::yield();
            // One small message each, so the receive side is in use too.
            const PacketHeader header = makePacketHeader(0, CMD_MESSAGE, static_cast<uint32_t>(hello.size()));
            writeFull(peers.back(), reinterpret_cast<const char*>(&header), sizeof(header));
            writeFull(peers.back(), hello.data(), hello.size());
            RawDataPtr received;
            while (server.popReceived(received) != 0) std::this_thread::yield();
        }
        state.counters["rss_kib_per_connection"] = static_cast<double>(residentKib() - before) / kConnections;
        server.stopThreads();
        server.close();
        for (int fd : peers) ::close(fd);
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_ServerMemoryPerConnection)->Iterations(1)->UseRealTime();

constexpr int kBurstTables = 6;
constexpr int kBurstMessages = 10000;
constexpr size_t kBurstBody = 1024;

/// One table's burst as bytes on the wire: one message frame.
std::string burstFrame() { return frameBytes(1, CMD_MESSAGE, std::string(kBurstBody, 'b')); }

/// Six raw loopback streams, each written with the burst's frames one send
/// at a time by a thread of its own, read by one thread polling all six
/// until every byte has arrived.
void BM_RawSixStreamBurst(benchmark::State& state) {
    int port;
    const int listener = listenLoopback(&port);
    std::vector<int> writers, readers;
    for (int i = 0; i < kBurstTables; ++i) {
        writers.push_back(connectLoopback(port));
        readers.push_back(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    }
    const std::string chunk = burstFrame();
    const size_t total = static_cast<size_t>(kBurstTables) * kBurstMessages * chunk.size();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        std::vector<std::thread> senders;
        for (int fd : writers)
            senders.emplace_back([fd, &chunk] {
                for (int i = 0; i < kBurstMessages; ++i) writeFull(fd, chunk.data(), chunk.size());
            });
        size_t received = 0;
        std::vector<pollfd> fds;
        for (int fd : readers) fds.push_back({fd, POLLIN, 0});
        while (received < total) {
            ::poll(fds.data(), fds.size(), 100);
            for (const pollfd& ready : fds) {
                if (!ready.revents) continue;
                const ssize_t n = ::recv(ready.fd, buffer.data(), buffer.size(), 0);
                if (n > 0) received += static_cast<size_t>(n);
            }
        }
        for (std::thread& sender : senders) sender.join();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    for (int fd : writers) ::close(fd);
    for (int fd : readers) ::close(fd);
    ::close(listener);
}
BENCHMARK(BM_RawSixStreamBurst)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Six logged-in tables each queue 10,000 messages of 1 KiB as fast as
/// their threads can; the main's engine side takes frames until it has all
/// 60,000.
void BM_TransportSixTableBurst(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    {
        CNetWorkServer server;
        openServer(server, benchTimings());
        std::vector<std::unique_ptr<CNetWorkClient>> tables;
        for (int i = 0; i < kBurstTables; ++i) {
            tables.push_back(std::make_unique<CNetWorkClient>());
            connectTable(server, *tables.back(), benchTimings());
        }
        const std::string message = burstFrame();
        const size_t total = static_cast<size_t>(kBurstTables) * kBurstMessages;
        for (auto _ : state) {
            std::vector<std::thread> senders;
            for (auto& table : tables)
                senders.emplace_back([&table, &message] {
                    for (int i = 0; i < kBurstMessages; ++i)
                        table->sendPacket(tagNetWorkRawData::create(0, message.data(), static_cast<int>(message.size())));
                });
            size_t taken = 0;
            RawDataPtr received;
            while (taken < total) {
                if (server.popReceived(received) == 0) {
                    ++taken;
                } else {
                    std::this_thread::yield();
                }
            }
            for (std::thread& sender : senders) sender.join();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total * message.size()));
        for (auto& table : tables) {
            table->stopThreads();
            table->close();
        }
        server.stopThreads();
        server.close();
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_TransportSixTableBurst)->Unit(benchmark::kMillisecond)->UseRealTime();

long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}

/// Starts a new peak of resident memory at the present level.
void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

/// Floods the server with 1 MiB message frames from raw connections for
/// `seconds`, logging in first when asked, reconnecting after each cut;
/// the number of cuts.
int floodServer(int port, bool login, double seconds) {
    const std::string flood = frameBytes(0, CMD_MESSAGE, std::string(1 << 20, 'f'));
    const std::string hello = frameBytes(9, CMD_LOGIN, "{}");
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int cuts = 0;
    while (std::chrono::steady_clock::now() < end) {
        const int fd = connectLoopback(port);
        timeval wait{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
        bool cut = login && !writeFull(fd, hello.data(), hello.size());
        while (!cut && std::chrono::steady_clock::now() < end) {
            const ssize_t n = ::send(fd, flood.data(), flood.size(), MSG_NOSIGNAL);
            cut = n <= 0 && errno != EAGAIN && errno != EINTR;
        }
        cuts += cut;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cuts;
}

/// Peak resident memory of the main's transport while a local process
/// floods it with 1 MiB frames for 3 s: arg 0 without logging in while the
/// engine side takes every frame; arg 1 logged in while the engine side
/// takes none (the worst case of the bound on what may wait for it).
void BM_MainUnderFlood(benchmark::State& state) {
    const bool loggedInEngineStalled = state.range(0) == 1;
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    for (auto _ : state) {
        CNetWorkServer server;
        openServer(server, benchTimings());
        std::atomic<bool> done{false};
        std::thread engineSide([&] {
            RawDataPtr received;
            while (!done.load()) {
                if (loggedInEngineStalled || server.popReceived(received) != 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const long before = statusKib("VmRSS");
        resetPeakResident();
        const int cuts = floodServer(server.localPort(), loggedInEngineStalled, 3.0);
        const long peak = statusKib("VmHWM");
        done.store(true);
        engineSide.join();
        server.stopThreads();
        server.close();
        state.counters["peak_rss_mib"] = peak / 1024.0;
        state.counters["rise_mib"] = (peak - before) / 1024.0;
        state.counters["cut_offs"] = cuts;
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_MainUnderFlood)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

/// Console output plus the rates and counters the closing lines need.
class TransportReporter : public bench_support::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) _rate[name] = bytes->second;
            for (const char* counter : {"peak_rss_mib", "rise_mib", "cut_offs", "cpu_ms_per_mib", "in_order",
                                        "first_burst_mib_s"}) {
                auto found = run.counters.find(counter);
                if (found != run.counters.end()) _counter[name + " " + counter] = found->second;
            }
        }
        RatioReporter::ReportRuns(runs);
    }
    void printRatios() const {
        auto rate = [this](const char* name) {
            auto it = _rate.find(name);
            return it == _rate.end() ? 0.0 : it->second;
        };
        auto counter = [this](const char* name) {
            auto it = _counter.find(name);
            return it == _counter.end() ? 0.0 : it->second;
        };
        const double echo = ratio("BM_TransportEcho/real_time", "BM_RawEcho/real_time");
        if (echo > 0) {
            std::printf("round trip, echo frame / raw echo:         %.2fx (goal <= 3)\n", echo);
            std::printf("round trip, answered message / raw echo:  %.2fx\n",
                        ratio("BM_TransportMessageRoundTrip/real_time", "BM_RawEcho/real_time"));
        }
        const double rawStream = rate("BM_RawStream/real_time");
        if (rawStream > 0)
            std::printf("throughput, 1 MiB frames / raw stream:    %.2f (goal >= 0.8); CPU per MiB %.2f ms / %.2f ms\n",
                        rate("BM_TransportStream/real_time") / rawStream, counter("BM_TransportStream/real_time cpu_ms_per_mib"),
                        counter("BM_RawStream/real_time cpu_ms_per_mib"));
        const std::string script = "BM_ScriptMessageStream/iterations:16/manual_time";
        const double scriptRate = rate(script.c_str());
        if (rawStream > 0 && scriptRate > 0)
            std::printf("script message 1 MiB, table script to main script / raw stream: %.2f (goal >= 0.5); "
                        "a pair's first burst: %.2f%s\n",
                        scriptRate / rawStream, counter((script + " first_burst_mib_s").c_str()) * kStreamFrame / rawStream,
                        counter((script + " in_order").c_str()) == 1 ? "" : "; MESSAGES OUT OF ORDER");
        const double burst = ratio("BM_TransportSixTableBurst/real_time", "BM_RawSixStreamBurst/real_time");
        if (burst > 0) std::printf("six tables' burst drained / raw streams:  %.2fx\n", burst);
        for (const char* run : {"BM_MainUnderFlood/0/iterations:1/real_time", "BM_MainUnderFlood/1/iterations:1/real_time"}) {
            const std::string name(run);
            auto peak = _counter.find(name + " peak_rss_mib");
            if (peak == _counter.end()) continue;
            std::printf("flood (%s): peak resident %.1f MiB (+%.1f MiB), %.0f cut-offs\n",
                        name.find("/1/") != std::string::npos ? "logged in, engine taking nothing"
                                                              : "no login, engine taking all",
                        peak->second, _counter.at(name + " rise_mib"), _counter.at(name + " cut_offs"));
        }
    }

private:
    std::map<std::string, double> _rate;
    std::map<std::string, double> _counter;
};

}  // namespace

int main(int argc, char** argv) {
    platform::keepFreedMemoryForReuse();  // as the client's start-up does
    installStartupBindings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TransportReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

// The transport measured next to raw loopback TCP in the same run:
//   - round trip of a small frame (the echo frame, and a message answered by
//     the main process's engine thread) against a raw 32-byte echo;
//   - throughput of 1 MiB frames from a sub-process to the main process
//     against a raw stream of 1 MiB writes;
//   - CPU used by an idle connected pair over 10 s (real timings, heartbeats
//     answered at 60 Hz as the manager does);
//   - resident memory per server connection.
// The closing lines print the ratios.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "src/multi-window/transport/NetWorkServer.h"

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

/// A connected server and client, threads running.
struct TransportPair {
    CNetWorkServer server;
    CNetWorkClient client;
    int connection = 0;
    explicit TransportPair(const TransportTimings& timings) {
        server.setTimings(timings);
        client.setTimings(timings);
        server.open("127.0.0.1", 0);
        server.startThreads();
        client.open("127.0.0.1", server.localPort());
        client.startThreads();
        tagENVC_NETWORK_MSG event;
        while (connection == 0) {
            if (server.popEvent(event) == 0 && event.listening == 0 && event.kind == kNetEventConnected)
                connection = event.socket;
        }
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
    for (auto _ : state) {
        writeFull(client, chunk.data(), chunk.size());
        sent += chunk.size();
    }
    while (consumed.load() < sent) std::this_thread::yield();
    state.SetBytesProcessed(static_cast<int64_t>(sent));
    ::shutdown(client, SHUT_RDWR);
    reader.join();
    ::close(client);
    ::close(served);
    ::close(listener);
}
BENCHMARK(BM_RawStream)->UseRealTime();

void BM_TransportStream(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    {
        TransportPair pair(benchTimings());
        std::atomic<size_t> consumed{0};
        std::atomic<bool> done{false};
        std::thread consumer([&] {
            RawDataPtr received;
            while (!done.load()) {
                if (pair.server.popReceived(received) == 0) {
                    if (received->header()->nCommand == CMD_MESSAGE) ++consumed;
                } else {
                    std::this_thread::yield();
                }
            }
        });
        const RawDataPtr big = frame(CMD_MESSAGE, kStreamFrame);
        size_t sent = 0;
        for (auto _ : state) {
            // At most eight frames in flight, as a sender pacing itself would.
            while (sent - consumed.load() >= 8) std::this_thread::yield();
            pair.client.sendPacket(tagNetWorkRawData::create(0, big->data, big->length));
            ++sent;
        }
        while (consumed.load() < sent) std::this_thread::yield();
        state.SetBytesProcessed(static_cast<int64_t>(sent * kStreamFrame));
        done.store(true);
        consumer.join();
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_TransportStream)->UseRealTime();

double processCpuSeconds() {
    rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void BM_IdleTransportCpu(benchmark::State& state) {
    engine::LogSink quiet = engine::setLogSink([](const std::string&) {});
    for (auto _ : state) {
        TransportPair pair{TransportTimings()};
        const double cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // The main process's engine thread: answers heartbeats once a frame.
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            RawDataPtr received;
            while (pair.server.popReceived(received) == 0)
                if (received->header()->nCommand == CMD_HEARTBEAT) {
                    RawDataPtr answer = frame(CMD_HEARTBEAT, 0);
                    answer->socket = received->socket;
                    pair.server.sendPacket(answer);
                }
            RawDataPtr ignored;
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

/// Console output plus the figures the closing ratios need.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            _time[name] = run.GetAdjustedRealTime();
            auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) _rate[name] = bytes->second;
        }
    }
    void printRatios() const {
        auto time = [this](const char* name) {
            auto it = _time.find(name);
            return it == _time.end() ? 0.0 : it->second;
        };
        auto rate = [this](const char* name) {
            auto it = _rate.find(name);
            return it == _rate.end() ? 0.0 : it->second;
        };
        const double rawEcho = time("BM_RawEcho/real_time");
        const double rawStream = rate("BM_RawStream/real_time");
        if (rawEcho > 0) {
            std::printf("round trip, echo frame / raw echo:         %.2fx (goal <= 3)\n",
                        time("BM_TransportEcho/real_time") / rawEcho);
            std::printf("round trip, answered message / raw echo:  %.2fx\n",
                        time("BM_TransportMessageRoundTrip/real_time") / rawEcho);
        }
        if (rawStream > 0)
            std::printf("throughput, 1 MiB frames / raw stream:    %.2f (goal >= 0.5)\n",
                        rate("BM_TransportStream/real_time") / rawStream);
    }

private:
    std::map<std::string, double> _time;
    std::map<std::string, double> _rate;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

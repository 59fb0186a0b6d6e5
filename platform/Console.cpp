#include "platform/Console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/gtk/ConsoleWindow.h"

namespace platform {

namespace {

// How long the exit waits for the reader to pass on the last output.
constexpr auto kDrainDeadline = std::chrono::seconds(2);

// One captured stream: standard output or error.
struct Stream {
    int fd = -1;        ///< 1 or 2
    int original = -1;  ///< a copy of what `fd` was before
    int readEnd = -1;   ///< of the pipe that `fd` now leads into
    int writeEnd = -1;
};

// Lives as long as the process: the reader thread may still run at exit.
struct Capture {
    Stream streams[2];
    std::mutex mutex;
    std::condition_variable drained;
    bool readerDone = false;
};

std::atomic<Capture*> g_capture{nullptr};

void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void readOutput(Capture* capture) {
    // A closed original (a launcher's pipe that went away) must fail the
    // write, not end the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    struct pollfd polled[2];
    int open = 0;
    for (int i = 0; i < 2; ++i) {
        polled[i] = {capture->streams[i].readEnd, POLLIN, 0};
        ++open;
    }
    // Forwarding stops for good where nobody reads any more; the window
    // still shows that output.
    bool forward[2] = {capture->streams[0].original >= 0, capture->streams[1].original >= 0};
    char buffer[8192];
    while (open > 0) {
        if (::poll(polled, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) continue;
            const ssize_t n = ::read(polled[i].fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {  // every writer has gone
                polled[i].fd = -1;
                --open;
                continue;
            }
            if (forward[i]) forward[i] = writeAll(capture->streams[i].original, buffer, static_cast<std::size_t>(n));
            gtk::appendToConsole(buffer, static_cast<std::size_t>(n));
        }
    }
    std::lock_guard<std::mutex> lock(capture->mutex);
    capture->readerDone = true;
    capture->drained.notify_all();
}

// At exit: the descriptors go back to the originals, which closes the pipes'
// write ends, and the reader passes on what is left before the process ends.
void finishCapture() {
    Capture* capture = g_capture.load();
    if (!capture) return;
    std::fflush(stdout);
    std::fflush(stderr);
    for (Stream& stream : capture->streams) {
        if (stream.original >= 0)
            ::dup2(stream.original, stream.fd);
        else
            ::close(stream.fd);
    }
    std::unique_lock<std::mutex> lock(capture->mutex);
    // A child started by a script may still hold a write end: not forever.
    capture->drained.wait_for(lock, kDrainDeadline, [&] { return capture->readerDone; });
}

// A capture that never started: its descriptors close and it goes.
void discard(Capture* capture) {
    for (Stream& stream : capture->streams) {
        closeIfOpen(stream.original);
        closeIfOpen(stream.readEnd);
        closeIfOpen(stream.writeEnd);
    }
    delete capture;
}

bool startCapture(const std::string& title) {
    auto* capture = new Capture();
    bool ready = true;
    for (int i = 0; i < 2 && ready; ++i) {
        Stream& stream = capture->streams[i];
        stream.fd = i + 1;
        int ends[2];
        // A program started with the descriptor closed has no original.
        stream.original = ::fcntl(stream.fd, F_DUPFD_CLOEXEC, 3);
        ready = (stream.original >= 0 || errno == EBADF) && ::pipe2(ends, O_CLOEXEC) == 0;
        if (ready) {
            stream.readEnd = ends[0];
            stream.writeEnd = ends[1];
        }
    }
    if (!ready || !gtk::showConsoleWindow(title)) {
        discard(capture);
        return false;
    }
    try {
        std::thread(readOutput, capture).detach();
    } catch (const std::system_error&) {
        // The window stays empty; the output goes where it went.
        discard(capture);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    for (Stream& stream : capture->streams) {
        ::dup2(stream.writeEnd, stream.fd);  // the copy is inherited by exec'd children of scripts
        closeIfOpen(stream.writeEnd);
    }
    // Lines reach the window as they are printed, as on a terminal.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    g_capture.store(capture);
    std::atexit(finishCapture);
    return true;
}

}  // namespace

bool openConsoleWindow(const std::string& title) {
    static std::once_flag once;
    static bool opened = false;
    std::call_once(once, [&] { opened = startCapture(title); });
    return opened;
}

int childStandardDescriptor(int fd) {
    Capture* capture = g_capture.load();
    if (!capture || fd < 1 || fd > 2) return fd;
    return capture->streams[fd - 1].original;
}

}  // namespace platform

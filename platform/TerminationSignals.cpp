#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
// The signal written to the pipe and not yet read (0: none). Only the
// handler sets it, only takeTerminationRequest clears it.
volatile sig_atomic_t g_unread = 0;

void onTerminationSignal(int signal) {
    const int saved = errno;
    if (g_unread == signal) {
        // Asked twice and nobody listened: the default action, now.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    } else {
        g_unread = signal;
        const unsigned char byte = static_cast<unsigned char>(signal);
        (void)!::write(g_pipe[1], &byte, 1);  // a full pipe holds a request already
    }
    errno = saved;
}

}  // namespace

bool installTerminationHandlers(Error* error) {
    static std::once_flag once;
    static bool installed = false;
    static Error failure;
    std::call_once(once, [] {
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            failure = systemError("cannot make the termination pipe", errno);
            return;
        }
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kSignals) {
            if (::sigaction(signal, &action, nullptr) != 0) {
                failure = systemError("cannot handle " + std::string(terminationSignalName(signal)), errno);
                return;
            }
        }
        installed = true;
    });
    if (!installed && error) *error = failure;
    return installed;
}

int takeTerminationRequest() {
    if (g_pipe[0] < 0) return 0;
    // Cleared before the read: a signal that comes meanwhile leaves its byte
    // for the next call, never counts as asked twice.
    g_unread = 0;
    unsigned char bytes[16];
    int signal = 0;
    ssize_t n;
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) signal = bytes[n - 1];
    return signal;
}

const char* terminationSignalName(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: {
            static thread_local char text[24];
            std::snprintf(text, sizeof text, "signal %d", signal);
            return text;
        }
    }
}

}  // namespace platform

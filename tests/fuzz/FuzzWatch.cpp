/*
 * Tracks the call the fuzzer is in and turns a crash, a sanitizer death, a timed-out call or
 * runaway memory into one report on standard output. beginCall and endCall keep the call's text,
 * case, start time and limit factor in fixed buffers and atomics, which a signal handler can read.
 * startWatch installs the signal handlers and starts a detached thread that polls every 100 ms.
 * Each path ends in report, which prints the finding, the call and the replay command with its
 * case, then sends SIGTERM to the registered companion process.
 */
#include "FuzzWatch.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_SANITIZED 1
#endif
#endif

#ifdef FUZZ_SANITIZED
extern "C" void __sanitizer_set_death_callback(void (*callback)(void));
#endif

namespace fuzz {
namespace {

// Fixed buffers: the crash report reads them from a signal handler.
char s_call[4096];
char s_replay[1024];
char s_program[32] = "script fuzz";
std::atomic<long> s_case{0};
std::atomic<long long> s_callStart{0};  // steady nanoseconds; 0: no call running
std::atomic<double> s_callFactor{1.0};   // the running call's limit, in limits
std::atomic<bool> s_reported{false};
std::atomic<int> s_companion{0};
std::atomic<long> s_memoryLimit{0};  // MiB; 0: none

long long nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void copyInto(char* buffer, size_t size, const std::string& text) {
    // Keeps room for the terminator: the 32-byte program name holds at most 31 characters, and
    // longer text is cut short.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void writeText(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        // write may accept only part of the text; the loop sends the rest and gives up on an error
        // or a zero count.
        ssize_t n = ::write(STDOUT_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Only async-signal-safe calls: it runs in signal handlers.
void report(const char* what) {
    // Only the first report prints: a timeout racing a crash returns here without a second report.
    if (s_reported.exchange(true)) return;
    writeText("\n");
    writeText(s_program);
    writeText(": FINDING: ");
    writeText(what);
    writeText("\n");
    writeText(s_program);
    writeText(": in ");
    writeText(s_call[0] ? s_call : "(set-up, no call running)");
    writeText("\n");
    writeText(s_program);
    writeText(": replay: ");
    writeText(s_replay);
    long caseNumber = s_case.load();
    if (caseNumber > 0) {
        char digits[24];
        int n = 0;
        char reversed[24];
        // Builds the decimal digits by hand, since formatting functions are not async-signal-safe;
        // e.g. case 407 is collected as 7, 0, 4, then reversed to 407.
        while (caseNumber > 0 && n < 20) {
            reversed[n++] = static_cast<char>('0' + caseNumber % 10);
            caseNumber /= 10;
        }
        for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
        digits[n] = '\0';
        writeText(" --case ");
        writeText(digits);
    }
    writeText(" --verbose\n");
    int companion = s_companion.load();
    if (companion > 0) kill(companion, SIGTERM);
}

// After the report, the default action is restored and the signal raised again, so the process
// dies of it and its exit status shows the signal.
void onFatalSignal(int signal) {
    report(signal == SIGSEGV   ? "crash (SIGSEGV)"
           : signal == SIGBUS  ? "crash (SIGBUS)"
           : signal == SIGFPE  ? "crash (SIGFPE)"
           : signal == SIGILL  ? "crash (SIGILL)"
           : signal == SIGABRT ? "abort (SIGABRT)"
                               : "fatal signal");
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

#ifdef FUZZ_SANITIZED
void onSanitizerDeath() { report("sanitizer report (above)"); }
#endif

void installCrashReport() {
#ifdef FUZZ_SANITIZED
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
    // A separate stack lets the handler run even when the fault came from an overflowed main
    // stack.
    static char alternateStack[1 << 16];
    stack_t ss{};
    ss.ss_sp = alternateStack;
    ss.ss_size = sizeof alternateStack;
    sigaltstack(&ss, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // SA_RESETHAND returns the signal to its default action as the handler starts, so a second
    // fault inside the handler ends the process.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
#ifdef FUZZ_SANITIZED
    // The sanitizer reports bad accesses itself; aborts still come here.
    const int signals[] = {SIGABRT};
#else
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif
    for (int signal : signals) sigaction(signal, &action, nullptr);
}

// Resident memory in MiB, from /proc (0 when it cannot be read).
long residentMegabytes() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    // The second statm field counts resident pages; e.g. 25600 pages of 4096 bytes give 25600 * 4
    // / 1024 = 100 MiB.
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024 : 0;
}

void watchLoop(double limitSeconds) {
    // The limit in nanoseconds, scaled below by the call's factor: 10 s with factor 3 allows 3e10
    // ns.
    const long long limit = static_cast<long long>(limitSeconds * 1e9);
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long memoryLimit = s_memoryLimit.load();
        if (memoryLimit > 0) {
            const long resident = residentMegabytes();
            if (resident > memoryLimit) {
                char what[96];
                std::snprintf(what, sizeof what, "resident memory %ld MiB, past the limit of %ld MiB", resident,
                              memoryLimit);
                report(what);
                std::fflush(stdout);
                // Exit status 4 marks a memory finding and 3 a timeout, so a caller can tell them
                // apart.
                _exit(4);
            }
        }
        // A zero start means no call is running, so set-up and the time between calls are never
        // limited.
        long long start = s_callStart.load();
        const double factor = s_callFactor.load();
        if (start != 0 && nowNanoseconds() - start > static_cast<long long>(limit * factor)) {
            char what[64];
            std::snprintf(what, sizeof what, "call ran longer than %.1f s", limitSeconds * factor);
            report(what);
            std::fflush(stdout);
            _exit(3);
        }
    }
}

}  // namespace

void setReplayCommand(const std::string& command) { copyInto(s_replay, sizeof s_replay, command); }

void setProgramName(const std::string& name) { copyInto(s_program, sizeof s_program, name); }

void beginCall(const std::string& text, long caseNumber, double limitFactor) {
    copyInto(s_call, sizeof s_call, text);
    s_case.store(caseNumber);
    // A factor of zero or less falls back to 1.
    s_callFactor.store(limitFactor > 0 ? limitFactor : 1.0);
    s_callStart.store(nowNanoseconds());
}

// Storing 0 disarms the timer until the next beginCall.
void endCall() { s_callStart.store(0); }

void startWatch(double limitSeconds) {
    installCrashReport();
    // Detached: the thread runs until the process exits and is never joined.
    std::thread(watchLoop, limitSeconds).detach();
}

void endWithReport(int pid) { s_companion.store(pid); }

void setMemoryLimit(long megabytes) { s_memoryLimit.store(megabytes); }

void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushing each line keeps it ahead of report's direct writes and keeps it if the process
    // dies.
    std::fflush(stdout);
}

}  // namespace fuzz

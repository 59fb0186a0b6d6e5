/*
 * Installs a signal handler whose only work at crash time is writeDump: it copies the dump path
 * from whichever of two PreparedPath slots g_current names, optionally adds a time suffix, and
 * writes a plain-text report through the fixed-buffer Out formatter, backtrace_symbols_fd and a
 * copy of /proc/self/maps. setCrashDumpPath fills the idle slot under a mutex and then publishes
 * it with one atomic store, so the handler never reads a half-written path. Until setCrashDumpPath
 * has been called, g_current is -1 and a crash writes no dump. After the first dump, onCrash
 * restores the default action and raises the signal again.
 */
#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kTimeSuffixSize = 32;  // "(YYYYmmddHHMMSS).dmp", NUL and room

// Two path slots: the setter fills the idle one and then publishes it, so a
// crash during a change still reads a complete path.
struct PreparedPath {
    char path[kPathSize];
    bool appendTime;
    long utcOffset;  // seconds east of UTC when the path was prepared
};
// Slot g_current names the readable one; -1 means no path has been set yet.
PreparedPath g_paths[2];
std::atomic<int> g_current{-1};
std::mutex g_setterMutex;

std::atomic<bool> g_installed{false};
// Set by the first crashing thread; later ones skip the dump.
std::atomic<bool> g_dumping{false};
alignas(16) char g_altStack[64 * 1024];

// ---- async-signal-safe formatting into a fixed buffer -----------------------

struct Out {
    char buffer[512];
    std::size_t length = 0;
    // Text past the 512-byte buffer is dropped silently, never overflowing it.
    void text(const char* s) {
        while (*s && length < sizeof buffer) buffer[length++] = *s++;
    }
    // Digits come out least significant first and are copied back reversed; width pads with zeros,
    // e.g. number(7, 10, 2) gives "07" and number(255, 16) gives "ff".
    void number(unsigned long long v, unsigned base = 10, int width = 0) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < 32);
        while (n < width && n < 32) digits[n++] = '0';
        while (n > 0 && length < sizeof buffer) buffer[length++] = digits[--n];
    }
    void flush(int fd) {
        const char* p = buffer;
        while (length > 0) {
            ssize_t n = ::write(fd, p, length);
            if (n <= 0) break;
            p += n;
            length -= static_cast<std::size_t>(n);
        }
        // The buffer is emptied even after a failed write, so the same Out can be reused for the
        // next part of the report.
        length = 0;
    }
};

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
    }
    return "?";
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    // Shifts the epoch to 0000-03-01 so years run March to February; e.g. z = 0 gives era 4, doe
    // 135080, yoe 369, doy 306, mp 10, hence day 1, month 1 and year 1969 + 1 = 1970.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

void timeSuffix(long utcOffset, char* out) {
    // Adds the offset taken when the path was set, because localtime is not async-signal-safe; a
    // clock change since then is not reflected.
    long long t = static_cast<long long>(time(nullptr)) + utcOffset;
    // Floor division for times before 1970: t = -1 gives day -1 and 86399 seconds.
    long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    long long seconds = t - days * 86400;
    long long y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    Out o;
    o.text("(");
    o.number(static_cast<unsigned long long>(y), 10, 4);
    o.number(m, 10, 2);
    o.number(d, 10, 2);
    o.number(static_cast<unsigned long long>(seconds / 3600), 10, 2);
    o.number(static_cast<unsigned long long>(seconds / 60 % 60), 10, 2);
    o.number(static_cast<unsigned long long>(seconds % 60), 10, 2);
    o.text(").dmp");
    // The result is 20 characters plus NUL, which fits the kTimeSuffixSize bytes reserved after
    // the path.
    std::memcpy(out, o.buffer, o.length);
    out[o.length] = '\0';
}

void copyFile(const char* from, int to) {
    int fd = ::open(from, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[1024];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        if (::write(to, buffer, static_cast<std::size_t>(n)) != n) break;
    }
    ::close(fd);
}

void writeDump(int sig, siginfo_t* info) {
    int slot = g_current.load();
    if (slot < 0) return;
    const PreparedPath& prepared = g_paths[slot];
    char path[kPathSize + kTimeSuffixSize];
    // An empty path writes no dump.
    std::size_t length = strnlen(prepared.path, kPathSize - 1);
    if (length == 0) return;
    std::memcpy(path, prepared.path, length);
    path[length] = '\0';
    if (prepared.appendTime) timeSuffix(prepared.utcOffset, path + length);

    // O_NOFOLLOW refuses a symbolic link as the final component; O_TRUNC means that without
    // appendTime each crash overwrites the previous dump.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;  // e.g. the dump folder does not exist
    Out o;
    o.text("crash dump\nsignal: ");
    o.number(static_cast<unsigned>(sig));
    o.text(" (");
    o.text(signalName(sig));
    o.text(")\ncode: ");
    o.number(static_cast<unsigned>(info ? info->si_code : 0));
    o.text("\naddress: 0x");
    o.number(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    o.text("\npid: ");
    o.number(static_cast<unsigned long long>(getpid()));
    o.text("\nthread: ");
    o.number(static_cast<unsigned long long>(syscall(SYS_gettid)));
    o.text("\nbacktrace:\n");
    // The header is flushed first because backtrace_symbols_fd writes straight to the descriptor,
    // which keeps the file's order.
    o.flush(fd);
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    o.text("memory map:\n");
    o.flush(fd);
    copyFile("/proc/self/maps", fd);
    ::close(fd);
}

void onCrash(int sig, siginfo_t* info, void*) {
    // errno is saved because open, write and close in the dump may change it.
    int savedErrno = errno;
    // One dump per process: a second crashing thread goes straight on.
    if (!g_dumping.exchange(true)) writeDump(sig, info);
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // The default action must be back before raise, or the signal would re-enter this handler.
    sigaction(sig, &dfl, nullptr);
    errno = savedErrno;
    // Pending until the handler returns; then the default action ends the
    // process (a fault would also simply repeat).
    raise(sig);
}

}  // namespace

bool installCrashHandler() {
    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void* frame[1];
    backtrace(frame, 1);

    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    // A failed sigaltstack still lets the handlers install, but the call then reports false.
    bool ok = sigaltstack(&stack, nullptr) == 0;

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // ok is placed last so that sigaction runs for every signal even after an earlier failure.
    for (int sig : kSignals) ok = sigaction(sig, &action, nullptr) == 0 && ok;
    g_installed = ok;
    return ok;
}

bool setCrashDumpPath(const std::string& path, bool appendTime) {
    // At most 4095 characters; an embedded NUL is refused because the handler reads the path as a
    // C string.
    if (path.size() >= kPathSize || path.find('\0') != std::string::npos) return false;
    std::lock_guard<std::mutex> lock(g_setterMutex);
    // With g_current at -1 or 1 the idle slot is 0, with 0 it is 1; the mutex keeps two setters
    // from filling the same slot.
    int idle = g_current.load() == 0 ? 1 : 0;
    PreparedPath& p = g_paths[idle];
    std::memcpy(p.path, path.c_str(), path.size() + 1);
    p.appendTime = appendTime;
    time_t now = time(nullptr);
    struct tm local;
    // tm_gmtoff gives seconds east of UTC; if localtime_r fails the suffix is written in UTC.
    p.utcOffset = localtime_r(&now, &local) ? local.tm_gmtoff : 0;
    g_current.store(idle);
    return true;
}

}  // namespace platform

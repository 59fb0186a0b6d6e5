/*
 * Keeps a process-wide registry from each native window to its current procedure and its file-drop
 * flag, guarded by one mutex, and routes messages through it. sendWindowMessage reads the
 * procedure under the lock and calls it only after releasing the lock, so a procedure may itself
 * send, register or replace procedures. The same file forwards engine log lines.
 * forwardLogToWindow installs onLogLine as the log sink, which still chains to the sink it
 * replaced. Lines logged on the engine thread go out at once as WM_COPYDATA; lines from other
 * threads wait until drainWindowLog runs or the engine thread logs its next line.
 */
#include "engine/view/WindowProcedure.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Every registration starts an entry with the default procedure and with file drops off;
// setWindowProc and dragAcceptFiles change these fields later.
struct WindowEntry {
    WindowProc proc = nullptr;
    bool acceptFiles = false;
};

// Guards only g_windows, and is never held while a procedure runs.
std::mutex g_windowsMutex;
std::unordered_map<NativeWindow, WindowEntry> g_windows;

// Log forwarding: which window gets the lines, which thread may deliver them,
// and the lines other threads logged meanwhile.
struct LogForwarding {
    std::mutex mutex;
    NativeWindow window = 0;
    // The thread that last called forwardLogToWindow; it is the only thread that delivers lines.
    std::thread::id engineThread;
    std::deque<std::string> pending;
    // The sink that was current when forwarding began, restored when forwarding stops. The
    // installed flag keeps a second forwardLogToWindow call, with another window, from installing
    // onLogLine over itself.
    LogSink previous;
    bool installed = false;
};

// A function-local static, so the state exists on first use whatever order static objects are
// initialized in.
LogForwarding& forwarding() {
    static LogForwarding f;
    return f;
}

// Set while a line is being delivered on this thread: a procedure that logs
// while it handles a line must not start a delivery of its own.
thread_local bool t_delivering = false;

// Each line is sent with its terminating NUL counted in cbData, so "ok" is sent with cbData 3. The
// record points into the string, so it is valid only during the send. The flag stays set across
// all the sends, so any line a procedure logs meanwhile reaches only the previous sink.
void deliverLines(NativeWindow window, const std::deque<std::string>& lines) {
    t_delivering = true;
    for (const std::string& line : lines) {
        CopyData data{1, line.size() + 1, line.c_str()};
        sendWindowMessage(window, WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data));
    }
    t_delivering = false;
}

// The branch is chosen under the lock and acted on after it is released, so neither the sink nor a
// procedure runs locked. On the engine thread, outside a delivery, the queued lines are taken and
// this line is appended, which keeps the order. On another thread the line is queued. During a
// delivery the line is not forwarded.
void onLogLine(const std::string& line) {
    LogForwarding& f = forwarding();
    LogSink previous;
    NativeWindow window = 0;
    std::deque<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        previous = f.previous;
        window = f.window;
        if (window != 0) {
            if (std::this_thread::get_id() != f.engineThread) {
                f.pending.push_back(line);
                window = 0;
            } else if (!t_delivering) {
                lines.swap(f.pending);
                lines.push_back(line);
            } else {
                window = 0;
            }
        }
    }
    // Every line reaches the earlier sink, or stderr when there was none, whether or not it is
    // also forwarded.
    if (previous) {
        previous(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (window != 0) deliverLines(window, lines);
}

}  // namespace

void registerWindow(NativeWindow window, WindowProc defaultProc) {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    // Registering a window that is already known resets both its procedure and its file-drop flag.
    g_windows[window] = WindowEntry{defaultProc, false};
}

void unregisterWindow(NativeWindow window) {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    g_windows.erase(window);
}

WindowProc setWindowProc(NativeWindow window, WindowProc proc) {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    auto it = g_windows.find(window);
    if (it == g_windows.end()) return nullptr;
    WindowProc previous = it->second.proc;
    it->second.proc = proc;
    return previous;
}

intptr_t callWindowProc(WindowProc proc, NativeWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

intptr_t sendWindowMessage(NativeWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    WindowProc proc = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_windowsMutex);
        auto it = g_windows.find(window);
        // An unknown or unregistered window yields 0 without calling any procedure.
        if (it == g_windows.end()) return 0;
        proc = it->second.proc;
    }
    return callWindowProc(proc, window, message, wParam, lParam);
}

void dragAcceptFiles(NativeWindow window, bool accept) {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    auto it = g_windows.find(window);
    if (it != g_windows.end()) it->second.acceptFiles = accept;
}

bool isAcceptingFiles(NativeWindow window) {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    auto it = g_windows.find(window);
    return it != g_windows.end() && it->second.acceptFiles;
}

// Example: for the path "/tmp/a.txt" (10 bytes) with size 4, the function copies "/tm" plus a NUL
// and returns 10, so a caller can compare the result with the buffer size to detect a cut path.
unsigned dragQueryFile(DropFiles* drop, unsigned index, char* buffer, unsigned size) {
    if (!drop) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<unsigned>(drop->paths.size());
    if (index >= drop->paths.size()) return 0;
    const std::string& path = drop->paths[index];
    if (buffer && size > 0) {
        // size - 1 is computed on unsigned values; the size > 0 test above keeps it from wrapping
        // around.
        std::size_t n = path.size() < size - 1 ? path.size() : size - 1;
        std::memcpy(buffer, path.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<unsigned>(path.size());
}

void dragFinish(DropFiles* drop) {
    if (drop) drop->finished = true;
}

// The calling thread becomes the engine thread. Clearing pending drops any lines that other
// threads queued for the earlier window. Switching from one window to another keeps the sink
// installed.
void forwardLogToWindow(NativeWindow window) {
    LogForwarding& f = forwarding();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.window = window;
    f.engineThread = std::this_thread::get_id();
    f.pending.clear();
    if (window != 0 && !f.installed) {
        f.previous = setLogSink(onLogLine);
        f.installed = true;
    } else if (window == 0 && f.installed) {
        setLogSink(std::move(f.previous));
        f.previous = nullptr;
        f.installed = false;
    }
}

void stopLogForwarding(NativeWindow window) {
    {
        std::lock_guard<std::mutex> lock(forwarding().mutex);
        // Returns without doing anything unless forwarding targets exactly this window. The lock
        // is released before forwardLogToWindow, which takes it again itself.
        if (window == 0 || forwarding().window != window) return;
    }
    forwardLogToWindow(0);
}

void drainWindowLog() {
    LogForwarding& f = forwarding();
    NativeWindow window = 0;
    std::deque<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        // Does nothing during a delivery, so a procedure that drains cannot nest sends, and
        // nothing off the engine thread.
        if (f.window == 0 || f.pending.empty() || t_delivering) return;
        if (std::this_thread::get_id() != f.engineThread) return;
        window = f.window;
        lines.swap(f.pending);
    }
    deliverLines(window, lines);
}

}  // namespace engine

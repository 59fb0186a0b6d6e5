#pragma once
// Window procedures for the engine's windows. Every window has one procedure
// that receives its messages; the shell replaces it with its own and hands
// each message on to the one it replaced, so procedures form a chain.
//
// The message numbers and their parameters follow the desktop convention the
// host was written for: copy-data carries a CopyData record in lParam, a
// drop carries a DropFiles handle in wParam, a key press its virtual key code
// in wParam, a menu command its id in the low word of wParam, a request for
// the context menu (a right click, or F10) the window in wParam and the
// screen point in lParam (x in the low word, y in the high word).
//
// The engine also delivers its log lines to the window that forwards the log
// (copy-data of kind 1 with a NUL-terminated text), on the engine thread only:
// lines logged on other threads wait in a queue until the engine thread
// drains it (every frame, and before its own next line).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A native window id (an X11 window); 0 is no window.
using NativeWindow = unsigned long;

enum WindowMessage : unsigned {
    WM_DESTROY = 0x0002,
    WM_COPYDATA = 0x004A,
    WM_CONTEXTMENU = 0x007B,
    WM_KEYDOWN = 0x0100,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_DROPFILES = 0x0233,
};

/// Virtual key codes of the keys the engine reports.
enum VirtualKey : unsigned {
    VK_F1 = 0x70,
    VK_F5 = 0x74,
    VK_F10 = 0x79,
    VK_F12 = 0x7B,
};

using WindowProc = intptr_t (*)(NativeWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);

/// lParam of WM_COPYDATA.
struct CopyData {
    uintptr_t dwData;  ///< the kind; 1 is a log line
    std::size_t cbData;
    const void* lpData;
};

/// The files of one drop (wParam of WM_DROPFILES).
struct DropFiles {
    std::vector<std::string> paths;
    bool finished = false;
};

/// Registers a window with `defaultProc` as its procedure (the engine's own
/// handling; null: messages are ignored).
void registerWindow(NativeWindow window, WindowProc defaultProc);
/// Forgets a window: later messages to it are dropped.
void unregisterWindow(NativeWindow window);

/// Installs `proc` as the window's procedure; returns the one it replaces
/// (null for an unknown window, where nothing is installed).
WindowProc setWindowProc(NativeWindow window, WindowProc proc);
/// Hands a message to `proc` (null: the message is dropped, result 0).
intptr_t callWindowProc(WindowProc proc, NativeWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);
/// Delivers a message to the window's current procedure; 0 for an unknown window.
intptr_t sendWindowMessage(NativeWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);

/// Whether the window takes dropped files (off until it is switched on).
void dragAcceptFiles(NativeWindow window, bool accept);
bool isAcceptingFiles(NativeWindow window);
/// The number of dropped files for index 0xFFFFFFFF, otherwise the length of
/// the path at `index` (0 when there is none); with `buffer` the path is also
/// copied into it, NUL-terminated and cut to `size` - 1 bytes.
unsigned dragQueryFile(DropFiles* drop, unsigned index, char* buffer, unsigned size);
/// Releases the drop (the engine frees it after the message in any case).
void dragFinish(DropFiles* drop);

/// Forwards every engine log line to `window` as copy-data of kind 1, on the
/// calling thread (the engine thread) from now on; 0 stops forwarding. The
/// lines still reach the sink installed before.
void forwardLogToWindow(NativeWindow window);
/// Stops forwarding when it goes to `window` (a window that closes).
void stopLogForwarding(NativeWindow window);
/// Delivers the lines other threads logged meanwhile (engine thread).
void drainWindowLog();

}  // namespace engine

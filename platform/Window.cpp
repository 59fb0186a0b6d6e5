/*
 * Reads and acts on any client's windows through one Xlib connection kept in file-level globals.
 * Each public call that talks to the server builds a Session. The Session takes g_mutex for its
 * whole life, opens the connection lazily, and routes this connection's X errors into g_errorCode
 * instead of Xlib's default handler, which would end the process. Requests go out without waiting;
 * Session::finish runs XSync so that their errors arrive, then decides whether the call succeeded.
 * connectDisplay and disconnectDisplay replace or drop the connection under the same lock.
 */
#include "platform/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

constexpr long kIconicState = 3;  // ICCCM WM_STATE value of a minimised window

std::mutex g_mutex;  // guards the connection and the error state below
Display* g_display = nullptr;
std::string g_displayName;  // set by connectDisplay; empty: $DISPLAY
int g_errorCode = 0;
XErrorHandler g_previousHandler = nullptr;

// Errors on our connection mean "that window is gone"; they are recorded for
// the running call. Errors on other connections go to whoever handled them.
int onXError(Display* display, XErrorEvent* event) {
    // Only the first error of a call is kept, so a later one cannot hide its cause; returning 0
    // lets Xlib carry on.
    if (display == g_display) {
        if (g_errorCode == 0) g_errorCode = event->error_code;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, event) : 0;
}

Display* openNamed(const std::string& name) {
    // Xlib must be told before its first connection that several threads
    // (ours, the view's, a dialog's) may use it.
    static std::once_flag threads;
    std::call_once(threads, [] { XInitThreads(); });
    Display* d = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    // FD_CLOEXEC keeps the X socket out of programs this process starts with exec.
    if (d) fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
    return d;
}

// One call on the connection: holds the lock, opens the display when needed
// and catches the X errors of the call's requests.
class Session {
public:
    Session() : _lock(g_mutex) {
        // If opening fails, g_display stays null and the next Session tries again with the same
        // name.
        if (!g_display) g_display = openNamed(g_displayName);
        if (!g_display) return;
        g_errorCode = 0;
        // The old handler is saved so finish can restore it; with no display it is never replaced.
        g_previousHandler = XSetErrorHandler(onXError);
    }
    ~Session() { finish(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Display* display() const { return g_display; }
    explicit operator bool() const { return g_display != nullptr; }

    /// Waits for the server to process every request sent so far; true when
    /// none of them failed.
    bool finish() {
        // With no display _ok stays false; a second call returns the first answer without another
        // round trip.
        if (!g_display || _finished) return _ok;
        _finished = true;
        // XSync waits on every request sent, so the errors of requests that have no reply reach
        // onXError before g_errorCode is read.
        XSync(g_display, False);
        XSetErrorHandler(g_previousHandler);
        _ok = g_errorCode == 0;
        return _ok;
    }
    bool failed() const { return g_errorCode != 0; }

private:
    // The lock is a member, so it is released only after the destructor body's finish, and the
    // handler is restored while the lock is still held.
    std::unique_lock<std::mutex> _lock;
    bool _finished = false;
    bool _ok = false;
};

Atom atom(Display* d, const std::string& name, bool onlyIfExists) {
    return XInternAtom(d, name.c_str(), onlyIfExists ? True : False);
}

// First 32-bit item of a property of one of `types`; false when absent.
bool readLong(Display* d, WindowId w, Atom property, Atom type1, Atom type2, long& value) {
    // None means the name was never interned on the server, so no window can carry it, and no
    // request is sent.
    if (property == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit unit from offset 0 without deleting it; the type is checked against
    // type1 and type2 below.
    if (XGetWindowProperty(d, w, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
        Success)
        return false;
    bool ok = data && format == 32 && count >= 1 && (type == type1 || type == type2);
    if (ok) value = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return ok;
}

long wmState(Display* d, WindowId w) {
    Atom state = atom(d, "WM_STATE", true);
    long value = 0;
    // -1 stands for no WM_STATE; WM_STATE's property type is the WM_STATE atom itself.
    if (!readLong(d, w, state, state, state, value)) return -1;
    return value;
}

bool hasWmState(Display* d, WindowId w, Atom state) {
    long value;
    return state != None && readLong(d, w, state, state, state, value);
}

std::vector<Window> children(Display* d, Window w) {
    Window root = 0, parent = 0, *list = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    // On failure the result is empty; XQueryTree lists the children bottom to top in stacking
    // order.
    if (XQueryTree(d, w, &root, &parent, &list, &count) && list) out.assign(list, list + count);
    if (list) XFree(list);
    return out;
}

}  // namespace

bool connectDisplay(const std::string& displayName) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The old connection is closed before the new name is stored; if the new one cannot open,
    // later Sessions retry that name.
    if (g_display) XCloseDisplay(g_display);
    g_displayName = displayName;
    g_display = openNamed(g_displayName);
    return g_display != nullptr;
}

std::string displayName() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_displayName.empty()) return g_displayName;
    const char* env = std::getenv("DISPLAY");
    return env ? std::string(env) : std::string();
}

Display* openDisplayConnection() { return openNamed(displayName()); }

void disconnectDisplay() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_display) XCloseDisplay(g_display);
    g_display = nullptr;
    // Clearing the name makes the next Session fall back to $DISPLAY.
    g_displayName.clear();
}

bool hasDisplay() {
    Session s;
    return static_cast<bool>(s);
}

bool setWindowProperty(WindowId window, const std::string& name, int32_t value) {
    Session s;
    if (!s || window == 0) return false;
    long item = value;  // format 32 items travel as long on the client side
    XChangeProperty(s.display(), window, atom(s.display(), name, false), XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&item), 1);
    // A BadWindow from the change reaches the handler during finish's sync and turns the result
    // false.
    return s.finish();
}

int32_t getWindowProperty(WindowId window, const std::string& name) {
    Session s;
    if (!s || window == 0) return 0;
    long value = 0;
    // Looked up with onlyIfExists, so an unknown name gives 0 without creating the atom; INTEGER
    // and CARDINAL values are both read.
    bool found = readLong(s.display(), window, atom(s.display(), name, true), XA_INTEGER, XA_CARDINAL, value);
    if (!s.finish() || !found) return 0;
    // The cast keeps the low 32 bits, so a value set as -1 reads back as -1.
    return static_cast<int32_t>(value);
}

bool removeWindowProperty(WindowId window, const std::string& name) {
    Session s;
    if (!s || window == 0) return false;
    Atom a = atom(s.display(), name, true);
    // Deleting a property the window lacks is no error, so the result rests on whether the window
    // exists.
    if (a != None) XDeleteProperty(s.display(), window, a);
    XWindowAttributes attributes;
    bool exists = XGetWindowAttributes(s.display(), window, &attributes) != 0;
    return s.finish() && exists;
}

std::vector<WindowId> topLevelWindows() {
    std::vector<WindowId> out;
    Session s;
    if (!s) return out;
    Display* d = s.display();
    // When WM_STATE was never interned, no window manager has marked a client, so each child of
    // the root is taken as it is.
    Atom state = atom(d, "WM_STATE", true);
    for (Window top : children(d, DefaultRootWindow(d))) {
        WindowId chosen = top;
        if (state != None && !hasWmState(d, top, state)) {
            // A window manager's frame: the client inside carries WM_STATE.
            for (Window inner : children(d, top)) {
                if (hasWmState(d, inner, state)) {
                    chosen = inner;
                    break;
                }
            }
        }
        // A frame with no marked child is kept itself; only one level below the root's children is
        // searched.
        out.push_back(chosen);
    }
    return out;
}

bool windowRect(WindowId window, WindowRect* rect) {
    Session s;
    if (!s || window == 0) return false;
    Display* d = s.display();
    XWindowAttributes attributes;
    // Width and height are inside the border, as XWindowAttributes gives them.
    if (!XGetWindowAttributes(d, window, &attributes) || s.failed()) return false;
    int x = 0, y = 0;
    Window child = 0;
    // Translating the window's (0,0) to the root gives its on-screen origin: a window whose corner
    // sits at root 100,50 yields x 100, y 50.
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child) || s.failed()) return false;
    // rect is written only after every request has succeeded, so a false result leaves it
    // unchanged.
    if (!s.finish()) return false;
    rect->x = x;
    rect->y = y;
    rect->width = attributes.width;
    rect->height = attributes.height;
    return true;
}

bool screenSize(int* width, int* height) {
    Session s;
    // These macros read the connection's own screen data and send no request; the Session's
    // destructor still syncs.
    if (!s) return false;
    *width = DisplayWidth(s.display(), DefaultScreen(s.display()));
    *height = DisplayHeight(s.display(), DefaultScreen(s.display()));
    return true;
}

bool windowManagerRuns() {
    Session s;
    if (!s) return false;
    Display* d = s.display();
    // The window manager names a window of its own on the root, and names
    // it again on that window: a name left by one that ended leads nowhere.
    const Atom check = atom(d, "_NET_SUPPORTING_WM_CHECK", true);
    long named = 0, again = 0;
    // A zero window id counts as no window manager.
    if (!readLong(d, DefaultRootWindow(d), check, XA_WINDOW, XA_WINDOW, named) || named == 0) return false;
    const bool confirmed = readLong(d, static_cast<WindowId>(named), check, XA_WINDOW, XA_WINDOW, again);
    return s.finish() && confirmed && again == named;
}

bool isWindowVisible(WindowId window) {
    Session s;
    if (!s || window == 0) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(s.display(), window, &attributes) || s.failed()) return false;
    // IsViewable needs the window and all its ancestors mapped.
    if (attributes.map_state == IsViewable) return true;
    // A minimised window is unmapped, so its WM_STATE decides.
    return wmState(s.display(), window) == kIconicState;
}

bool isWindowMinimized(WindowId window) {
    Session s;
    if (!s || window == 0) return false;
    return wmState(s.display(), window) == kIconicState;
}

bool requestWindowClose(WindowId window) {
    Session s;
    if (!s || window == 0) return false;
    Display* d = s.display();
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(d, "WM_PROTOCOLS", false);
    event.xclient.format = 32;
    // l[0] names the protocol and l[1] carries the timestamp, as WM_PROTOCOLS messages expect.
    event.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", false));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window.
    if (!XSendEvent(d, window, False, NoEventMask, &event)) return false;
    // XSendEvent only queues the event; a BadWindow shows up in finish.
    return s.finish();
}

bool flashWindow(WindowId window, bool stop) {
    Session s;
    if (!s || window == 0) return false;
    Display* d = s.display();
    XWMHints* hints = XGetWMHints(d, window);
    // XGetWMHints waits for a reply, so by now a vanished window has been recorded.
    if (s.failed()) {
        if (hints) XFree(hints);
        return false;
    }
    // A window without hints gets a fresh structure, so only the urgency flag is set.
    if (!hints) hints = XAllocWMHints();
    if (!hints) return false;
    if (stop)
        hints->flags &= ~XUrgencyHint;
    else
        hints->flags |= XUrgencyHint;
    // XSetWMHints replaces the whole property; the other hints read above are written back
    // unchanged.
    XSetWMHints(d, window, hints);
    XFree(hints);
    return s.finish();
}

bool isWindowFlashing(WindowId window) {
    Session s;
    if (!s || window == 0) return false;
    XWMHints* hints = XGetWMHints(s.display(), window);
    bool urgent = hints && (hints->flags & XUrgencyHint);
    if (hints) XFree(hints);
    // finish runs here only when the hint is set; otherwise the destructor syncs.
    return urgent && s.finish();
}

pid_t windowProcessId(WindowId window) {
    Session s;
    if (!s || window == 0) return 0;
    long value = 0;
    bool found = readLong(s.display(), window, atom(s.display(), "_NET_WM_PID", true), XA_CARDINAL, XA_CARDINAL,
                          value);
    // Zero or negative pids count as unknown.
    if (!s.finish() || !found || value <= 0) return 0;
    return static_cast<pid_t>(value);
}

bool adoptOwnWindow(WindowId window) {
    Session s;
    if (!s || window == 0) return false;
    Display* d = s.display();
    long pid = static_cast<long>(getpid());
    XChangeProperty(d, window, atom(d, "_NET_WM_PID", false), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    Atom deleteWindow = atom(d, "WM_DELETE_WINDOW", false);
    Atom* protocols = nullptr;
    int count = 0;
    std::vector<Atom> list;
    if (XGetWMProtocols(d, window, &protocols, &count) && protocols) list.assign(protocols, protocols + count);
    if (protocols) XFree(protocols);
    bool present = false;
    // The existing protocols are kept, and the list is rewritten only when WM_DELETE_WINDOW is
    // missing, so it is never listed twice.
    for (Atom a : list) present = present || a == deleteWindow;
    if (!present) {
        list.push_back(deleteWindow);
        XSetWMProtocols(d, window, list.data(), static_cast<int>(list.size()));
    }
    return s.finish();
}

}  // namespace platform

#pragma once
// Top-level windows of every process on the display, through this layer's
// own Xlib connection (separate from the one that draws the window): 32-bit
// properties by name, enumeration, visibility, close requests, flashing,
// minimised state and the owning process.
//
// The connection opens on first use from $DISPLAY (or the name given to
// connectDisplay) and is shared by all threads under one lock. X errors on it
// (a window that vanished meanwhile) make the call fail; they never end the
// process.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display, without pulling in its macros

namespace platform {

/// An X11 window id; 0 is no window.
using WindowId = unsigned long;

/// Opens the connection to `displayName` (empty: $DISPLAY), closing an open
/// one first. False when the display cannot be reached.
bool connectDisplay(const std::string& displayName = std::string());
/// Closes the connection; the next call opens it again from $DISPLAY.
void disconnectDisplay();
/// True when a display is (or can now be) reached.
bool hasDisplay();
/// The name given to connectDisplay, else $DISPLAY: the display the layer's
/// dialogs, console window and popup menu open on too.
std::string displayName();
/// Opens a further connection of the layer's own (the popup menu and the edit
/// field use one) to displayName(); the caller closes it with XCloseDisplay.
/// Null when the display cannot be reached. Xlib is made thread-safe before
/// the first one.
::_XDisplay* openDisplayConnection();

/// Sets the 32-bit property `name` to `value` (type INTEGER). False when the
/// window does not exist or there is no display.
bool setWindowProperty(WindowId window, const std::string& name, int32_t value);
/// The property's value; 0 when it is absent, of another type, or the window
/// does not exist. Negative values come back as they were set.
int32_t getWindowProperty(WindowId window, const std::string& name);
/// Removes the property; true when the window exists.
bool removeWindowProperty(WindowId window, const std::string& name);

/// Every top-level window of the display in stacking order. Under a
/// reparenting window manager the client window inside each frame is given
/// in place of the frame.
std::vector<WindowId> topLevelWindows();

/// Shown on the screen or minimised (a minimised window still counts as
/// visible, as on the desktops the host was written for).
bool isWindowVisible(WindowId window);
/// Iconified by the window manager (WM_STATE is IconicState).
bool isWindowMinimized(WindowId window);

/// Asks the window's owner to close it (a WM_DELETE_WINDOW client message);
/// the owner decides. True when the request was delivered to the server.
bool requestWindowClose(WindowId window);

/// Starts (stop false) or stops flashing the window for attention, through
/// its urgency hint. True when the hint was changed.
bool flashWindow(WindowId window, bool stop);
/// Whether the window carries the urgency hint.
bool isWindowFlashing(WindowId window);

/// A window's place on the screen and its size, in pixels.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
/// Where the window shows on the screen (relative to the root) and its size;
/// false when it does not exist.
bool windowRect(WindowId window, WindowRect* rect);
/// The size of the display's default screen; false without a display.
bool screenSize(int* width, int* height);
/// Whether a window manager (one that says so, as window managers of today
/// do) manages the display: it then places new windows itself.
bool windowManagerRuns();

/// The process that owns the window (_NET_WM_PID); 0 when unknown.
pid_t windowProcessId(WindowId window);
/// Prepares a window of this process: records our pid (_NET_WM_PID) and
/// announces that it accepts close requests (WM_DELETE_WINDOW).
bool adoptOwnWindow(WindowId window);

}  // namespace platform

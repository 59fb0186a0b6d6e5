/*
 * Opens its own connection to the named display and maps a window of one background colour over
 * everything else, then destroys it on remove() or at destruction. Each change is synced, so the
 * server has done it when the call returns.
 */
#include "support/CoveringWindow.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace testing_support {

CoveringWindow::CoveringWindow(const std::string& displayName, ScreenPoint topLeft, int width, int height,
                               uint32_t rgb) {
    _display = XOpenDisplay(displayName.c_str());
    if (!_display) throw std::runtime_error("CoveringWindow: cannot open display " + displayName);
    // A 24-bit TrueColor screen (Xvfb's): the pixel value is the colour.
    XSetWindowAttributes attributes;
    // Without this a window manager could place or frame it, so it would not sit exactly at
    // topLeft or stay over the windows below.
    attributes.override_redirect = True;  // no window manager moves it
    attributes.background_pixel = rgb;
    _window = XCreateWindow(_display, DefaultRootWindow(_display), topLeft.x, topLeft.y,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(_display, _window);
    XSync(_display, False);
}

CoveringWindow::~CoveringWindow() {
    remove();
    XCloseDisplay(_display);
}

void CoveringWindow::remove() {
    // Zeroed after destroying, so a second remove(), or the destructor after remove(), does
    // nothing.
    if (!_window) return;
    XDestroyWindow(_display, _window);
    XSync(_display, False);
    _window = 0;
}

}  // namespace testing_support

/*
 * Drives an X server through the XTest extension: moving the pointer, pressing buttons and keys,
 * typing UTF-8 text, locating a window on the screen and reading its pixels. Key events go through
 * keycodeFor, which uses the key the server already has for a symbol or, when none has it, borrows
 * an empty key code and maps the symbol onto it; borrowed codes are kept in _borrowed and cleared
 * again on destruction. Input calls end with XSync, so the server has handled the events before
 * the call returns.
 */
#include "support/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {

// The code points of UTF-8 text (bytes that are no valid UTF-8 are skipped).
std::vector<unsigned> codepoints(const std::string& text) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the count of continuation bytes: 0xxxxxxx none, 110xxxxx
        // one, 1110xxxx two, 11110xxx three; any other byte, stray continuation bytes included,
        // gives -1 and is skipped alone.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text ends decoding.
        if (i + static_cast<std::size_t>(extra) >= text.size()) break;
        // The lead byte keeps its low 6 - extra bits; for "é" (C3 A9), 0xC3 & 0x1F is 3, and (3 <<
        // 6) | 0x29 gives 0xE9.
        unsigned value = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The key symbol of a character: Latin-1 symbols are the code points.
unsigned long keysymOf(unsigned codepoint) {
    // Printable ASCII and Latin-1 code points are their own keysyms; any other code point goes
    // into X's Unicode keysym range, e.g. 0x20AC becomes 0x10020AC.
    if ((codepoint >= 0x20 && codepoint <= 0x7E) || (codepoint >= 0xA0 && codepoint <= 0xFF)) return codepoint;
    return 0x01000000UL | codepoint;
}

// Set by the handler below while a request may be refused.
bool requestRefused = false;

// Returning here, rather than leaving Xlib's default handler in place, lets the program carry on
// after a refused request.
int noteRefusal(Display*, XErrorEvent*) {
    requestRefused = true;
    return 0;
}

}  // namespace

XTestInput::XTestInput(const std::string& displayName) {
    _display = XOpenDisplay(displayName.c_str());
    if (!_display) throw std::runtime_error("XTestInput: cannot open display " + displayName);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(_display, &event, &error, &major, &minor)) {
        // The display is closed before throwing because a destructor does not run for a
        // constructor that throws.
        XCloseDisplay(_display);
        throw std::runtime_error("XTestInput: the server has no XTest extension");
    }
}

XTestInput::~XTestInput() {
    // Each borrowed code had no symbols when it was taken, so clearing it leaves the server's
    // mapping as it was found.
    for (const auto& borrowed : _borrowed) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(_display, static_cast<int>(borrowed.second), 2, none, 1);
    }
    XSync(_display, False);
    XCloseDisplay(_display);
}

void XTestInput::moveTo(ScreenPoint point) {
    XTestFakeMotionEvent(_display, -1, point.x, point.y, CurrentTime);
    XSync(_display, False);
}

void XTestInput::press(int button) {
    XTestFakeButtonEvent(_display, static_cast<unsigned>(button), True, CurrentTime);
    XSync(_display, False);
}

void XTestInput::release(int button) {
    XTestFakeButtonEvent(_display, static_cast<unsigned>(button), False, CurrentTime);
    XSync(_display, False);
}

void XTestInput::click(ScreenPoint point, int button) {
    moveTo(point);
    press(button);
    release(button);
}

void XTestInput::drag(ScreenPoint from, ScreenPoint to, int steps) {
    moveTo(from);
    press(1);
    // The points in between divide the way into equal integer steps and the last one lands exactly
    // on `to`, e.g. x from 0 to 10 in 3 steps gives 3, 6, 10; with steps 0 or fewer the press and
    // release both happen at `from`.
    for (int i = 1; i <= steps; ++i) {
        moveTo(ScreenPoint{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    release(1);
}

unsigned XTestInput::keycodeFor(unsigned long keysym) {
    KeyCode code = XKeysymToKeycode(_display, keysym);
    if (code != 0) return code;
    auto known = _borrowed.find(keysym);
    if (known != _borrowed.end()) return known->second;
    // No key has the symbol: put it on a key code that has none.
    int low = 0, high = 0;
    XDisplayKeycodes(_display, &low, &high);
    int perCode = 0;
    // map holds perCode symbols for each code from low to high, so code k starts at (k - low) *
    // perCode.
    KeySym* map = XGetKeyboardMapping(_display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    unsigned spare = 0;
    // The search runs from the highest code down and stops at the first code whose every level is
    // NoSymbol.
    for (int k = high; k >= low && spare == 0; --k) {
        bool empty = true;
        for (int j = 0; j < perCode; ++j) empty = empty && map[(k - low) * perCode + j] == NoSymbol;
        if (empty) spare = static_cast<unsigned>(k);
    }
    XFree(map);
    if (spare == 0) throw std::runtime_error("XTestInput: no spare key code");
    // The symbol goes on both the plain and the shifted level, so it reads the same with or
    // without shift.
    KeySym symbols[2] = {static_cast<KeySym>(keysym), static_cast<KeySym>(keysym)};
    XChangeKeyboardMapping(_display, static_cast<int>(spare), 2, symbols, 1);
    XSync(_display, False);
    // Remembered so that later calls reuse the code and the destructor can clear it.
    _borrowed[keysym] = spare;
    return spare;
}

void XTestInput::keyDown(unsigned long keysym) {
    XTestFakeKeyEvent(_display, keycodeFor(keysym), True, CurrentTime);
    XSync(_display, False);
}

void XTestInput::keyUp(unsigned long keysym) {
    XTestFakeKeyEvent(_display, keycodeFor(keysym), False, CurrentTime);
    XSync(_display, False);
}

void XTestInput::tap(unsigned long keysym) {
    const unsigned code = keycodeFor(keysym);
    XTestFakeKeyEvent(_display, code, True, CurrentTime);
    XTestFakeKeyEvent(_display, code, False, CurrentTime);
    XSync(_display, False);
}

void XTestInput::type(const std::string& utf8) {
    // Every symbol gets its key first: a mapping changed while keys are on
    // their way would change what they read.
    for (unsigned codepoint : codepoints(utf8)) keycodeFor(keysymOf(codepoint));
    for (unsigned codepoint : codepoints(utf8)) {
        const unsigned long keysym = keysymOf(codepoint);
        const unsigned code = keycodeFor(keysym);
        // Symbols on the shifted level of their key need shift held.
        KeySym unshifted = XkbKeycodeToKeysym(_display, static_cast<KeyCode>(code), 0, 0);
        // Shift is held only when the symbol sits on level 1 and not on level 0, as 'A' on the 'a'
        // key; a borrowed code carries the symbol on both levels, so it never needs shift.
        const bool shift = unshifted != keysym && XkbKeycodeToKeysym(_display, static_cast<KeyCode>(code), 0, 1) == keysym;
        const unsigned shiftCode = XKeysymToKeycode(_display, 0xFFE1 /* Shift_L */);
        if (shift) XTestFakeKeyEvent(_display, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(_display, code, True, CurrentTime);
        XTestFakeKeyEvent(_display, code, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(_display, shiftCode, False, CurrentTime);
        XSync(_display, False);
    }
}

ScreenPoint XTestInput::windowOrigin(unsigned long window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(_display, window, DefaultRootWindow(_display), 0, 0, &x, &y, &child);
    return ScreenPoint{x, y};
}

std::vector<uint32_t> XTestInput::windowPixels(unsigned long window, int* width, int* height) {
    *width = *height = 0;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(_display, window, &attributes)) return {};
    // The server refuses the pixels of a window not (yet) wholly on the
    // screen, and Xlib's default answer to that refusal ends the test program.
    if (attributes.map_state != IsViewable) return {};
    // Earlier requests are synced before the handler is swapped, so an error of theirs is not
    // taken for a refusal of XGetImage.
    XSync(_display, False);
    requestRefused = false;
    XErrorHandler previous = XSetErrorHandler(noteRefusal);
    XImage* image = XGetImage(_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // Syncing again makes an error of XGetImage reach noteRefusal before the previous handler
    // comes back.
    XSync(_display, False);
    XSetErrorHandler(previous);
    // An image that comes back together with a refusal is freed and dropped.
    if (image && requestRefused) XDestroyImage(image);
    if (!image || requestRefused) return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height));
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    *width = attributes.width;
    *height = attributes.height;
    return pixels;
}

unsigned long XTestInput::rootWindow() const { return DefaultRootWindow(_display); }

void XTestInput::focus(unsigned long window) {
    // RevertToPointerRoot makes the focus fall back to the pointer's root window if this window
    // goes away.
    XSetInputFocus(_display, window, RevertToPointerRoot, CurrentTime);
    XSync(_display, False);
}

}  // namespace testing_support

/*
 * A text entry as a child X window on a private connection, driven from the engine thread. The
 * constructor creates the window under a temporary error handler, so a missing parent yields an
 * invalid entry instead of a fatal X error. The setters update state and call redraw, which paints
 * only when the entry is valid and shown. The owner must call pump repeatedly: it drains this
 * connection's events and routes key presses to handleKey, which edits _text and then calls the
 * return or change handler.
 */
#include "platform/x11/EditField.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "platform/Utf8.h"
#include "platform/x11/XText.h"

namespace platform {
namespace x11 {

namespace {

// Padding between the window edge and the text.
constexpr int kInset = 4;

// X errors on an entry's connection while it is being made: the parent
// window may not exist. Engine thread only, like the entries.
Display* g_trapped = nullptr;
// Set only while the constructor creates its window; g_failed records whether that connection saw
// any error.
bool g_failed = false;
XErrorHandler g_previous = nullptr;

// Errors on the trapped connection are recorded and swallowed; errors on other connections go to
// the handler that was installed before.
int trapError(Display* display, XErrorEvent* event) {
    if (display == g_trapped) {
        g_failed = true;
        return 0;
    }
    return g_previous ? g_previous(display, event) : 0;
}

// Drops the first UTF-8 character of `text`.
void dropFirstCharacter(std::string& text) {
    // Skips continuation bytes (10xxxxxx) after the first byte, so a multi-byte character is
    // removed whole.
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    text.erase(0, n);
}

}  // namespace

struct EditField::Resources {
    Display* display = nullptr;
    GC gc = nullptr;
    std::unique_ptr<XText> text;
    unsigned long ink = 0, paper = 0, border = 0;
};

// _x is allocated even when the display cannot be opened, so the destructor and valid() can always
// inspect it.
EditField::EditField(WindowId parent, bool multiLine) : _x(new Resources()), _multiLine(multiLine) {
    Display* d = openDisplayConnection();
    if (!d) return;
    const int screen = DefaultScreen(d);
    _x->display = d;
    _x->ink = BlackPixel(d, screen);
    _x->paper = WhitePixel(d, screen);
    _x->border = BlackPixel(d, screen);

    g_trapped = d;
    g_failed = false;
    // XSync forces the server to process the create and select requests and report any error
    // before g_failed is read; only then is the old handler put back.
    g_previous = XSetErrorHandler(trapError);
    Window w = XCreateSimpleWindow(d, parent, 0, 0, 1, 1, 1, _x->border, _x->paper);
    XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask);
    XSync(d, False);
    XSetErrorHandler(g_previous);
    g_trapped = nullptr;
    // On failure _window stays 0, so valid() is false and every later call does nothing.
    if (g_failed) {
        XCloseDisplay(d);
        _x->display = nullptr;
        return;
    }
    _window = w;
    _x->gc = XCreateGC(d, w, 0, nullptr);
    _x->text.reset(new XText(d));
    _x->text->useIn(_x->gc);
}

EditField::~EditField() {
    if (!_x->display) return;
    // The text's fonts are released while the connection is still open.
    _x->text.reset();
    if (_x->gc) XFreeGC(_x->display, _x->gc);
    if (_window) XDestroyWindow(_x->display, _window);
    XCloseDisplay(_x->display);
}

void EditField::place(int x, int y, int width, int height) {
    // Sizes are kept even on an invalid entry and are at least 1, since redraw casts them to
    // unsigned.
    _width = std::max(1, width);
    _height = std::max(1, height);
    if (!valid()) return;
    XMoveResizeWindow(_x->display, _window, x, y, static_cast<unsigned>(_width), static_cast<unsigned>(_height));
    redraw();
}

void EditField::show() {
    _shown = true;
    if (!valid()) return;
    XMapRaised(_x->display, _window);
    // Waits for the server to handle the map before painting.
    XSync(_x->display, False);
    redraw();
}

void EditField::hide() {
    _shown = false;
    if (!valid()) return;
    XUnmapWindow(_x->display, _window);  // the focus goes back to the parent
    XFlush(_x->display);
}

void EditField::focus() {
    if (!valid() || !_shown) return;
    // When this window goes away, the focus reverts to the parent.
    XSetInputFocus(_x->display, _window, RevertToParent, CurrentTime);
    XFlush(_x->display);
}

void EditField::setText(const std::string& text) {
    _text = text;
    redraw();
}

void EditField::setMasked(bool masked) {
    _masked = masked;
    redraw();
}

void EditField::setFont(const std::string& family, int pixelHeight) {
    if (!valid()) return;
    _x->text.reset(new XText(_x->display, pixelHeight, family));
    _x->text->useIn(_x->gc);
    redraw();
}

void EditField::redraw() {
    if (!valid() || !_shown) return;
    Display* d = _x->display;
    XSetForeground(d, _x->gc, _x->paper);
    XFillRectangle(d, _window, _x->gc, 0, 0, static_cast<unsigned>(_width), static_cast<unsigned>(_height));
    XSetForeground(d, _x->gc, _x->ink);
    const XText& font = *_x->text;
    std::string shown = _text;
    // One '*' per character, found by skipping UTF-8 continuation bytes; newlines are kept. "é1"
    // (three bytes) shows as "**".
    if (_masked) {
        shown.clear();
        for (unsigned char c : _text)
            if ((c & 0xC0) != 0x80) shown += c == '\n' ? '\n' : '*';
    }
    // Each line; a single line shows its end when it is too long.
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = shown.find('\n', start);
        lines.push_back(shown.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Usable text width inside both insets and the 1-pixel border on each side.
    const int room = _width - 2 * kInset - 2;
    // Multi-line text starts at the top; a single line is centred vertically.
    int baseline = _multiLine ? kInset + font.ascent() : (_height - font.height()) / 2 + font.ascent();
    int caretX = kInset;
    for (std::string& line : lines) {
        while (!line.empty() && font.width(line) > room) dropFirstCharacter(line);
        font.draw(_window, _x->gc, kInset, baseline, line);
        caretX = kInset + font.width(line);
        baseline += font.height();
    }
    // Steps back to the last line's baseline, where the caret is drawn after its final character.
    baseline -= font.height();
    XDrawLine(d, _window, _x->gc, caretX + 1, baseline - font.ascent(), caretX + 1, baseline - font.ascent() + font.height());
    XFlush(d);
}

void EditField::handleKey(void* raw) {
    XKeyEvent* event = static_cast<XKeyEvent*>(raw);
    char buffer[16];
    KeySym symbol = NoSymbol;
    // Only the key symbol is used; the characters come from keysymToCodepoint.
    XLookupString(event, buffer, sizeof buffer, &symbol, nullptr);
    const std::string before = _text;
    if (symbol == XK_BackSpace) {
        platform::removeLastUtf8Character(_text);
    } else if (symbol == XK_Return || symbol == XK_KP_Enter) {
        if (_multiLine) {
            _text += '\n';
        } else if (_onReturn) {
            const std::string text = _text;
            // Enter in a single-line entry hands over the text and returns without redrawing or
            // calling the change handler.
            auto handler = _onReturn;  // the handler may replace itself
            handler(text);
            return;
        }
    } else if (unsigned codepoint = keysymToCodepoint(symbol)) {
        _text += platform::utf8FromCodepoint(codepoint);
    }
    // Nothing happened, e.g. Backspace on empty text or an unmapped key.
    if (_text == before) return;
    redraw();
    if (_onChange) {
        const std::string text = _text;  // the handler may set another
        auto handler = _onChange;         // or replace itself
        handler(text);
    }
}

void EditField::pump() {
    if (!valid()) return;
    Display* d = _x->display;
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        // Events on this connection for other windows are dropped.
        if (e.xany.window != _window) continue;
        switch (e.type) {
            case Expose:
                if (e.xexpose.count == 0) redraw();
                break;
            case ButtonPress:
                // A click inside the entry gives it the keyboard.
                focus();
                break;
            case KeyPress:
                handleKey(&e.xkey);
                break;
            default:
                break;
        }
    }
}

unsigned keysymToCodepoint(unsigned long keysym) {
    // Latin-1 keysyms equal their code points. Keysyms of the form 0x01000000 | code point carry
    // Unicode directly, e.g. 0x010020AC gives 0x20AC.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<unsigned>(keysym);
    if ((keysym & 0xFF000000UL) == 0x01000000UL) return static_cast<unsigned>(keysym & 0x00FFFFFFUL);
    if (keysym == XK_EuroSign) return 0x20AC;
    return 0;
}

}  // namespace x11
}  // namespace platform

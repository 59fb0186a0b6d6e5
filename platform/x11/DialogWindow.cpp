/*
 * Builds and runs one modal dialog on a private X connection, blocking the caller until it ends.
 * layOut turns the spec and the font's metrics into fixed pixel bands (text, optional entry, error
 * row, buttons). runDialog then creates a fixed-size window and loops on its events until a button
 * is accepted or the window is closed. The redraw and press closures share the outcome, the error
 * text and the layout, so typing, validation and repainting all act on the same state.
 */
#include "platform/x11/DialogWindow.h"

#include "platform/x11/XText.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace x11 {

namespace {

// Pixel sizes of the layout; buttons sit kButtonWidth + 8 apart, so each takes 92 pixels of a row.
constexpr int kMargin = 14;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kMinWidth = 320;
constexpr int kMaxWidth = 900;

// Splits on '\n' and keeps empty pieces: "a\n" gives {"a", ""}, and an empty text gives one empty
// line, so there is always at least one row.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Window size and the top y of each band, plus one rectangle per button in spec order.
struct Layout {
    int width = kMinWidth, height = 0;
    int textTop = kMargin, entryTop = 0, errorTop = 0, buttonTop = 0;
    std::vector<XRectangle> buttons;
};

// Width is the widest line plus margins or the button row, clamped to kMaxWidth. Two buttons give
// a row of 2 * 92 + 28 = 212, so the width stays 320. Buttons are right-aligned: x starts at 320 -
// 14 - 184 + 8 = 130, giving buttons at 130 and 222, the last ending at 306, one margin from the
// edge.
Layout layOut(const XText& text, const DialogSpec& spec, const std::vector<std::string>& lines) {
    Layout l;
    for (const auto& line : lines) l.width = std::max(l.width, text.width(line) + 2 * kMargin);
    int row = static_cast<int>(spec.buttons.size()) * (kButtonWidth + 8) + 2 * kMargin;
    l.width = std::min(kMaxWidth, std::max(l.width, row));
    // Each text line takes the font height plus 2 pixels, the same step redraw uses.
    int y = kMargin + static_cast<int>(lines.size()) * (text.height() + 2);
    if (spec.hasEntry) {
        l.entryTop = y + 6;
        y = l.entryTop + text.height() + 8;
    }
    // The error row is reserved even when no error is shown, so a validation message never needs a
    // bigger window.
    l.errorTop = y + 4;
    y = l.errorTop + text.height() + 6;
    l.buttonTop = y;
    l.height = y + kButtonHeight + kMargin;
    int x = l.width - kMargin - static_cast<int>(spec.buttons.size()) * (kButtonWidth + 8) + 8;
    for (std::size_t i = 0; i < spec.buttons.size(); ++i) {
        l.buttons.push_back(XRectangle{static_cast<short>(x), static_cast<short>(l.buttonTop),
                                       static_cast<unsigned short>(kButtonWidth),
                                       static_cast<unsigned short>(kButtonHeight)});
        x += kButtonWidth + 8;
    }
    return l;
}

}  // namespace

DialogOutcome runDialog(const DialogSpec& spec) {
    DialogOutcome outcome;
    // Declared first, closed last: the fonts below are freed on this
    // connection, which must still be open then.
    std::unique_ptr<Display, int (*)(Display*)> connection(openDisplayConnection(), XCloseDisplay);
    Display* d = connection.get();
    // Without a connection, shown stays false and button stays -1.
    if (!d) return outcome;
    outcome.shown = true;
    // The entry is edited in place in the outcome, starting from the spec's initial text.
    outcome.entry = spec.entry;

    const int screen = DefaultScreen(d);
    const unsigned long black = BlackPixel(d, screen), white = WhitePixel(d, screen);
    XText text(d);
    const auto lines = splitLines(spec.text);
    Layout l = layOut(text, spec, lines);

    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 100, 100, static_cast<unsigned>(l.width),
                                   static_cast<unsigned>(l.height), 1, black, white);
    // The legacy name is set for old window managers, and _NET_WM_NAME carries the caption as
    // UTF-8.
    XStoreName(d, w, spec.caption.c_str());
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(spec.caption.data()), static_cast<int>(spec.caption.size()));
    // Asking for WM_DELETE_WINDOW makes the close button arrive as a ClientMessage instead of the
    // connection being cut.
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    if (spec.owner) XSetTransientForHint(d, w, spec.owner);
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        // Equal minimum and maximum sizes stop the window manager from resizing the dialog.
        size->flags = PMinSize | PMaxSize;
        size->min_width = size->max_width = l.width;
        size->min_height = size->max_height = l.height;
        XSetWMNormalHints(d, w, size);
        XFree(size);
    }
    // StructureNotifyMask is what delivers DestroyNotify below.
    XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    GC gc = XCreateGC(d, w, 0, nullptr);
    text.useIn(gc);
    XMapRaised(d, w);

    std::string error;
    int pressed = -1;
    // Repaints everything each time. The entry shows its text followed by "_" as a caret, and the
    // first button gets an inner frame because Enter presses it.
    auto redraw = [&] {
        XSetForeground(d, gc, white);
        XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(l.width), static_cast<unsigned>(l.height));
        XSetForeground(d, gc, black);
        int y = l.textTop + text.ascent();
        for (const auto& line : lines) {
            text.draw(w, gc, kMargin, y, line);
            y += text.height() + 2;
        }
        if (spec.hasEntry) {
            XDrawRectangle(d, w, gc, kMargin - 4, l.entryTop - 3, static_cast<unsigned>(l.width - 2 * kMargin + 8),
                           static_cast<unsigned>(text.height() + 6));
            std::string shown = outcome.entry + "_";
            text.draw(w, gc, kMargin, l.entryTop + text.ascent(), shown);
        }
        if (!error.empty()) text.draw(w, gc, kMargin, l.errorTop + text.ascent(), error);
        for (std::size_t i = 0; i < l.buttons.size(); ++i) {
            const XRectangle& r = l.buttons[i];
            XDrawRectangle(d, w, gc, r.x, r.y, r.width, r.height);
            if (i == 0) XDrawRectangle(d, w, gc, r.x + 2, r.y + 2, r.width - 4u, r.height - 4u);
            int tw = text.width(spec.buttons[i]);
            // Centres the label horizontally and vertically within the button rectangle.
            text.draw(w, gc, r.x + (r.width - tw) / 2, r.y + (r.height - text.height()) / 2 + text.ascent(),
                      spec.buttons[i]);
        }
        XFlush(d);
    };
    // A button press either ends the dialog or shows why it cannot.
    auto press = [&](int button) {
        // The cancel button skips validation. A spec without validate accepts every button.
        if (button != spec.cancelButton && spec.validate) {
            error = spec.validate(button, outcome.entry);
            if (!error.empty()) {
                redraw();
                return false;
            }
        }
        outcome.button = button;
        return true;
    };

    bool done = false;
    while (!done) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
            case Expose:
                if (e.xexpose.count == 0) redraw();
                break;
            case ButtonPress:
                // The button under the pointer at press time is remembered; the release activates
                // it wherever the release happens.
                pressed = -1;
                for (std::size_t i = 0; i < l.buttons.size(); ++i) {
                    const XRectangle& r = l.buttons[i];
                    if (e.xbutton.x >= r.x && e.xbutton.x < r.x + r.width && e.xbutton.y >= r.y &&
                        e.xbutton.y < r.y + r.height)
                        pressed = static_cast<int>(i);
                }
                break;
            case ButtonRelease:
                if (pressed >= 0) done = press(pressed);
                pressed = -1;
                break;
            case KeyPress: {
                char buffer[32];
                KeySym key = NoSymbol;
                // n is the number of bytes written to buffer; key gets the symbol used for Enter,
                // Escape and BackSpace.
                int n = XLookupString(&e.xkey, buffer, sizeof buffer, &key, nullptr);
                if (key == XK_Return || key == XK_KP_Enter) {
                    if (!spec.buttons.empty()) done = press(0);
                } else if (key == XK_Escape) {
                    if (spec.cancelButton >= 0) done = press(spec.cancelButton);
                } else if (spec.hasEntry && key == XK_BackSpace) {
                    popUtf8Character(outcome.entry);
                    redraw();
                } else if (spec.hasEntry && n > 0 && static_cast<unsigned char>(buffer[0]) >= 0x20 &&
                           buffer[0] != 0x7f) {
                    // XLookupString gives Latin-1: store it as UTF-8.
                    for (int i = 0; i < n; ++i) {
                        unsigned char c = static_cast<unsigned char>(buffer[i]);
                        // ASCII is copied as is; a Latin-1 byte becomes two bytes, e.g. 0xE9 gives
                        // 0xC3 0xA9.
                        if (c < 0x80) {
                            outcome.entry += static_cast<char>(c);
                        } else {
                            outcome.entry += static_cast<char>(0xC0 | (c >> 6));
                            outcome.entry += static_cast<char>(0x80 | (c & 0x3F));
                        }
                    }
                    redraw();
                }
                break;
            }
            case ClientMessage:
                // The window manager's close request ends the dialog with no button.
                if (static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) {
                    outcome.button = -1;
                    done = true;
                }
                break;
            case DestroyNotify:
                outcome.button = -1;
                done = true;
                break;
            default:
                break;
        }
    }
    // The GC and window go first; the text's fonts are then freed when `text` is destroyed, before
    // `connection` closes the display.
    XFreeGC(d, gc);
    XDestroyWindow(d, w);
    return outcome;
}

}  // namespace x11
}  // namespace platform

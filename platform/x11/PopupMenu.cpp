/*
 * Shows a cascading popup menu on a private X connection and returns the id of the chosen entry,
 * or 0 when nothing is chosen. PopupSession keeps a stack of Level windows, one per open menu,
 * with the deepest last. The pointer and keyboard are grabbed on the first window, and events are
 * handled until a leaf entry is picked or the menu is dismissed. Hit testing and drawing both
 * place entries with popupEntryTop and popupEntryHeight, so those two functions decide the menu's
 * geometry.
 */
#include "platform/x11/PopupMenu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/x11/XText.h"

namespace platform {
namespace x11 {

namespace {

constexpr int kCheckColumn = 22;   // room for the check mark, left of the text
constexpr int kArrowColumn = 22;   // room for the sub-menu arrow, right of the text
constexpr int kMinWidth = 120;

// One open menu window.
struct Level {
    // Points into the caller's entries or a parent entry's children, which outlive the session.
    const std::vector<PopupEntry>* entries = nullptr;
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;  // screen geometry
    int highlighted = -1;
};

// XAllocNamedColor returns zero on failure, in which case the given fallback pixel is used.
unsigned long colour(Display* d, const char* name, unsigned long fallback) {
    XColor exact, screen;
    Colormap map = DefaultColormap(d, DefaultScreen(d));
    return XAllocNamedColor(d, map, name, &screen, &exact) ? screen.pixel : fallback;
}

bool selectable(const PopupEntry& entry) { return !entry.separator && !entry.disabled; }

class PopupSession {
public:
    PopupSession(Display* d, WindowId owner) : _d(d), _owner(owner), _text(d) {
        const int screen = DefaultScreen(d);
        _black = BlackPixel(d, screen);
        _white = WhitePixel(d, screen);
        _face = colour(d, "#f2f2f2", _white);
        _grey = colour(d, "#8c8c8c", _black);
        _select = colour(d, "#2b5797", _black);
        _line = colour(d, "#c8c8c8", _black);
        _levelAtom = XInternAtom(d, kPopupLevelProperty, False);
    }

    // Windows and the GC are freed here, which runPopupMenu makes happen before the display is
    // closed.
    ~PopupSession() {
        while (!_levels.empty()) closeLevel();
        if (_gc) XFreeGC(_d, _gc);
    }

    unsigned run(int x, int y, const std::vector<PopupEntry>& entries) {
        // An empty menu or a failed grab returns 0; the opened window is destroyed with the
        // session.
        if (entries.empty()) return 0;
        openLevel(entries, x, y);
        if (!grab()) return 0;
        unsigned chosen = 0;
        bool done = false;
        while (!done) {
            XEvent e;
            XNextEvent(_d, &e);
            done = handle(e, &chosen);
        }
        XUngrabPointer(_d, CurrentTime);
        XUngrabKeyboard(_d, CurrentTime);
        XFlush(_d);
        return chosen;
    }

private:
    int widthOf(const std::vector<PopupEntry>& entries) const {
        int width = kMinWidth;
        for (const PopupEntry& entry : entries)
            width = std::max(width, kCheckColumn + _text.width(entry.text) + kArrowColumn + 2 * kPopupBorder);
        return width;
    }

    void openLevel(const std::vector<PopupEntry>& entries, int x, int y) {
        Level level;
        level.entries = &entries;
        level.width = widthOf(entries);
        // popupEntryTop at entries.size() is the bottom of the last entry; the bottom border is
        // added to that.
        level.height = popupEntryTop(entries, entries.size()) + kPopupBorder;
        // Keep the menu on the screen.
        const int screenWidth = DisplayWidth(_d, DefaultScreen(_d));
        const int screenHeight = DisplayHeight(_d, DefaultScreen(_d));
        // Shifts the menu back onto the screen: 1920 wide, width 200 and x 1800 give x = min(1800,
        // 1720) = 1720.
        level.x = std::max(0, std::min(x, screenWidth - level.width));
        level.y = std::max(0, std::min(y, screenHeight - level.height));

        XSetWindowAttributes attributes;
        // Override-redirect keeps the window manager from placing or decorating the menu.
        attributes.override_redirect = True;
        attributes.background_pixel = _face;
        attributes.border_pixel = _grey;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        level.window = XCreateWindow(_d, DefaultRootWindow(_d), level.x, level.y,
                                     static_cast<unsigned>(level.width), static_cast<unsigned>(level.height), 1,
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        // Tags each window with its depth (0 for the first menu) as a 32-bit integer property.
        const long number = static_cast<long>(_levels.size());
        XChangeProperty(_d, level.window, _levelAtom, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&number), 1);
        XStoreName(_d, level.window, "client-host menu");
        if (_owner) XSetTransientForHint(_d, level.window, _owner);
        // One GC, made on the first window, serves every level.
        if (!_gc) {
            _gc = XCreateGC(_d, level.window, 0, nullptr);
            _text.useIn(_gc);
        }
        XMapRaised(_d, level.window);
        _levels.push_back(level);
        XSync(_d, False);
        draw(_levels.size() - 1);
    }

    void closeLevel() {
        XDestroyWindow(_d, _levels.back().window);
        _levels.pop_back();
        XFlush(_d);
    }

    // Both grabs, retried for a moment: the button that asked for the menu
    // may still hold the pointer.
    bool grab() {
        // Grabs go to the first level's window; owner_events True still reports events to the
        // other menu windows of this client.
        const Window window = _levels.front().window;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        bool pointer = false, keyboard = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!pointer)
                pointer = XGrabPointer(_d, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                       GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
            if (!keyboard)
                keyboard = XGrabKeyboard(_d, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
            if (pointer && keyboard) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // On timeout, whichever grab did succeed is released.
        if (pointer) XUngrabPointer(_d, CurrentTime);
        if (keyboard) XUngrabKeyboard(_d, CurrentTime);
        return false;
    }

    void draw(std::size_t index) {
        const Level& level = _levels[index];
        const std::vector<PopupEntry>& entries = *level.entries;
        XSetForeground(_d, _gc, _face);
        XFillRectangle(_d, level.window, _gc, 0, 0, static_cast<unsigned>(level.width),
                       static_cast<unsigned>(level.height));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const PopupEntry& entry = entries[i];
            const int top = popupEntryTop(entries, i);
            const int height = popupEntryHeight(entry);
            // A separator is a line across its middle and is never highlighted.
            if (entry.separator) {
                XSetForeground(_d, _gc, _line);
                XDrawLine(_d, level.window, _gc, kPopupBorder + 2, top + height / 2,
                          level.width - kPopupBorder - 3, top + height / 2);
                continue;
            }
            const bool lit = static_cast<int>(i) == level.highlighted;
            if (lit) {
                // A highlighted disabled entry gets the pale line colour instead of the selection
                // colour.
                XSetForeground(_d, _gc, entry.disabled ? _line : _select);
                XFillRectangle(_d, level.window, _gc, kPopupBorder, top,
                               static_cast<unsigned>(level.width - 2 * kPopupBorder), static_cast<unsigned>(height));
            }
            const unsigned long ink = entry.disabled ? _grey : (lit ? _white : _black);
            XSetForeground(_d, _gc, ink);
            const int baseline = top + (height - _text.height()) / 2 + _text.ascent();
            _text.draw(level.window, _gc, kPopupBorder + kCheckColumn, baseline, entry.text);
            const int middle = top + height / 2;
            if (entry.checked) {
                XPoint mark[] = {{static_cast<short>(kPopupBorder + 6), static_cast<short>(middle)},
                                 {static_cast<short>(kPopupBorder + 9), static_cast<short>(middle + 4)},
                                 {static_cast<short>(kPopupBorder + 16), static_cast<short>(middle - 5)}};
                // The check mark is drawn 2 pixels wide, then the GC goes back to thin lines for
                // later drawing.
                XSetLineAttributes(_d, _gc, 2, LineSolid, CapRound, JoinRound);
                XDrawLines(_d, level.window, _gc, mark, 3, CoordModeOrigin);
                XSetLineAttributes(_d, _gc, 0, LineSolid, CapButt, JoinMiter);
            }
            if (!entry.children.empty()) {
                const short right = static_cast<short>(level.width - kPopupBorder - 8);
                XPoint arrow[] = {{static_cast<short>(right - 5), static_cast<short>(middle - 5)},
                                  {right, static_cast<short>(middle)},
                                  {static_cast<short>(right - 5), static_cast<short>(middle + 5)}};
                XFillPolygon(_d, level.window, _gc, arrow, 3, Convex, CoordModeOrigin);
            }
        }
        XFlush(_d);
    }

    // The level and entry under a screen point; false outside every menu.
    bool entryAt(int rootX, int rootY, std::size_t* levelIndex, int* entry) const {
        // Deepest levels are tested first. The +2 covers the 1-pixel border on both sides, and
        // *entry stays -1 over a border or gap.
        for (std::size_t l = _levels.size(); l-- > 0;) {
            const Level& level = _levels[l];
            if (rootX < level.x || rootX >= level.x + level.width + 2 || rootY < level.y ||
                rootY >= level.y + level.height + 2)
                continue;
            *levelIndex = l;
            *entry = -1;
            const int localY = rootY - level.y - 1;  // inside the 1-pixel border
            for (std::size_t i = 0; i < level.entries->size(); ++i) {
                const int top = popupEntryTop(*level.entries, i);
                if (localY >= top && localY < top + popupEntryHeight((*level.entries)[i])) *entry = static_cast<int>(i);
            }
            return true;
        }
        return false;
    }

    void highlight(std::size_t levelIndex, int entry) {
        while (_levels.size() > levelIndex + 1 && _levels[levelIndex].highlighted != entry) closeLevel();
        Level& level = _levels[levelIndex];
        // Separators cannot be highlighted.
        if (entry >= 0 && (*level.entries)[static_cast<std::size_t>(entry)].separator) entry = -1;
        if (level.highlighted == entry) return;
        level.highlighted = entry;
        draw(levelIndex);
    }

    // Opens the sub-menu of the highlighted entry of the deepest level.
    bool openHighlighted(bool highlightFirst) {
        const Level& level = _levels.back();
        if (level.highlighted < 0) return false;
        const PopupEntry& entry = (*level.entries)[static_cast<std::size_t>(level.highlighted)];
        if (entry.children.empty() || entry.disabled) return false;
        const int top = popupEntryTop(*level.entries, static_cast<std::size_t>(level.highlighted));
        // The sub-menu opens just right of this menu, shifted so its first entry lines up with the
        // highlighted one.
        openLevel(entry.children, level.x + level.width + 1, level.y + top - kPopupBorder);
        if (highlightFirst) step(1);
        return true;
    }

    // Moves the deepest level's highlight to the next entry that is no separator.
    void step(int direction) {
        Level& level = _levels.back();
        const int count = static_cast<int>(level.entries->size());
        // With no highlight, stepping down starts at the first entry and stepping up at the last.
        int at = level.highlighted >= 0 ? level.highlighted : (direction > 0 ? -1 : count);
        for (int tries = 0; tries < count; ++tries) {
            // Wraps in both directions: from 0, stepping -1 with count 5 gives ((-1 % 5) + 5) % 5
            // = 4. After count tries it stops even if every entry is a separator.
            at = ((at + direction) % count + count) % count;
            if (!(*level.entries)[static_cast<std::size_t>(at)].separator) break;
        }
        level.highlighted = at;
        draw(_levels.size() - 1);
    }

    bool choose(std::size_t levelIndex, int entry, unsigned* chosen) {
        if (entry < 0) return false;
        const PopupEntry& picked = (*_levels[levelIndex].entries)[static_cast<std::size_t>(entry)];
        if (!selectable(picked)) return false;
        // An entry with children opens its sub-menu instead of ending the menu.
        if (!picked.children.empty()) {
            highlight(levelIndex, entry);
            if (_levels.size() == levelIndex + 1) openHighlighted(false);
            return false;
        }
        *chosen = picked.id;
        return true;
    }

    bool handle(const XEvent& e, unsigned* chosen) {
        std::size_t levelIndex = 0;
        int entry = -1;
        switch (e.type) {
            case Expose:
                // Count 0 marks the last Expose of a series.
                for (std::size_t i = 0; i < _levels.size(); ++i)
                    if (_levels[i].window == e.xexpose.window && e.xexpose.count == 0) draw(i);
                return false;
            case MotionNotify:
                if (entryAt(e.xmotion.x_root, e.xmotion.y_root, &levelIndex, &entry)) {
                    highlight(levelIndex, entry);
                    // Hovering opens a sub-menu only from the deepest level, after highlight has
                    // closed any stale one.
                    if (entry >= 0 && _levels.size() == levelIndex + 1) openHighlighted(false);
                }
                return false;
            case ButtonPress:
                // A press outside every menu dismisses it.
                return !entryAt(e.xbutton.x_root, e.xbutton.y_root, &levelIndex, &entry);
            // The choice is made on release, so pressing on the entry that opened a sub-menu
            // leaves the menu open.
            case ButtonRelease:
                if (entryAt(e.xbutton.x_root, e.xbutton.y_root, &levelIndex, &entry))
                    return choose(levelIndex, entry, chosen);
                return false;
            case KeyPress:
                return handleKey(e, chosen);
            default:
                return false;
        }
    }

    bool handleKey(const XEvent& e, unsigned* chosen) {
        XKeyEvent key = e.xkey;
        // Index 0 reads the unshifted symbol of the key.
        KeySym symbol = XLookupKeysym(&key, 0);
        switch (symbol) {
            case XK_Up: step(-1); return false;
            case XK_Down: step(1); return false;
            case XK_Right: openHighlighted(true); return false;
            case XK_Left:
                if (_levels.size() > 1) closeLevel();
                return false;
            case XK_Escape:
                // Escape closes one level, and on the first level ends the menu with nothing
                // chosen.
                if (_levels.size() == 1) return true;
                closeLevel();
                return false;
            case XK_Return:
            case XK_KP_Enter:
                // Enter opens a sub-menu if the entry has one; otherwise it chooses the
                // highlighted entry, or does nothing when none is highlighted.
                if (openHighlighted(true)) return false;
                return choose(_levels.size() - 1, _levels.back().highlighted, chosen);
            default:
                return false;
        }
    }

    Display* _d;
    WindowId _owner;
    XText _text;
    GC _gc = nullptr;
    Atom _levelAtom = 0;
    unsigned long _black = 0, _white = 0, _face = 0, _grey = 0, _select = 0, _line = 0;
    std::vector<Level> _levels;
};

}  // namespace

int popupEntryHeight(const PopupEntry& entry) {
    // Separators and entries have their own fixed heights.
    return entry.separator ? kPopupSeparatorHeight : kPopupEntryHeight;
}

int popupEntryTop(const std::vector<PopupEntry>& entries, std::size_t index) {
    int top = kPopupBorder;
    // Sums the heights before index, starting below the top border. For entry, separator, entry,
    // index 2 gives kPopupBorder + kPopupEntryHeight + kPopupSeparatorHeight. An index past the
    // end gives the bottom.
    for (std::size_t i = 0; i < index && i < entries.size(); ++i) top += popupEntryHeight(entries[i]);
    return top;
}

unsigned runPopupMenu(WindowId owner, int x, int y, const std::vector<PopupEntry>& entries) {
    Display* d = openDisplayConnection();
    if (!d) return 0;
    unsigned chosen = 0;
    {
        PopupSession session(d, owner);
        chosen = session.run(x, y, entries);
    }
    XCloseDisplay(d);
    return chosen;
}

}  // namespace x11
}  // namespace platform

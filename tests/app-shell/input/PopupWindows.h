#pragma once
// The popup menu's windows as a test finds them: by the level property each
// carries, and the screen point of an entry's row.
#include <vector>

#include "platform/x11/PopupMenu.h"
#include "support/XTestInput.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace input_tests {

using testing_support::ScreenPoint;

// The open popup window of a level, or 0.
inline Window popupAt(Display* d, long level) {
    Atom property = XInternAtom(d, platform::x11::kPopupLevelProperty, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], property, 0, 1, False, XA_INTEGER, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            if (items == 1 && *reinterpret_cast<long*>(data) == level) found = children[i];
            XFree(data);
        }
    }
    if (children) XFree(children);
    return found;
}

// The screen point in the middle of an entry's row of a popup window.
inline ScreenPoint entryPoint(Display* d, Window popup, const std::vector<platform::x11::PopupEntry>& entries,
                              std::size_t index) {
    XWindowAttributes a;
    XGetWindowAttributes(d, popup, &a);
    const int top = platform::x11::popupEntryTop(entries, index);
    return ScreenPoint{a.x + 1 + 40, a.y + 1 + top + platform::x11::kPopupEntryHeight / 2};
}

}  // namespace input_tests

// Finding a dialog on a test's X server: the top-level window with a given
// title, once it is mapped and viewable. Include after the test framework:
// Xlib's macros (None, Bool) clash with it.
#pragma once

#include <string>

#include <X11/Xlib.h>

namespace platform_tests {

// The viewable top-level window titled `caption` on `d`; 0 when none (yet).
inline Window findViewableWindow(Display* d, const std::string& caption) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(d, children[i], &name) && name) {
                XWindowAttributes a;
                if (caption == name && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace platform_tests

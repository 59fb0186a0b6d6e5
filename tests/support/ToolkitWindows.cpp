#include "support/ToolkitWindows.h"

#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "support/ChildProcess.h"

namespace testing_support {

namespace {

constexpr uint32_t kSelectionBlue = 0x3584E4;  // Adwaita's selected rows

std::string windowTitle(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data && type == utf8 && format == 8) {
        title.assign(reinterpret_cast<char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    if (data) XFree(data);
    return title;
}

// The first shown top-level window that `accept` takes; 0 when none. (Asked
// of the root's children only, so a window that just went makes no error.)
template <class Accept>
Window viewableTopLevel(Display* d, Accept accept) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    XGrabServer(d);  // none of them goes while they are looked at
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && accept(children[i]))
                found = children[i];
        }
    }
    XUngrabServer(d);
    XSync(d, False);
    if (children) XFree(children);
    return found;
}

Window viewableWindowTitled(Display* d, const std::string& title) {
    return viewableTopLevel(d, [&](Window w) { return windowTitle(d, w) == title; });
}

bool isViewableTopLevel(Display* d, Window window) {
    return viewableTopLevel(d, [&](Window w) { return w == window; }) != 0;
}

}  // namespace

std::vector<std::string> toolkitEnvironment(const std::string& display, const std::string& folder) {
    return {"DISPLAY=" + display,
            "GTK_THEME=Adwaita",
            "GSETTINGS_BACKEND=memory",
            "NO_AT_BRIDGE=1",
            "XDG_DATA_HOME=" + folder + "/data",
            "XDG_CONFIG_HOME=" + folder + "/config",
            "XDG_CACHE_HOME=" + folder + "/cache",
            "ALSOFT_DRIVERS=none"};
}

unsigned long waitForWindowTitled(XTestInput& input, const std::string& title, std::chrono::milliseconds timeout) {
    Window found = 0;
    waitUntil([&] { return (found = viewableWindowTitled(input.display(), title)) != 0; }, timeout);
    return found;
}

bool waitForKeyboardFocus(XTestInput& input, unsigned long window, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(input.display(), &focus, &revert);
            return focus == window;
        },
        timeout);
}

bool waitForWindowClosed(XTestInput& input, unsigned long window, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return !isViewableTopLevel(input.display(), window); }, timeout);
}

PixelBand selectedRow(XTestInput& input, unsigned long window) {
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = input.windowPixels(window, &width, &height);
    PixelBand band;
    for (int y = 0; y < height; ++y) {
        int run = 0, best = 0, bestEnd = 0;
        for (int x = 0; x < width; ++x) {
            run = pixels[static_cast<std::size_t>(y) * width + x] == kSelectionBlue ? run + 1 : 0;
            if (run > best) {
                best = run;
                bestEnd = x;
            }
        }
        const bool selected = best >= width / 3;
        if (selected && band.top < 0) {
            band.top = y;
            band.left = bestEnd - best + 1;
            band.right = bestEnd;
        }
        // The first band only; the dotted focus frame inside a selected
        // row breaks its runs for a row or two.
        if (!selected && band.top >= 0 && y - band.bottom > 3) break;
        if (selected) band.bottom = y;
    }
    if (band.empty()) return band;
    // FNV-1a over the band's pixels, less its edges, where the focus frame
    // comes and goes on one and the same row.
    uint64_t hash = 1469598103934665603ull;
    for (int y = band.top + 2; y <= band.bottom - 2; ++y)
        for (int x = band.left + 2; x <= band.right - 2; ++x) {
            hash ^= pixels[static_cast<std::size_t>(y) * width + x];
            hash *= 1099511628211ull;
        }
    band.signature = hash;
    return band;
}

PixelBand selectFirstRow(XTestInput& input, unsigned long window, const PixelBand& previous,
                         std::chrono::milliseconds timeout) {
    // The list fills in and redraws while the chooser reads a folder: a row
    // counts once it has looked the same for a moment, so that the key the
    // test presses next goes to the row the list settled on.
    constexpr auto kSettled = std::chrono::milliseconds(300);
    PixelBand row;
    std::optional<uint64_t> shown;
    std::chrono::steady_clock::time_point shownSince;
    const bool found = waitUntil(
        [&] {
            input.tap(XK_Home);
            row = selectedRow(input, window);
            if (row.empty() || (!previous.empty() && row.signature == previous.signature)) {
                shown.reset();
                return false;
            }
            const auto now = std::chrono::steady_clock::now();
            if (shown != row.signature) {
                shown = row.signature;
                shownSince = now;
            }
            return now - shownSince >= kSettled;
        },
        timeout);
    return found ? row : PixelBand();
}

void clickMessageButton(XTestInput& input, unsigned long window, int index, int count) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(input.display(), window, &a)) return;
    const ScreenPoint origin = input.windowOrigin(window);
    input.click(ScreenPoint{origin.x + a.width * (2 * index + 1) / (2 * count), origin.y + a.height - 16});
}

void doubleClick(XTestInput& input, unsigned long window, int x, int y) {
    const ScreenPoint origin = input.windowOrigin(window);
    const ScreenPoint at{origin.x + x, origin.y + y};
    input.click(at);
    input.click(at);
}

}  // namespace testing_support

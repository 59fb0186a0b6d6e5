#pragma once
// Real input for tests: pointer moves, button presses and key strokes sent
// to an X server through the XTest extension, as a person's would arrive.
//
//   XTestInput input(x.name());            // throws when XTest is missing
//   input.click(Point{40, 30});            // screen coordinates
//   input.type("héllo");                   // any UTF-8: missing key symbols
//                                          // are put on a spare key code
// Every call ends with XSync: the server has the input when it returns.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace testing_support {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

class XTestInput {
public:
    explicit XTestInput(const std::string& displayName);
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    void moveTo(ScreenPoint point);
    /// Button 1 is the left, 2 the middle, 3 the right one.
    void press(int button);
    void release(int button);
    void click(ScreenPoint point, int button = 1);
    /// Presses at `from`, moves to `to` in `steps` moves, releases there.
    void drag(ScreenPoint from, ScreenPoint to, int steps = 8);

    /// A key by its key symbol (XK_...).
    void keyDown(unsigned long keysym);
    void keyUp(unsigned long keysym);
    void tap(unsigned long keysym);
    /// Types UTF-8 text, one key stroke per character.
    void type(const std::string& utf8);

    /// The screen position of a window's top-left corner (inside its border).
    ScreenPoint windowOrigin(unsigned long window);
    /// What the screen shows of a window: 0xRRGGBB pixels, rows from the top
    /// (empty when it cannot be read).
    std::vector<uint32_t> windowPixels(unsigned long window, int* width, int* height);
    /// The screen's root window: its pixels are what the screen shows, other
    /// windows over a window included.
    unsigned long rootWindow() const;
    /// Gives the keyboard focus to a window.
    void focus(unsigned long window);
    Display* display() const { return _display; }

private:
    unsigned keycodeFor(unsigned long keysym);

    Display* _display = nullptr;
    // Key codes that had no symbol, given the symbols no key had; each keeps
    // its symbol, so that keys still waiting in a client's queue read right.
    std::map<unsigned long, unsigned> _borrowed;
};

}  // namespace testing_support

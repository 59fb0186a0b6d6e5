#pragma once
// A plain window of one colour put over the screen at a place, on top of
// every other window, and taken away again: the windows below it lose that
// part of their picture and are exposed when it goes.
//
//   CoveringWindow cover(display, ScreenPoint{200, 120}, 80, 80, 0x00FF00);
//   ...                 // the screen shows green there
//   cover.remove();     // the windows below must draw that part again
#include <cstdint>
#include <string>

#include "support/XTestInput.h"

namespace testing_support {

class CoveringWindow {
public:
    /// Maps it at once; throws when the display cannot be opened.
    CoveringWindow(const std::string& displayName, ScreenPoint topLeft, int width, int height, uint32_t rgb);
    ~CoveringWindow();
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

    /// Destroys the window (the server has done so when it returns).
    void remove();

private:
    Display* _display = nullptr;
    unsigned long _window = 0;
};

}  // namespace testing_support

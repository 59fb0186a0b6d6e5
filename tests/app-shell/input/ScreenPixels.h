#pragma once
// Finding things on the screen: where a window shows a colour, read from the
// X server's pixels (what the user sees), not from where the program meant
// to draw it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/TestImages.h"
#include "support/XTestInput.h"

namespace input_tests {

/// Whether two 0xRRGGBB colours differ by at most `slack` in every channel.
inline bool nearColour(uint32_t pixel, uint32_t colour, int slack = 40) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
        if (a - b > slack || b - a > slack) return false;
    }
    return true;
}

/// A rectangle of window pixels, edges included.
struct PixelRegion {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    int middleX() const { return (left + right) / 2; }
    int middleY() const { return (top + bottom) / 2; }
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

/// The pixels of a window image (rows from the top) with a colour.
class WindowImage {
public:
    WindowImage(std::vector<uint32_t> pixels, int width, int height)
        : _pixels(std::move(pixels)), _width(width), _height(height) {}

    int width() const { return _width; }
    int height() const { return _height; }
    /// 0xFFFFFFFF outside the image.
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= _width || y >= _height) return 0xFFFFFFFF;
        return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
    }
    /// The smallest rectangle holding every pixel near `colour` inside `within` (the whole image by default).
    PixelRegion regionOf(uint32_t colour, PixelRegion within = PixelRegion{0, 0, 1 << 30, 1 << 30}) const {
        PixelRegion region;
        for (int y = std::max(0, within.top); y <= std::min(_height - 1, within.bottom); ++y)
            for (int x = std::max(0, within.left); x <= std::min(_width - 1, within.right); ++x)
                if (nearColour(at(x, y), colour)) region.add(x, y);
        return region;
    }
    /// The share (0 to 1) of the rectangle's pixels near `colour`.
    double shareOf(uint32_t colour, const PixelRegion& in) const {
        int hits = 0, all = 0;
        for (int y = in.top; y <= in.bottom; ++y)
            for (int x = in.left; x <= in.right; ++x, ++all) hits += nearColour(at(x, y), colour);
        return all ? static_cast<double>(hits) / all : 0.0;
    }

private:
    std::vector<uint32_t> _pixels;
    int _width;
    int _height;
};

/// Writes the image as a PNG, for a person to look at; false when it cannot.
inline bool writeWindowImage(const WindowImage& image, const std::string& path) {
    std::vector<testing_support::Rgba> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t p = image.at(x, y);
            pixels.push_back({static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255});
        }
    return !testing_support::writePng(path, image.width(), image.height(), pixels).empty();
}

/// With the variable `variable` set to a folder, writes the image there
/// under `name` (a screenshot of a test for a look); nothing otherwise.
inline void keepScreenshotIfAsked(const char* variable, const WindowImage& image, const std::string& name) {
    const char* folder = std::getenv(variable);
    if (folder && *folder) writeWindowImage(image, std::string(folder) + "/" + name);
}

/// What the screen shows of `window` now.
inline WindowImage windowImage(testing_support::XTestInput& input, unsigned long window) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = input.windowPixels(window, &width, &height);
    return WindowImage(std::move(pixels), width, height);
}

}  // namespace input_tests

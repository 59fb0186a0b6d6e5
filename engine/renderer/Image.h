#pragma once
// RGBA8888 pixels in memory, rows from the top.
#include <cstdint>
#include <vector>

namespace engine {

class Image {
public:
    /// Copies `width` x `height` RGBA pixels (null: transparent black).
    bool initWithRawData(const unsigned char* pixels, int width, int height);
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const unsigned char* getData() const { return _pixels.data(); }

private:
    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
};

}  // namespace engine

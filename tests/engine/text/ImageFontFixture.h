#pragma once
// Bitmap-font pages and char maps written as PNG files by the test: blocks
// of solid colour whose placement the test knows.
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "tests/support/TempDir.h"

namespace testing_support {

struct Block {
    int x, y, width, height;
    unsigned char r, g, b;
};

/// Writes a `width` x `height` PNG, transparent except for the blocks.
inline std::string writeBlocksPng(const TempDir& dir, const std::string& name, int width, int height,
                                  const std::vector<Block>& blocks) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (const Block& b : blocks)
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x) {
                unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = b.r, p[1] = b.g, p[2] = b.b, p[3] = 255;
            }
    engine::Image image;
    image.initWithRawData(rgba.data(), width, height);
    const std::string path = dir.file(name);
    image.saveToFile(path, false);
    return path;
}

/// A bitmap font of two characters on one page: '1' a red block 8 wide and
/// '2' a green one, 16 high, advancing 10; the pair "12" kerns by -2.
inline std::string writeTwoCharFont(const TempDir& dir) {
    writeBlocksPng(dir, "digits.png", 32, 32, {{0, 0, 8, 16, 255, 0, 0}, {10, 0, 8, 16, 0, 255, 0}});
    return dir.write("digits.fnt",
                     "info face=\"Digits\" size=16\n"
                     "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1\n"
                     "page id=0 file=\"digits.png\"\n"
                     "chars count=2\n"
                     "char id=49 x=0 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0\n"
                     "char id=50 x=10 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0\n"
                     "kernings count=1\n"
                     "kerning first=49 second=50 amount=-2\n");
}

}  // namespace testing_support

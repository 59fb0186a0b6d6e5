#pragma once
// Image files for tests. Small real PNGs written with the engine's PNG
// writer, and ImageMagick's convert (another tool than the engine's codecs)
// to write images of every layout and to read back what the engine wrote.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// Writes a `width` x `height` PNG of straight RGBA pixels (rows from the
/// top) with the engine's writer; returns the path, empty on failure.
std::string writePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels);
/// The same filled with one colour.
std::string writeSolidPng(const std::string& path, int width, int height, Rgba colour);

/// Whether `got` is within `tolerance` of `want` on red, green and blue
/// (alpha aside: a window's alpha is not what anyone sees).
::testing::AssertionResult nearRgb(Rgba got, Rgba want, int tolerance = 2);

/// A small JPEG of stripes written by libjpeg: `components` 1 (grey), 3
/// (colour) or 4 (CMYK), baseline or progressive.
std::string jpegOf(int width, int height, int components, bool progressive);

/// Runs ImageMagick's convert with `args` (no shell); true when it ends with
/// status 0 within 20 seconds.
bool convertImage(const std::vector<std::string>& args);
/// The pixels of an image file as ImageMagick reads them (8-bit straight
/// RGBA, rows from the top); empty when it cannot read the file.
std::vector<Rgba> readWithImageMagick(const std::string& path, int* width, int* height);

}  // namespace testing_support

#pragma once
// Small real image files for tests, written with the engine's PNG writer
// (the decoders themselves are tested against files another tool wrote).
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Rgba {
    uint8_t r, g, b, a;
};

/// Writes a `width` x `height` PNG of straight RGBA pixels (rows from the
/// top); returns the path, empty when it could not be written.
std::string writePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels);
/// The same filled with one colour.
std::string writeSolidPng(const std::string& path, int width, int height, Rgba colour);

}  // namespace testing_support

#include "support/TestImages.h"

#include "engine/image/PngCodec.h"

namespace testing_support {

std::string writePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return std::string();
    std::vector<unsigned char> bytes;
    bytes.reserve(pixels.size() * 4);
    for (const Rgba& p : pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return engine::png::write(path, bytes.data(), width, height, 4, nullptr) ? path : std::string();
}

std::string writeSolidPng(const std::string& path, int width, int height, Rgba colour) {
    return writePng(path, width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, colour));
}

}  // namespace testing_support

#include "support/TestImages.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/image/PngCodec.h"
#include "support/ChildProcess.h"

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

bool convertImage(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"convert"};
    argv.insert(argv.end(), args.begin(), args.end());
    try {
        ChildProcess child = ChildProcess::spawn("/usr/bin/convert", argv);
        if (!child.waitExit(std::chrono::seconds(20))) return false;
        return child.exited() && child.exitCode() == 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<Rgba> readWithImageMagick(const std::string& path, int* width, int* height) {
    const std::string text = path + "." + std::to_string(::getpid()) + ".txt";
    std::vector<Rgba> pixels;
    if (!convertImage({path, "-colorspace", "sRGB", "-type", "TrueColorAlpha", "-depth", "8", text})) return pixels;
    std::ifstream in(text);
    std::string line;
    int w = 0, h = 0;
    if (std::getline(in, line)) std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d", &w, &h);
    if (w <= 0 || h <= 0) return pixels;
    pixels.assign(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0});
    while (std::getline(in, line)) {
        int x = 0, y = 0;
        unsigned value = 0;
        const size_t hash = line.find('#');
        if (std::sscanf(line.c_str(), "%d,%d:", &x, &y) != 2 || hash == std::string::npos) continue;
        if (std::sscanf(line.c_str() + hash + 1, "%8x", &value) != 1 || x >= w || y >= h) continue;
        pixels[static_cast<size_t>(y) * w + x] = Rgba{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                                                      static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    }
    std::remove(text.c_str());
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

}  // namespace testing_support

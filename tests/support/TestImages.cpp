#include "support/TestImages.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <cstdlib>

#include <jpeglib.h>

#include "engine/image/PngCodec.h"
#include "support/ChildProcess.h"

namespace testing_support {

::testing::AssertionResult nearRgb(Rgba got, Rgba want, int tolerance) {
    const int d[3] = {got.r - want.r, got.g - want.g, got.b - want.b};
    for (int v : d) {
        if (std::abs(v) > tolerance) {
            return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                                 << ") want (" << int(want.r) << "," << int(want.g) << ","
                                                 << int(want.b) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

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

std::string jpegOf(int width, int height, int components, bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>((i * 13 + info.next_scanline * 7) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace testing_support

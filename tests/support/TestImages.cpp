/*
 * Builds and checks image files for tests. writePng flattens Rgba pixels into interleaved bytes
 * for the engine's PNG writer, jpegOf compresses a stripe pattern into memory with libjpeg, and
 * nearRgb compares colours channel by channel. readWithImageMagick runs convert through
 * convertImage to turn any image into a PAM file, then parses that file's header and bytes back
 * into pixels.
 */
#include "support/TestImages.h"

#include <algorithm>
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
    // Channels promote to int, so got below want gives a negative difference rather than wrapping;
    // e.g. got.r 10 against want.r 13 is -3, and abs 3 fails the default tolerance of 2.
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
    // The pixel count must match the size exactly, e.g. 3x2 needs 6 pixels; an empty string is the
    // failure signal.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return std::string();
    std::vector<unsigned char> bytes;
    bytes.reserve(pixels.size() * 4);
    // Pixels go out row after row as r, g, b, a bytes, matching the 4 channels passed to the
    // writer.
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
        // A false wait means convert was still running after 20 seconds; only a normal exit with
        // status 0 counts as success.
        if (!child.waitExit(std::chrono::seconds(20))) return false;
        return child.exited() && child.exitCode() == 0;
    } catch (const std::exception&) {
        // An exception from spawning or waiting also becomes false.
        return false;
    }
}

std::vector<Rgba> readWithImageMagick(const std::string& path, int* width, int* height) {
    // ImageMagick writes the pixels as a PAM file: a text header (the size,
    // four 8-bit channels), then the rows from the top as bytes. (Its pixel
    // enumeration as text takes seconds for a window's picture.)
    const std::string file = path + "." + std::to_string(::getpid()) + ".pam";
    // The process id in the temporary name keeps test processes running at once from sharing one
    // file.
    std::vector<Rgba> pixels;
    // The options ask for 8-bit RGBA, the only layout the header checks below accept, as DEPTH 4
    // and MAXVAL 255.
    if (!convertImage({path, "-colorspace", "sRGB", "-type", "TrueColorAlpha", "-depth", "8", "PAM:" + file}))
        return pixels;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    int w = 0, h = 0, depth = 0, maxval = 0;
    // Each header line is tried against every key, and sscanf leaves a variable untouched when the
    // line does not match; reading stops at ENDHDR, leaving the stream at the first pixel byte.
    while (std::getline(in, line) && line != "ENDHDR") {
        std::sscanf(line.c_str(), "WIDTH %d", &w);
        std::sscanf(line.c_str(), "HEIGHT %d", &h);
        std::sscanf(line.c_str(), "DEPTH %d", &depth);
        std::sscanf(line.c_str(), "MAXVAL %d", &maxval);
    }
    // std::max keeps a negative header value from turning into a huge size; 640x480 gives
    // 1,228,800 bytes.
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    // A missing ENDHDR or a file shorter than the header promises leaves read false.
    const bool read = line == "ENDHDR" && w > 0 && h > 0 && depth == 4 && maxval == 255 &&
                      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The temporary file is removed whether or not reading worked.
    std::remove(file.c_str());
    if (!read) return pixels;
    pixels.reserve(bytes.size() / 4);
    for (size_t i = 0; i < bytes.size(); i += 4) pixels.push_back(Rgba{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    // Width and height are written only on success; on failure the caller's values stay as they
    // were.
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
    // libjpeg allocates and grows the buffer with malloc; the caller owns it and frees it after
    // copying.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // One component means grey, four mean CMYK, any other count RGB.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults derives the JPEG colour space from in_color_space, so it must come after
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        // Each byte is (i * 13 + row * 7) mod 256, so the stripes shift across and down; byte 2 of
        // row 1 is 33.
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>((i * 13 + info.next_scanline * 7) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the buffer is freed.
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace testing_support

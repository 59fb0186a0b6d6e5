// PNG and JPEG decoding and writing, checked against ImageMagick: it writes
// the images the engine decodes, and reads back the files the engine writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/renderer/TextureCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

using testing_support::Rgba;

// The straight RGBA of pixel i of a decoded image, whatever its layout.
Rgba straightPixel(const engine::Image& image, size_t i) {
    // The pixel starts at i times the bytes per pixel, so pixel 5 of an RGB888 image (24 bits, 3
    // bytes) starts at byte 15; rows are read as packed, with nothing between them.
    const unsigned char* p = image.getData() + i * (image.getBitPerPixel() / 8);
    Rgba c{0, 0, 0, 255};
    switch (image.getRenderFormat()) {
        // An I8 byte is grey, so it is copied into red, green and blue with full alpha; AI88
        // follows the grey byte with an alpha byte.
        case engine::PixelFormat::I8: c = {p[0], p[0], p[0], 255}; break;
        case engine::PixelFormat::AI88: c = {p[0], p[0], p[0], p[1]}; break;
        case engine::PixelFormat::RGB888: c = {p[0], p[1], p[2], 255}; break;
        // Any other layout is read as four bytes in RGBA order; of the cases below, only RGBA8888
        // reaches this branch.
        default: c = {p[0], p[1], p[2], p[3]}; break;
    }
    return c;
}

// Premultiplied by alpha, as the engine keeps decoded pixels with alpha.
Rgba premultiplied(Rgba c) {
    // Multiplies by alpha and rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto mul = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

::testing::AssertionResult samePixels(const engine::Image& image, const std::vector<Rgba>& expected, int tolerance) {
    // The size is checked first, in size_t, and a mismatch reports the decoded size.
    if (static_cast<size_t>(image.getWidth()) * image.getHeight() != expected.size())
        return ::testing::AssertionFailure() << "size " << image.getWidth() << "x" << image.getHeight();
    for (size_t i = 0; i < expected.size(); ++i) {
        // ImageMagick gives straight colours, so they are premultiplied only when the decoded data
        // is, and both sides are compared in the same form.
        Rgba want = image.hasPremultipliedAlpha() ? premultiplied(expected[i]) : expected[i];
        Rgba got = straightPixel(image, i);
        const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
        for (int k = 0; k < 4; ++k) {
            // The first channel beyond the tolerance ends the check and reports both pixels; a
            // tolerance of 0 demands exact bytes.
            if (std::abs(d[k]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "pixel " << i << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                       << int(got.a) << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
                       << int(want.a);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class ImageCodecTest : public ::testing::Test {
protected:
    // Writes `name` with convert (source arguments, then the output prefix).
    std::string make(const std::string& name, const std::vector<std::string>& source, const std::string& output) {
        // The output prefix is joined straight to the path, as in "PNG8:" followed by the file's
        // path, so the prefix chooses convert's format and not the extension; a failed convert is
        // only recorded, and the path is still returned.
        std::vector<std::string> args = source;
        args.push_back(output + dir.file(name));
        EXPECT_TRUE(testing_support::convertImage(args)) << name;
        return dir.file(name);
    }
    testing_support::TempDir dir;
};

struct DecodeCase {
    const char* name;
    std::vector<std::string> source;  // convert arguments before the output
    const char* output;               // output format prefix ("PNG8:")
    engine::PixelFormat format;       // the layout the engine decodes to
    // The largest difference allowed in any channel: 0 for lossless 8-bit layouts, 1 where 16 bits
    // are cut to 8 or alpha is premultiplied, 2 for JPEG.
    int tolerance;
};

TEST_F(ImageCodecTest, EveryPngLayoutAndJpegDecodeAsImageMagickReadsThem) {
    // This gradient runs from opaque to quarter alpha, so the alpha layouts hold a range of
    // transparency; the other two sources are opaque.
    const std::vector<std::string> colours = {"-size", "16x6", "gradient:rgba(255,40,0,1)-rgba(0,90,255,0.25)"};
    const std::vector<std::string> opaque = {"-size", "16x6", "gradient:orange-navy"};
    const std::vector<std::string> grey = {"-size", "16x6", "gradient:white-black", "-colorspace", "Gray"};
    // Layouts with 16 bits per channel are expected to decode to the 8-bit formats, and palette
    // files to RGB888 or RGBA8888, depending on whether the source has alpha.
    const DecodeCase cases[] = {
        {"rgba8.png", colours, "PNG32:", engine::PixelFormat::RGBA8888, 1},
        {"rgba16.png", colours, "PNG64:", engine::PixelFormat::RGBA8888, 1},
        {"rgb8.png", opaque, "PNG24:", engine::PixelFormat::RGB888, 0},
        {"rgb16.png", opaque, "PNG48:", engine::PixelFormat::RGB888, 1},
        {"palette.png", opaque, "PNG8:", engine::PixelFormat::RGB888, 0},
        {"palette-alpha.png", colours, "PNG8:", engine::PixelFormat::RGBA8888, 1},
        {"grey8.png", {grey[0], grey[1], grey[2], grey[3], grey[4], "-define", "png:color-type=0", "-define", "png:bit-depth=8"}, "PNG:", engine::PixelFormat::I8, 0},
        {"grey16.png", {grey[0], grey[1], grey[2], grey[3], grey[4], "-define", "png:color-type=0", "-define", "png:bit-depth=16"}, "PNG:", engine::PixelFormat::I8, 1},
        {"grey1.png", {"-size", "16x6", "pattern:checkerboard", "-monochrome", "-define", "png:color-type=0", "-define", "png:bit-depth=1"}, "PNG:", engine::PixelFormat::I8, 0},
        {"grey-alpha.png", {"-size", "16x6", "gradient:rgba(255,255,255,1)-rgba(0,0,0,0.3)", "-colorspace", "Gray", "-define", "png:color-type=4"}, "PNG:", engine::PixelFormat::AI88, 1},
        {"interlaced.png", {colours[0], colours[1], colours[2], "-interlace", "PNG"}, "PNG32:", engine::PixelFormat::RGBA8888, 1},
        {"colour.jpg", {opaque[0], opaque[1], opaque[2], "-quality", "95"}, "JPG:", engine::PixelFormat::RGB888, 2},
        {"grey.jpg", {grey[0], grey[1], grey[2], grey[3], grey[4], "-quality", "95"}, "JPG:", engine::PixelFormat::I8, 2},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make(c.name, c.source, c.output);
        int w = 0, h = 0;
        // ImageMagick's reading of the same file gives the reference pixels, and its size must be
        // 16 x 6 before any comparison.
        std::vector<Rgba> expected = testing_support::readWithImageMagick(path, &w, &h);
        ASSERT_EQ(w, 16);
        ASSERT_EQ(h, 6);

        auto* fromFile = new engine::Image();
        ASSERT_TRUE(fromFile->initWithImageFile(path));
        EXPECT_EQ(fromFile->getRenderFormat(), c.format);
        // The decoder is expected to premultiply exactly when the image has alpha.
        EXPECT_EQ(fromFile->hasPremultipliedAlpha(), fromFile->hasAlpha());
        EXPECT_TRUE(samePixels(*fromFile, expected, c.tolerance));

        // The same bytes from memory decode the same.
        const std::string bytes = testing_support::readFile(path);
        auto* fromMemory = new engine::Image();
        ASSERT_TRUE(fromMemory->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<ssize_t>(bytes.size())));
        // The type detected from memory must match the name's extension.
        EXPECT_EQ(fromMemory->getFileType(), std::string(c.name).find(".jpg") != std::string::npos
                                                 ? engine::Image::Format::JPG
                                                 : engine::Image::Format::PNG);
        EXPECT_TRUE(samePixels(*fromMemory, expected, c.tolerance));
        // Each image made with new here is given up with release(), not delete.
        fromFile->release();
        fromMemory->release();
    }
}

TEST_F(ImageCodecTest, MissingDamagedAndTruncatedImagesGiveNoImageAndALineNamingTheFile) {
    const std::string good = make("good.png", {"-size", "32x32", "gradient:red-blue"}, "PNG24:");
    const std::string jpeg = make("good.jpg", {"-size", "32x32", "gradient:red-blue"}, "JPG:");
    const std::string png = testing_support::readFile(good);
    const std::string jpg = testing_support::readFile(jpeg);
    // XOR with 0x5A changes each of the eight middle bytes, because the mask is not zero.
    std::string damaged = png;
    // Bytes inside the image data: its checksum no longer matches.
    for (size_t i = png.size() / 2; i < png.size() / 2 + 8; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    struct Bad {
        std::string file;
        std::string bytes;  // empty: not written (missing)
    };
    // Half a PNG, changed bytes, the first 40 bytes, half a JPEG and plain text each must fail.
    const Bad cases[] = {
        {dir.file("missing.png"), ""},
        {dir.file("truncated.png"), png.substr(0, png.size() / 2)},
        {dir.file("damaged.png"), damaged},
        {dir.file("header-only.png"), png.substr(0, 40)},
        {dir.file("truncated.jpg"), jpg.substr(0, jpg.size() / 2)},
        {dir.file("text.png"), "this is not a picture"},
    };
    // Lets the texture cache build textures without a window.
    engine::RecordingRenderBackend backend;  // textures without a window
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.file);
        // Writes the name relative to the folder by dropping its path and separator; the missing
        // case is never written, so that file does not exist.
        if (!c.bytes.empty()) dir.write(c.file.substr(dir.path().size() + 1), c.bytes);
        // A new capture for each case, so contains() sees only this file's lines.
        testing_support::LogCapture log;
        auto* image = new engine::Image();
        EXPECT_FALSE(image->initWithImageFile(c.file));
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_TRUE(log.contains(c.file)) << (log.lines().empty() ? "" : log.lines().back());
        image->release();
        // No texture either, and the cache keeps nothing for the file.
        EXPECT_EQ(engine::TextureCache::getInstance()->addImage(c.file), nullptr);
        EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(c.file), nullptr);
    }
    // The good files still decode.
    EXPECT_NE(engine::TextureCache::getInstance()->addImage(good), nullptr);
    // Drops the cache so the good texture does not outlive the test.
    engine::TextureCache::destroyInstance();
}

TEST_F(ImageCodecTest, SavedPngAndJpegReadBackInImageMagick) {
    // Eight pixels, 4 x 2, with alpha at 255, 128, 64 and 0, so saving must undo
    // premultiplication.
    const std::vector<Rgba> pixels = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}, {255, 255, 255, 0},
                                      {10, 20, 30, 255}, {200, 100, 50, 200}, {0, 0, 0, 255}, {90, 90, 90, 255}};
    const std::string source = testing_support::writePng(dir.file("source.png"), 4, 2, pixels);
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithImageFile(source));
    ASSERT_TRUE(image->hasPremultipliedAlpha());

    // With alpha: the straight colours come back (premultiplying loses a
    // little precision at low alpha); fully transparent pixels keep no colour.
    ASSERT_TRUE(image->saveToFile(dir.file("alpha.png"), false));
    int w = 0, h = 0;
    std::vector<Rgba> read = testing_support::readWithImageMagick(dir.file("alpha.png"), &w, &h);
    ASSERT_EQ(read.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].a, pixels[i].a);
        // A pixel with alpha 0 premultiplies to zero in every channel, so no colour survives to
        // compare.
        if (pixels[i].a == 0) continue;
        // At alpha 64, one premultiplied step spans about 255 / 64, about 4 straight steps, so
        // rounding can lose up to 3; at 128 and above, a step spans at most 2.
        const int tolerance = pixels[i].a >= 128 ? 1 : 3;
        EXPECT_NEAR(read[i].r, pixels[i].r, tolerance);
        EXPECT_NEAR(read[i].g, pixels[i].g, tolerance);
        EXPECT_NEAR(read[i].b, pixels[i].b, tolerance);
    }

    // Without alpha (the default), and as JPEG: opaque.
    ASSERT_TRUE(image->saveToFile(dir.file("opaque.png")));
    read = testing_support::readWithImageMagick(dir.file("opaque.png"), &w, &h);
    ASSERT_EQ(read.size(), pixels.size());
    EXPECT_EQ(read[0], (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(read[1].a, 255);
    // JPEG is lossy, so only its size is checked.
    ASSERT_TRUE(image->saveToFile(dir.file("photo.jpg")));
    read = testing_support::readWithImageMagick(dir.file("photo.jpg"), &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);

    // A relative name goes below the writable path; another extension is refused.
    testing_support::LogCapture log;
    // A .gif name is refused, and the log line must name the file.
    EXPECT_FALSE(image->saveToFile(dir.file("picture.gif")));
    EXPECT_TRUE(log.contains("picture.gif"));
    image->release();
}

}  // namespace

// Pixels converted between the texture formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image/PixelConversion.h"

namespace {

// The first two bytes as one 16-bit word in host byte order, so packed formats compare as whole
// values.
uint16_t word(const std::vector<unsigned char>& bytes) {
    uint16_t v = 0;
    std::memcpy(&v, bytes.data(), 2);
    return v;
}

TEST(PixelConversionTest, EveryTargetFormatKeepsWhatItCanHold) {
    const unsigned char orange[4] = {255, 128, 0, 200};
    std::vector<unsigned char> out;
    using F = engine::PixelFormat;
    ASSERT_TRUE(engine::convertPixels(orange, 1, F::RGBA8888, F::RGB888, &out));
    EXPECT_EQ(out, (std::vector<unsigned char>{255, 128, 0}));
    ASSERT_TRUE(engine::convertPixels(orange, 1, F::RGBA8888, F::RGB565, &out));
    // Each channel keeps its top bits: 255 >> 3 = 31, 128 >> 2 = 32, 0 stays 0.
    EXPECT_EQ(word(out), (31u << 11) | (32u << 5) | 0u);
    ASSERT_TRUE(engine::convertPixels(orange, 1, F::RGBA8888, F::RGBA4444, &out));
    // Top four bits: 15, 8, 0 and 200 >> 4 = 12 for alpha.
    EXPECT_EQ(word(out), (15u << 12) | (8u << 8) | (0u << 4) | 12u);
    ASSERT_TRUE(engine::convertPixels(orange, 1, F::RGBA8888, F::RGB5A1, &out));
    // 128 >> 3 = 16 for green; alpha 200 becomes the single bit 1.
    EXPECT_EQ(word(out), (31u << 11) | (16u << 6) | (0u << 1) | 1u);
    ASSERT_TRUE(engine::convertPixels(orange, 1, F::RGBA8888, F::A8, &out));
    EXPECT_EQ(out, (std::vector<unsigned char>{200}));
    ASSERT_TRUE(engine::convertPixels(orange, 1, F::RGBA8888, F::I8, &out));
    // 0.299 * 255 + 0.587 * 128 = 151.38, kept as 151.
    EXPECT_EQ(out, (std::vector<unsigned char>{151}));  // 0.299 R + 0.587 G + 0.114 B
    ASSERT_TRUE(engine::convertPixels(orange, 1, F::RGBA8888, F::AI88, &out));
    EXPECT_EQ(out, (std::vector<unsigned char>{151, 200}));

    // Grey sources spread to colour; a source format nothing decodes to is refused.
    const unsigned char grey[2] = {90, 30};
    // AI88 bytes are intensity 90 and alpha 30.
    ASSERT_TRUE(engine::convertPixels(grey, 1, F::AI88, F::RGBA8888, &out));
    EXPECT_EQ(out, (std::vector<unsigned char>{90, 90, 90, 30}));
    EXPECT_FALSE(engine::convertPixels(orange, 1, F::RGB565, F::RGBA8888, &out));
    EXPECT_FALSE(engine::convertPixels(orange, 1, F::RGBA8888, F::AUTO, &out));
}

}  // namespace

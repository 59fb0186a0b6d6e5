#pragma once
// The pixel layouts that images hold and textures upload.
namespace engine {

// The numbers are the ones scripts pass and get back (a game tree's
// constants name them): 2 is RGBA8888, 3 RGB888 and so on.
enum class PixelFormat {
    /// Let the texture choose: the image's own layout, or for images with
    /// alpha the default alpha format of Texture2D.
    AUTO = 0,
    /// 32 bits: blue, green, red, alpha bytes.
    BGRA8888 = 1,
    /// 32 bits: red, green, blue, alpha bytes.
    RGBA8888 = 2,
    /// 24 bits: red, green, blue bytes.
    RGB888 = 3,
    /// 16 bits: 5 red, 6 green, 5 blue.
    RGB565 = 4,
    /// 8 bits of alpha only.
    A8 = 5,
    /// 8 bits of intensity (grey).
    I8 = 6,
    /// 16 bits: intensity byte, alpha byte.
    AI88 = 7,
    /// 16 bits: 4 bits per channel.
    RGBA4444 = 8,
    /// 16 bits: 5 bits per colour, 1 alpha bit.
    RGB5A1 = 9,
    NONE = -1,
    DEFAULT = AUTO,
};

/// Bits one pixel takes in `format` (0 for AUTO and NONE).
int bitsPerPixelOf(PixelFormat format);
/// A short name ("RGBA8888"), for log lines.
const char* pixelFormatName(PixelFormat format);

}  // namespace engine

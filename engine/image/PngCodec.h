#pragma once
// PNG through libpng: every colour type and bit depth (palette, grey, grey
// with alpha, RGB, RGBA; 1 to 16 bits; interlaced or not) decodes to 8-bit
// I8, AI88, RGB888 or RGBA8888; writing takes 8-bit RGB or RGBA rows.
#include <cstddef>
#include <string>

#include "engine/image/DecodedPixels.h"

namespace engine {
namespace png {

/// True when `data` starts with the PNG signature.
bool isPng(const unsigned char* data, size_t size);
/// False with `error` set when the data is damaged or truncated. With
/// `premultiply`, colours with alpha come out multiplied by their alpha
/// (done row by row while the row is fresh in the cache).
bool decode(const unsigned char* data, size_t size, DecodedPixels* out, std::string* error, bool premultiply = false);
/// Writes `channels` (3 or 4) 8-bit channels per pixel, rows from the top.
bool write(const std::string& path, const unsigned char* pixels, int width, int height, int channels,
           std::string* error);

}  // namespace png
}  // namespace engine

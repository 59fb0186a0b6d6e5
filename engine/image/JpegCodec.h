#pragma once
// JPEG through libjpeg: greyscale decodes to I8, colour (YCbCr, RGB, CMYK,
// YCCK) to RGB888; writing takes 8-bit RGB rows.
#include <cstddef>
#include <string>

#include "engine/image/DecodedPixels.h"

namespace engine {
namespace jpeg {

/// True when `data` starts with a JPEG start-of-image marker.
bool isJpeg(const unsigned char* data, size_t size);
/// False with `error` set when the data is damaged or truncated.
bool decode(const unsigned char* data, size_t size, DecodedPixels* out, std::string* error);
/// Writes RGB888 rows from the top at `quality` (1 to 100).
bool write(const std::string& path, const unsigned char* rgb, int width, int height, int quality, std::string* error);

}  // namespace jpeg
}  // namespace engine

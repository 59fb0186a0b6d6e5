#pragma once
// Multiplies colours by their alpha, in place: `count` pixels of `channels`
// (2: intensity and alpha, 4: red, green, blue and alpha) 8-bit channels.
#include <cstddef>

namespace engine {

void premultiplyAlpha(unsigned char* pixels, size_t count, int channels);

}  // namespace engine

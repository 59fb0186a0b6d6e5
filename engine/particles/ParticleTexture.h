#pragma once
// The texture a particle property list names: "textureFileName" (beside the
// list, or on the search paths), else the image embedded in
// "textureImageData" (base64 of a gzip or zlib stream of a PNG or JPEG).
#include <string>

#include "engine/base/Value.h"

namespace engine {

class Texture2D;

/// Null (logged, with `listPath` when the list came from a file) when the
/// list names no texture that can be read.
Texture2D* loadParticleTexture(const ValueMap& dictionary, const std::string& dirname, const std::string& listPath);

}  // namespace engine

namespace engine {

/// The soft round glow the built-in systems draw with (white, its alpha
/// falling off from the middle), made once and kept by the texture cache.
Texture2D* defaultParticleTexture();

}  // namespace engine

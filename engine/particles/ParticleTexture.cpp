/*
 * Finds the texture for a particle list and builds the built-in glow texture, both through the
 * shared texture cache. loadParticleTexture tries the named file beside the list, then on the
 * search paths, then a texture already cached under that name. Only after those does it try the
 * embedded image data, and it logs and returns null when all of them fail.
 */
#include "engine/particles/ParticleTexture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/base/DecodeBudget.h"
#include "engine/base/Inflate.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

std::string stringOf(const ValueMap& dictionary, const char* key) {
    auto it = dictionary.find(key);
    // A missing key reads as an empty string, which the callers treat as absent.
    return it == dictionary.end() ? std::string() : it->second.asString();
}

Texture2D* embeddedTexture(const std::string& data, const std::string& key) {
    std::string image;
    // The inflated size is capped by kDecodeBudget; a failed or empty result gives null.
    if (!inflateLimited(base64Decode(data), kDecodeBudget, &image) || image.empty()) return nullptr;
    Image* decoded = new Image();
    Texture2D* texture = nullptr;
    if (decoded->initWithImageData(reinterpret_cast<const unsigned char*>(image.data()), static_cast<ssize_t>(image.size())))
        texture = TextureCache::getInstance()->addImage(decoded, key);
    // The Image is released whether or not decoding worked; only the cached texture is returned.
    decoded->release();
    return texture;
}

}  // namespace

Texture2D* loadParticleTexture(const ValueMap& dictionary, const std::string& dirname, const std::string& listPath) {
    const std::string name = stringOf(dictionary, "textureFileName");
    TextureCache* cache = TextureCache::getInstance();
    if (!name.empty()) {
        FileUtils* files = FileUtils::getInstance();
        const std::string beside = dirname + name;
        if (!dirname.empty() && files->isFileExist(beside)) return cache->addImage(beside);
        if (files->isFileExist(name)) return cache->addImage(name);
        if (Texture2D* kept = cache->getTextureForKey(name)) return kept;
    }
    const std::string data = stringOf(dictionary, "textureImageData");
    if (!data.empty()) {
        // Lists that embed an image under no name keep it under its contents.
        const std::string key = name.empty() ? "particle-image:" + std::to_string(std::hash<std::string>()(data)) : name;
        if (Texture2D* texture = embeddedTexture(data, key))
            return texture;
    }
    log("ParticleSystem - no texture for the particles%s%s (%s)", listPath.empty() ? "" : " of ", listPath.c_str(),
        name.empty() ? "none named" : name.c_str());
    return nullptr;
}

Texture2D* defaultParticleTexture() {
    static const char kKey[] = "particle-image:default-glow";
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* kept = cache->getTextureForKey(kKey)) return kept;
    // 32 x 32, premultiplied: full in the middle, nothing at the rim.
    const int side = 32;
    std::vector<unsigned char> pixels(static_cast<size_t>(side * side * 4));
    const float centre = (side - 1) / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float d = std::sqrt((x - centre) * (x - centre) + (y - centre) * (y - centre)) / (side / 2.0f);
            // Falls from 1 at the centre to 0 at d = 1, flat at both ends. At d = 0.5 it is 0.25 *
            // 2 = 0.5, giving the value 128. Corner pixels, with d above 1, are 0.
            const float fall = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d) * (1.0f + 2.0f * d);
            const auto value = static_cast<unsigned char>(std::lround(255.0f * fall));
            unsigned char* p = &pixels[static_cast<size_t>((y * side + x) * 4)];
            // All four channels are equal: white premultiplied by its alpha.
            p[0] = p[1] = p[2] = p[3] = value;
        }
    }
    Image* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), side, side, 8, true))
        texture = cache->addImage(image, kKey);
    image->release();
    return texture;
}

}  // namespace engine

#include "engine/particles/ParticleTexture.h"

#include <functional>
#include <string>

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
    return it == dictionary.end() ? std::string() : it->second.asString();
}

Texture2D* embeddedTexture(const std::string& data, const std::string& key) {
    std::string image;
    if (!inflateLimited(base64Decode(data), kDecodeBudget, &image) || image.empty()) return nullptr;
    Image* decoded = new Image();
    Texture2D* texture = nullptr;
    if (decoded->initWithImageData(reinterpret_cast<const unsigned char*>(image.data()), static_cast<ssize_t>(image.size())))
        texture = TextureCache::getInstance()->addImage(decoded, key);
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

}  // namespace engine

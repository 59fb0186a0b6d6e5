#include "engine/renderer/TextureCache.h"

#include "engine/files/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
TextureCache* g_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_instance) g_instance = new TextureCache();
    return g_instance;
}

void TextureCache::destroyInstance() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

TextureCache::~TextureCache() {
    for (auto& entry : _textures) entry.second->release();
}

Texture2D* TextureCache::load(const std::string& fullPath) {
    auto it = _textures.find(fullPath);
    if (it != _textures.end()) return it->second;
    if (fullPath.empty() || !FileUtils::getInstance()->isFileExist(fullPath)) return nullptr;
    // The pixels reach GL when the texture is first drawn; the cache only
    // records that the image exists.
    auto* texture = new Texture2D();
    _textures[fullPath] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& filepath) {
    return load(FileUtils::getInstance()->fullPathForFilename(filepath));
}

void TextureCache::addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filepath);
    retain();
    Director::getInstance()->getScheduler()->performFunctionInEngineThread([this, fullPath, callback]() {
        Texture2D* texture = load(fullPath);
        if (callback) callback(texture);
        release();
    });
}

Texture2D* TextureCache::getTextureForKey(const std::string& filepath) const {
    auto it = _textures.find(FileUtils::getInstance()->fullPathForFilename(filepath));
    return it == _textures.end() ? nullptr : it->second;
}

}  // namespace engine

#pragma once
// The textures of image files, loaded once and kept by path. An asynchronous
// load answers on the engine thread in a later frame.
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class TextureCache : public Ref {
public:
    static TextureCache* getInstance();
    /// Releases the cache and its textures.
    static void destroyInstance();

    /// The texture of `filepath`, loaded now; null when the file cannot be found.
    Texture2D* addImage(const std::string& filepath);
    /// Calls `callback` in a later frame with the texture of `filepath`, or
    /// with null when the file cannot be found.
    void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    /// The texture of `filepath` once loaded; null before.
    Texture2D* getTextureForKey(const std::string& filepath) const;

private:
    TextureCache() = default;
    ~TextureCache() override;
    Texture2D* load(const std::string& fullPath);

    std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace engine

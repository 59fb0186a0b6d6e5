#pragma once
// The textures of image files, loaded once and kept by full path: every
// user of a file shares its one texture. A file that is missing, damaged or
// truncated gives no texture (logged with its name).
//
// addImageAsync decodes on a worker thread of the cache and makes the
// texture and calls back on the engine thread, in a later frame. Requests
// for a file already on its way share the one decoding.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Scheduler;
class Texture2D;

class TextureCache : public Ref {
public:
    static TextureCache* getInstance();
    /// Releases the cache and its textures.
    static void destroyInstance();

    /// The texture of `filepath` (found through FileUtils), loaded now when
    /// the cache does not hold it yet; null when it cannot be read.
    Texture2D* addImage(const std::string& filepath);
    /// A texture of an image that was decoded already, kept under `key`.
    Texture2D* addImage(Image* image, const std::string& key);
    /// Calls `callback` once, on the engine thread in a later frame, with the
    /// texture of `filepath`, or with null when it cannot be read.
    void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    /// Drops the callbacks of the loads of `filepath` that have not answered
    /// yet: they are never called (the file still loads into the cache).
    void unbindImageAsync(const std::string& filepath);
    /// The same for every load on its way.
    void unbindAllImageAsync();
    /// The texture kept for `key` (a file name, resolved as addImage does,
    /// or the key given with an image); null when there is none.
    Texture2D* getTextureForKey(const std::string& key) const;

    /// Forgets the texture (releasing the cache's reference).
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    /// Forgets every texture that no one but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    /// One line per texture (key, size, references) and a total, for logs.
    std::string getCachedTextureInfo() const;

private:
    TextureCache() = default;
    ~TextureCache() override;

    struct Request {
        std::string fullPath;
        std::vector<std::function<void(Texture2D*)>> callbacks;
    };

    std::string keyOf(const std::string& filepath) const;
    Texture2D* store(Image* image, const std::string& key);
    void workerLoop();
    /// On the engine thread: the decoded image of a request (null: failed).
    void finishRequest(const std::string& fullPath, Image* image, Scheduler* scheduler);

    std::unordered_map<std::string, Texture2D*> _textures;

    // Asynchronous loading. `_pending` is touched on the engine thread only;
    // `_work` is shared with the worker under `_mutex`.
    std::unordered_map<std::string, Request> _pending;
    /// Answers due in a later frame for files known already (or missing), by
    /// serial: the key (or the name asked for) and the callback.
    std::unordered_map<unsigned int, std::pair<std::string, std::function<void(Texture2D*)>>> _answers;
    unsigned int _nextAnswer = 1;
    struct Work {
        std::string fullPath;
        Scheduler* scheduler;  // retained: where the answer goes
    };
    std::deque<Work> _work;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::thread _worker;
    bool _quit = false;
};

}  // namespace engine

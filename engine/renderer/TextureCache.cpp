/*
 * Keeps one Texture2D per resolved file path in `_textures`, where each entry holds one reference;
 * store makes and inserts them. addImage decodes on the caller's thread. addImageAsync either
 * queues a later answer in `_answers`, for a file that is cached or missing, or adds a request to
 * `_pending` and `Work` to a worker thread started on first use. The worker decodes the file and
 * posts finishRequest back through the scheduler. Only `_work` and `_quit` are shared with the
 * worker, under `_mutex`; the cache retains itself for each answer or request still out.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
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
    // Answers or requests still out keep the released cache alive, but getInstance then makes a
    // new one.
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the lock so the worker's wait predicate sees it; the worker then leaves even
        // with work still queued.
        _quit = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
    removeAllTextures();
    if (g_instance == this) g_instance = nullptr;
}

std::string TextureCache::keyOf(const std::string& filepath) const {
    // Callers treat an empty key as a missing file.
    if (filepath.empty()) return std::string();
    FileUtils* files = FileUtils::getInstance();
    if (files->isAbsolutePath(filepath)) return filepath;
    const bool notify = files->isPopupNotify();
    // The notify setting is put back after the lookup.
    files->setPopupNotify(false);  // a miss is logged once, by the caller
    std::string full = files->fullPathForFilename(filepath);
    files->setPopupNotify(notify);
    return full;
}

Texture2D* TextureCache::store(Image* image, const std::string& key) {
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        log("TextureCache: no texture for \"%s\"", key.c_str());
        // Drops the one reference from new, which destroys the texture that failed.
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    // The reference from new becomes the cache's.
    _textures[key] = texture;  // the cache keeps the one reference
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& filepath) {
    const std::string key = keyOf(filepath);
    if (key.empty()) {
        log("TextureCache: cannot find the image file \"%s\"", filepath.c_str());
        return nullptr;
    }
    auto it = _textures.find(key);
    // Not retained for the caller, who must retain it to keep it past a removal.
    if (it != _textures.end()) return it->second;
    Image* image = new Image();
    Texture2D* texture = image->initWithImageFile(key) ? store(image, key) : nullptr;
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    // The key is used as given and is not resolved through keyOf.
    if (!image || key.empty()) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    return store(image, key);
}

void TextureCache::addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::string key = keyOf(filepath);
    auto cached = key.empty() ? _textures.end() : _textures.find(key);
    if (key.empty() || cached != _textures.end()) {
        // Known already (or not there at all): answer in a later frame too.
        Texture2D* texture = key.empty() ? nullptr : cached->second;
        if (key.empty()) log("TextureCache: cannot find the image file \"%s\"", filepath.c_str());
        if (texture) texture->retain();
        // The texture and the cache stay alive until the queued function runs; the serial lets
        // unbindImageAsync cancel this answer by erasing its entry.
        retain();
        const unsigned int serial = _nextAnswer++;
        // A missing file is kept under the name asked for, so unbindImageAsync matches both.
        _answers.emplace(serial, std::make_pair(key.empty() ? filepath : key, callback));
        scheduler->performFunctionInEngineThread([this, serial, texture]() {
            // The texture may have left the cache since; it is still valid.
            auto answer = _answers.find(serial);
            if (answer != _answers.end()) {
                // Taken out and erased before the call, so a callback that calls into the cache no
                // longer finds its own entry.
                const std::function<void(Texture2D*)> call = std::move(answer->second.second);
                _answers.erase(answer);
                if (call) call(texture);
            }
            if (texture) texture->release();
            release();
        });
        return;
    }
    auto pending = _pending.find(key);
    if (pending != _pending.end()) {
        // The file is already being decoded, so only the callback is added.
        pending->second.callbacks.push_back(callback);
        return;
    }
    Request& request = _pending[key];
    request.fullPath = key;
    request.callbacks.push_back(callback);
    retain();  // until the request is finished on the engine thread
    // The worker posts its result through this scheduler; finishRequest releases it.
    scheduler->retain();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _work.push_back({key, scheduler});
        // The worker starts on the first request.
        if (!_worker.joinable()) _worker = std::thread(&TextureCache::workerLoop, this);
    }
    _wake.notify_one();
}

void TextureCache::unbindImageAsync(const std::string& filepath) {
    const std::string key = keyOf(filepath);
    auto pending = _pending.find(key);
    // The request stays, so the decode still finishes and the texture is still stored.
    if (pending != _pending.end()) pending->second.callbacks.clear();
    for (auto it = _answers.begin(); it != _answers.end();) {
        if (it->second.first == key || it->second.first == filepath) {
            it = _answers.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::unbindAllImageAsync() {
    for (auto& entry : _pending) entry.second.callbacks.clear();
    _answers.clear();
}

void TextureCache::workerLoop() {
    for (;;) {
        Work work;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // The predicate covers spurious wakeups and work queued before the wait.
            _wake.wait(lock, [this] { return _quit || !_work.empty(); });
            if (_quit) return;
            work = _work.front();
            _work.pop_front();
        }
        Image* image = new Image();
        // Decoding runs outside the lock, so the engine thread can keep queueing work; a failed
        // decode passes a null image on.
        if (!image->initWithImageFileThreadSafe(work.fullPath)) {
            image->release();
            image = nullptr;
        }
        Scheduler* scheduler = work.scheduler;
        const std::string path = work.fullPath;
        scheduler->performFunctionInEngineThread(
            [this, path, image, scheduler]() { finishRequest(path, image, scheduler); });
    }
}

void TextureCache::finishRequest(const std::string& fullPath, Image* image, Scheduler* scheduler) {
    // Balances the retain from addImageAsync.
    scheduler->release();
    Texture2D* texture = nullptr;
    auto cached = _textures.find(fullPath);
    // The file may have been cached while it was decoding (by addImage, for one); the decoded
    // image is then dropped.
    if (cached != _textures.end()) {
        texture = cached->second;
    } else if (image) {
        texture = store(image, fullPath);
    }
    if (image) image->release();
    std::vector<std::function<void(Texture2D*)>> callbacks;
    auto pending = _pending.find(fullPath);
    if (pending != _pending.end()) {
        callbacks.swap(pending->second.callbacks);
        // The entry is erased before the callbacks run, so a callback asking for the same file
        // finds it in the cache, not pending.
        _pending.erase(pending);
    }
    // With a failed decode or upload, every callback gets null.
    if (texture) texture->retain();  // a callback may remove it from the cache
    for (const auto& callback : callbacks) {
        if (callback) callback(texture);
    }
    if (texture) texture->release();
    // Balances the retain from addImageAsync.
    release();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    // Tries the literal key first, then the resolved path.
    const std::string full = keyOf(key);
    it = full.empty() ? _textures.end() : _textures.find(full);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // Checks every entry and releases once for each entry that holds this texture.
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyOf(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 means only the cache holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    size_t totalBytes = 0;
    for (const auto& entry : _textures) {
        const Texture2D* t = entry.second;
        // A 256 x 256 texture at 32 bits per pixel gives 262144 bytes, shown as 256 KB; the
        // product is worked out in size_t.
        const size_t bytes = static_cast<size_t>(t->getPixelsWide()) * t->getPixelsHigh() *
                             t->getBitsPerPixelForFormat() / 8;
        totalBytes += bytes;
        info += formatString("\"%s\" rc=%u id=%u %d x %d @ %u bpp => %zu KB\n", entry.first.c_str(),
                             t->getReferenceCount(), t->getName(), t->getPixelsWide(), t->getPixelsHigh(),
                             t->getBitsPerPixelForFormat(), bytes / 1024);
    }
    info += formatString("TextureCache dumpDebugInfo: %zu textures, for %zu KB (%.2f MB)\n", _textures.size(),
                         totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
    return info;
}

}  // namespace engine

#include "src/multi-window/cache/CacheManager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "src/multi-window/cache/MapJsonCodec.h"

namespace {

const char* const kMappingPrefix = "MemoryShare";
const char* const kMutexPrefix = "MemoryShareMutex";

std::string objectName(const char* prefix, int cacheId) {
    char name[100];
    std::snprintf(name, sizeof(name), "%s_%d", prefix, cacheId);
    return name;
}

bool isRemoval(const std::string& value) { return value.empty() || value == "{}"; }

}  // namespace

CCacheManager::~CCacheManager() { close(); }

void CCacheManager::removeAbandonedRegions() {
    // The name carries the main process's number: the region of a main
    // process that was killed stays until the machine restarts unless a
    // later main process removes it.
    const std::vector<std::string> removed = platform::SharedMemory::removeAbandoned(std::string(kMappingPrefix) + "_");
    if (!removed.empty())
        engine::log("CCacheManager - removed %d shared memory regions of ended processes (%s%s)",
                    static_cast<int>(removed.size()), removed.front().c_str(), removed.size() > 1 ? ", ..." : "");
}

int CCacheManager::mainProcessCacheId() { return static_cast<int>(getpid()); }

bool CCacheManager::createMemoryMapping(bool isMain, int size, int cacheId) {
    static const char* const where = "CCacheManager::createMemoryMapping";
    _memory.close();
    _mutex.close();
    _localMap.clear();
    _isMain = isMain;
    _size = size < 1 ? kDefaultSize : size;
    _mappingName = objectName(kMappingPrefix, cacheId);
    _mutexName = objectName(kMutexPrefix, cacheId);

    platform::Error error;
    // Without its mutex the region could not be used safely: no region then.
    if (!_mutex.open(_mutexName, &error)) {
        engine::log("%s ---> CreateMutex error %d\n", where, error.code);
        return false;
    }
    if (isMain) {
        removeAbandonedRegions();
        if (!_memory.create(_mappingName, static_cast<std::size_t>(_size), &error)) {
            if (error.code == EEXIST) {
                engine::log("%s %d\n", where, error.code);
            } else {
                engine::log("%s ---> MapViewOfFile error 1\n", where);
            }
            return false;
        }
    } else if (!_memory.open(_mappingName, &error)) {
        engine::log("%s ---> OpenFileMapping error\n", where);
        return false;
    }
    return true;
}

void CCacheManager::refresh() {
    std::string& text = _readBuffer;  // keeps its capacity between reads
    text.clear();
    {
        platform::NamedMutexLock lock(_mutex);
        if (!_memory.isOpen()) return;
        if (!lock.locked()) {
            engine::log("%s ---> lock error\n", "CCacheManager::refresh");
            return;
        }
        // The text ends at its zero byte; the region's real size bounds the
        // search whatever size this process was configured with.
        const char* data = _memory.data();
        text.assign(data, strnlen(data, _memory.size()));
    }
    if (!text.empty()) _localMap = decodeJson2Map(text);
}

std::string CCacheManager::get(const std::string& key) {
    refresh();
    auto found = _localMap.find(key);
    return found == _localMap.end() ? std::string() : found->second;
}

void CCacheManager::set(const std::string& key, const std::string& value) {
    // The mutex is recursive: refresh and the write lock it again inside.
    platform::NamedMutexLock lock(_mutex);
    refresh();
    auto found = _localMap.find(key);
    const bool had = found != _localMap.end();
    if (!had && isRemoval(value)) return;
    const std::string previous = had ? found->second : std::string();
    if (!had) {
        _localMap.emplace(key, value);
    } else if (isRemoval(value)) {
        _localMap.erase(found);
    } else {
        found->second = value;
    }
    if (updateMapToCache()) return;
    // Refused whole: the local copy goes back to what every process sees.
    if (had) {
        _localMap[key] = previous;
    } else {
        _localMap.erase(key);
    }
}

bool CCacheManager::updateMapToCache() {
    std::string text = encodeMap2Json(_localMap);
    if (text.empty()) {
        if (!_localMap.empty()) {
            engine::log("%s ---> encodeMap2Json error\n", "CCacheManager::updateMapToCache");
            return false;
        }
        // An emptied store must reach the region too; otherwise the next
        // refresh would bring the removed keys back.
        text = "{}";
    }
    return writeData(text);
}

std::size_t CCacheManager::writableSize() const {
    return std::min(static_cast<std::size_t>(_size), _memory.size());
}

bool CCacheManager::writeData(const std::string& text) {
    static const char* const where = "CCacheManager::writeData";
    platform::NamedMutexLock lock(_mutex);
    if (!_memory.isOpen()) return true;  // no region: the local copy is the store
    if (!lock.locked()) {
        engine::log("%s ---> lock error\n", where);
        return false;
    }
    const std::size_t limit = writableSize();
    // A text that does not fit with its zero byte is refused: a cut text
    // would no longer decode, and the next writer would wipe every key. The
    // region keeps its last whole text.
    if (text.size() >= limit) {
        engine::log("%s ---> ERROR size=%d>MaxSize=%d. 共享内存太小!\n", where, static_cast<int>(text.size()),
                    static_cast<int>(limit));
        return false;
    }
    char* data = _memory.data();
    std::memset(data, 0, limit);
    std::memcpy(data, text.data(), text.size());
    return true;
}

void CCacheManager::close() {
    _mutex.close();
    _memory.close();
    _localMap.clear();
    _size = kDefaultSize;
    _mappingName.clear();
    _mutexName.clear();
}

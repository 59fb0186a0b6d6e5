#pragma once
// The store of string values that the main process and all its sub-processes
// share. The whole store lives in a named shared-memory region as one
// zero-terminated JSON object of strings ("MemoryShare_<id>"), guarded across
// processes by a recursive named mutex ("MemoryShareMutex_<id>"). Each
// process keeps a local copy: get refreshes the copy from the region, set
// changes it and writes the whole copy back.
//
// The cache id names both objects. The main process uses its own pid
// (mainProcessCacheId(): unique among running main processes and within
// 32 bits) and passes it to each sub-process on the command line; a
// sub-process passes the id it was given. createMemoryMapping uses the id
// its caller passes in either role.
//
// Without a region (mapping failed or closed) every operation works on the
// local copy only. Only one thread of a process uses a cache object.
#include <cstddef>
#include <map>
#include <string>

#include "platform/NamedMutex.h"
#include "platform/SharedMemory.h"

class CCacheManager {
public:
    /// Region size used when no positive size is given.
    static constexpr int kDefaultSize = 4096;

    CCacheManager() = default;
    ~CCacheManager();
    CCacheManager(const CCacheManager&) = delete;
    CCacheManager& operator=(const CCacheManager&) = delete;

    /// The id a main process names its cache with: its pid.
    static int mainProcessCacheId();

    /// The main process (isMain) first removes the regions that main
    /// processes which have ended left behind (with a log line), then creates
    /// a zero-filled region of `size` bytes; a sub-process opens the region the main process created and
    /// never writes past its real size, whatever `size` it was given. Both
    /// create or open the mutex. Drops whatever this object held before and
    /// empties the local copy. False, with a log line, when the region cannot
    /// be created (its name is taken) or opened.
    bool createMemoryMapping(bool isMain, int size, int cacheId);
    /// Replaces the local copy by the region's content; an empty region
    /// leaves it as it is.
    void refresh();
    /// The key's value after a refresh; "" when absent (nothing is added).
    std::string get(const std::string& key);
    /// Sets the key; the value "" or "{}" removes it. Holds the mutex from
    /// the refresh to the end of the write, so concurrent sets never lose
    /// each other's keys.
    ///
    /// What a caller (and a script, through setCacheData) can rely on: a
    /// change is either in the shared store for every process, or refused
    /// whole when the whole store would not fit the region with its zero
    /// byte. A refused change is logged ("... ERROR size=...") and seen by
    /// no process, this one included: the region and this process's copy
    /// keep the value the key had before (or its absence). Reading the key
    /// back tells which happened. Without a region the store is this
    /// process's copy alone, and every change is kept there.
    void set(const std::string& key, const std::string& value);
    /// Writes the whole local copy into the region; an emptied copy is
    /// written as "{}" so that removed keys do not come back. A text that
    /// does not fit the region with its zero byte is refused with a log line
    /// and the region keeps its last whole text. False when the copy was
    /// refused (or could not be encoded or locked); true when the region
    /// holds it, or when there is no region.
    bool updateMapToCache();
    /// Closes the mutex and the region, empties the local copy and forgets
    /// the names and the size.
    void close();

    int size() const { return _size; }
    const std::string& mappingName() const { return _mappingName; }
    const std::string& mutexName() const { return _mutexName; }

    /// Removes the regions that ended main processes of this user left
    /// (a main process does it before its lock folder is swept, and again
    /// when it makes its own region).
    static void removeAbandonedRegions();

private:
    /// Writes the text into the region; false when refused (see above).
    bool writeData(const std::string& text);
    /// Bytes of the region this process may write: its size, never more
    /// than the region really has.
    std::size_t writableSize() const;

    bool _isMain = false;
    platform::SharedMemory _memory;
    platform::NamedMutex _mutex;
    std::map<std::string, std::string> _localMap;
    std::string _readBuffer;  // the region's text as last copied
    int _size = kDefaultSize;
    std::string _mappingName;
    std::string _mutexName;
};

#pragma once
// A named block of memory that the processes of a namespace share (the host's
// cache of string values). One process creates it, others open it by name.
//
// It lives as long as some process has it open: the last one to close it (or
// the kernel, when holders die) gives the name back, so a name left by a
// crashed process can be created again. Holders keep a shared flock() on a
// companion lock file ("<name>.shm-hold"); creating, opening and closing are
// serialised by a second lock file ("<name>.shm-guard") so that the "last
// one out" test cannot race a newcomer. The last one out removes both lock
// files too; those that dead holders left are removed by a sweep.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace platform {

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    /// Creates a new zero-filled block of `size` bytes (0600, close-on-exec).
    /// Fails with error code EEXIST while the name is in use.
    bool create(const std::string& name, std::size_t size, Error* error = nullptr);
    /// Opens an existing block; its size is the size it was created with.
    /// Fails with error code ENOENT when no process holds the name.
    bool open(const std::string& name, Error* error = nullptr);
    /// Unmaps the block; the last holder removes the name.
    void close();

    /// Removes this user's blocks, in any namespace, named `prefix` followed
    /// by the number of the process that made them, when that process has
    /// ended and no process holds the block any more: what a killed process
    /// leaves behind. Blocks of other users, blocks still held and other
    /// names are left alone. Returns the names of the blocks removed.
    static std::vector<std::string> removeAbandoned(const std::string& prefix);
    /// Removes the two lock files of a block, given its guard file's path,
    /// when no process holds the block and none is creating, opening or
    /// closing it (the block itself is left to removeAbandoned). True when
    /// they went.
    static bool removeUnusedLockFiles(const std::string& guardPath);

    bool isOpen() const { return _data != nullptr; }
    char* data() const { return _data; }
    std::size_t size() const { return _size; }

private:
    char* _data = nullptr;
    std::size_t _size = 0;
    int _holdFd = -1;  // shared flock while this object holds the block
    std::string _shmName;    // resolved when opened, so a later namespace change
    std::string _guardPath;  // cannot make close() touch another object
};

}  // namespace platform

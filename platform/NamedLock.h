#pragma once
// A named lock that at most one process of a namespace holds at a time (the
// host's "only one main process" guard). It is an exclusive flock() on a 0600
// lock file: the kernel releases it when the holder exits or dies, so a
// crashed holder never blocks the next one. The holder removes the file when
// it lets the lock go; one a dead holder left is removed by a sweep.
#include <string>

#include "platform/Result.h"

namespace platform {

enum class LockStatus {
    Acquired,       ///< this object holds the lock now
    AlreadyExists,  ///< another holder (process or object) has it
    Failed,         ///< the lock file could not be opened; see the error
};

class NamedLock {
public:
    NamedLock() = default;
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    /// Tries to take the lock without waiting. Releases a lock held before.
    LockStatus acquire(const std::string& name, Error* error = nullptr);
    /// Gives the lock back and removes its file; harmless when nothing is held.
    void release();
    bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
    std::string _path;
};

}  // namespace platform

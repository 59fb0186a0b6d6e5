#pragma once
// A named mutex shared by the processes of a namespace (it guards the shared
// cache). Like the mutexes the host was written for it is recursive for its
// owning thread: the owner may lock it again and must unlock it as often.
// Across processes it is an exclusive flock() on a 0600 lock file, so a
// holder that dies releases it; within a process the depth is counted here.
//
// Every process that has the mutex open holds a shared flock on a second
// file ("<name>.mutex-hold"): the last one to close it, or a sweep once all
// have died, takes that one exclusively and removes both files. The mutex
// file itself is never removed while any process has it open, so all its
// users always lock the same file.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Result.h"

namespace platform {

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    /// Opens (creates when missing) the mutex of that name. Closes one opened
    /// before. Not to be called while a thread holds or waits for it.
    bool open(const std::string& name, Error* error = nullptr);
    /// Drops the mutex (unlocking it when held); the last process to drop it
    /// removes its files.
    void close();
    bool isOpen() const;

    /// Waits without a time limit; false only when the mutex is not open or
    /// the kernel refuses the lock.
    bool lock();
    /// Undoes one lock() of the calling thread; false when it holds none.
    bool unlock();

    /// Removes the files of a mutex (its "mutex" and "mutex-hold" lock files)
    /// that no process has open; false when one has.
    static bool removeIfUnused(const std::string& mutexPath, const std::string& holdPath);

private:
    int _fd = -1;
    int _holdFd = -1;  // shared flock while open
    std::string _path;
    std::string _holdPath;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    std::thread::id _owner;
    int _depth = 0;
};

/// Holds a NamedMutex for a scope.
class NamedMutexLock {
public:
    explicit NamedMutexLock(NamedMutex& mutex) : _mutex(mutex), _locked(mutex.lock()) {}
    ~NamedMutexLock() {
        if (_locked) _mutex.unlock();
    }
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool locked() const { return _locked; }

private:
    NamedMutex& _mutex;
    bool _locked;
};

}  // namespace platform

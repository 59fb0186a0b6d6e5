#include "platform/NamedMutex.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Namespace.h"

namespace platform {

NamedMutex::~NamedMutex() { close(); }

bool NamedMutex::open(const std::string& name, Error* error) {
    close();
    Error e;
    std::string path, holdPath;
    int holdFd = -1, fd = -1;
    if (lockFilePath(name, "mutex", path, e) && lockFilePath(name, "mutex-hold", holdPath, e) &&
        (holdFd = openAndLock(holdPath, LOCK_SH, e)) >= 0) {
        // Held, the hold keeps the mutex file from being removed.
        fd = openLockFileAt(path, e);
    }
    if (fd < 0) {
        if (holdFd >= 0) ::close(holdFd);
        if (error) *error = e;
        return false;
    }
    std::lock_guard<std::mutex> guard(_mutex);
    _fd = fd;
    _holdFd = holdFd;
    _path = path;
    _holdPath = holdPath;
    return true;
}

void NamedMutex::close() {
    std::lock_guard<std::mutex> guard(_mutex);
    if (_fd >= 0) ::close(_fd);  // drops the flock with the descriptor
    _fd = -1;
    if (_holdFd >= 0) {
        // The last user out takes the hold exclusively (the shared lock
        // turns into it, or goes when another user still holds one).
        if (lockFile(_holdFd, LOCK_EX | LOCK_NB) == 0 && isFileAt(_holdFd, _holdPath)) {
            ::unlink(_path.c_str());
            removeHeldLockFile(_holdFd, _holdPath);
        }
        ::close(_holdFd);
    }
    _holdFd = -1;
    _path.clear();
    _holdPath.clear();
    _depth = 0;
    _owner = std::thread::id();
    _released.notify_all();
}

bool NamedMutex::removeIfUnused(const std::string& mutexPath, const std::string& holdPath) {
    Error ignored;
    // A missing hold is made, so that openers wait for this removal.
    const int hold = openAndLock(holdPath, LOCK_EX | LOCK_NB, ignored);
    if (hold < 0) return false;
    ::unlink(mutexPath.c_str());
    removeHeldLockFile(hold, holdPath);
    ::close(hold);
    return true;
}

bool NamedMutex::isOpen() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _fd >= 0;
}

bool NamedMutex::lock() {
    const auto self = std::this_thread::get_id();
    int fd;
    {
        std::unique_lock<std::mutex> guard(_mutex);
        if (_fd < 0) return false;
        if (_depth > 0 && _owner == self) {
            ++_depth;
            return true;
        }
        _released.wait(guard, [this] { return _depth == 0 || _fd < 0; });
        if (_fd < 0) return false;
        // Claim the process-local side first so other threads wait here and
        // not on the file lock, which is shared by the whole process.
        _owner = self;
        _depth = 1;
        fd = _fd;
    }
    if (lockFile(fd, LOCK_EX) == 0) return true;
    std::lock_guard<std::mutex> guard(_mutex);
    _depth = 0;
    _owner = std::thread::id();
    _released.notify_one();
    return false;
}

bool NamedMutex::unlock() {
    std::lock_guard<std::mutex> guard(_mutex);
    if (_depth == 0 || _owner != std::this_thread::get_id()) return false;
    if (--_depth == 0) {
        if (_fd >= 0) lockFile(_fd, LOCK_UN);
        _owner = std::thread::id();
        _released.notify_one();
    }
    return true;
}

}  // namespace platform

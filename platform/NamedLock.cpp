#include "platform/NamedLock.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Namespace.h"

namespace platform {

NamedLock::~NamedLock() { release(); }

LockStatus NamedLock::acquire(const std::string& name, Error* error) {
    release();
    Error e;
    std::string path;
    if (!lockFilePath(name, "lock", path, e)) {
        if (error) *error = e;
        return LockStatus::Failed;
    }
    // Without waiting, a sweep's brief hold of the file would read as a
    // holder: sweeps keep out meanwhile.
    const int sweeps = lockAgainstSweeps(LOCK_SH);
    const int fd = openAndLock(path, LOCK_EX | LOCK_NB, e);
    if (sweeps >= 0) ::close(sweeps);
    if (fd < 0) {
        if (e.code == EWOULDBLOCK) return LockStatus::AlreadyExists;
        if (error) *error = e;
        return LockStatus::Failed;
    }
    _fd = fd;
    _path = path;
    return LockStatus::Acquired;
}

void NamedLock::release() {
    if (_fd < 0) return;
    // The file goes with the lock: held, it can be removed safely.
    removeHeldLockFile(_fd, _path);
    ::close(_fd);  // closing the only descriptor drops the flock
    _fd = -1;
    _path.clear();
}

}  // namespace platform

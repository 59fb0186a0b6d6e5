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
    int fd = openLockFile(name, "lock", e);
    if (fd < 0) {
        if (error) *error = e;
        return LockStatus::Failed;
    }
    if (lockFile(fd, LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return LockStatus::AlreadyExists;
        if (error) *error = systemError("cannot lock " + name, code);
        return LockStatus::Failed;
    }
    _fd = fd;
    return LockStatus::Acquired;
}

void NamedLock::release() {
    if (_fd < 0) return;
    ::close(_fd);  // closing the only descriptor drops the flock
    _fd = -1;
}

}  // namespace platform

#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Namespace.h"

namespace platform {

namespace {

// Serialises create/open/close of one name across processes.
class Guard {
public:
    Guard(const std::string& path, Error& error) {
        _fd = openLockFileAt(path, error);
        if (_fd >= 0 && lockFile(_fd, LOCK_EX) != 0) {
            error = systemError("cannot lock " + path, errno);
            ::close(_fd);
            _fd = -1;
        }
    }
    ~Guard() {
        if (_fd >= 0) ::close(_fd);
    }
    bool ok() const { return _fd >= 0; }

private:
    int _fd = -1;
};

void setError(Error* out, const Error& e) {
    if (out) *out = e;
}

}  // namespace

SharedMemory::~SharedMemory() { close(); }

bool SharedMemory::create(const std::string& name, std::size_t size, Error* error) {
    close();
    if (size == 0) {
        setError(error, Error{EINVAL, "shared memory of size 0"});
        return false;
    }
    Error e;
    std::string guardPath;
    if (!lockFilePath(name, "shm-guard", guardPath, e)) return setError(error, e), false;
    Guard guard(guardPath, e);
    if (!guard.ok()) return setError(error, e), false;
    int hold = openLockFile(name, "shm-hold", e);
    if (hold < 0) return setError(error, e), false;
    if (lockFile(hold, LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        ::close(hold);
        setError(error, code == EWOULDBLOCK ? Error{EEXIST, "shared memory " + name + " already exists"}
                                            : systemError("cannot lock " + name, code));
        return false;
    }
    // Nobody holds the name: whatever object is left under it belongs to a
    // holder that died, and goes.
    const std::string shmName = sharedMemoryName(name);
    shm_unlink(shmName.c_str());
    int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, systemError("cannot create shared memory " + name, errno));
        ::close(hold);
        return false;
    }
    void* data = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
        data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    int code = errno;
    ::close(fd);
    if (data == MAP_FAILED) {
        setError(error, systemError("cannot map shared memory " + name, code));
        shm_unlink(shmName.c_str());
        ::close(hold);
        return false;
    }
    lockFile(hold, LOCK_SH);  // under the guard nobody can slip in between
    _data = static_cast<char*>(data);
    _size = size;
    _holdFd = hold;
    _shmName = shmName;
    _guardPath = guardPath;
    return true;
}

bool SharedMemory::open(const std::string& name, Error* error) {
    close();
    Error e;
    std::string guardPath;
    if (!lockFilePath(name, "shm-guard", guardPath, e)) return setError(error, e), false;
    Guard guard(guardPath, e);
    if (!guard.ok()) return setError(error, e), false;
    int hold = openLockFile(name, "shm-hold", e);
    if (hold < 0) return setError(error, e), false;
    const std::string shmName = sharedMemoryName(name);
    if (lockFile(hold, LOCK_EX | LOCK_NB) == 0) {
        // No holder: a leftover of a dead process, not a live block.
        shm_unlink(shmName.c_str());
        ::close(hold);
        setError(error, Error{ENOENT, "shared memory " + name + " does not exist"});
        return false;
    }
    int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        setError(error, systemError("cannot open shared memory " + name, errno));
        ::close(hold);
        return false;
    }
    struct stat st;
    void* data = MAP_FAILED;
    int code = 0;
    if (fstat(fd, &st) != 0) {
        code = errno;
    } else if (st.st_size <= 0) {
        code = ENOENT;  // created but not sized yet cannot happen under the guard
    } else {
        data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) code = errno;
    }
    ::close(fd);
    if (data == MAP_FAILED || lockFile(hold, LOCK_SH) != 0) {
        if (data != MAP_FAILED) {
            code = errno;
            munmap(data, static_cast<std::size_t>(st.st_size));
        }
        setError(error, systemError("cannot map shared memory " + name, code));
        ::close(hold);
        return false;
    }
    _data = static_cast<char*>(data);
    _size = static_cast<std::size_t>(st.st_size);
    _holdFd = hold;
    _shmName = shmName;
    _guardPath = guardPath;
    return true;
}

void SharedMemory::close() {
    if (!_data) return;
    munmap(_data, _size);
    _data = nullptr;
    _size = 0;
    Error e;
    Guard guard(_guardPath, e);
    lockFile(_holdFd, LOCK_UN);
    // The last holder out removes the name (only checked under the guard).
    if (guard.ok() && lockFile(_holdFd, LOCK_EX | LOCK_NB) == 0) shm_unlink(_shmName.c_str());
    ::close(_holdFd);
    _holdFd = -1;
    _shmName.clear();
    _guardPath.clear();
}

}  // namespace platform

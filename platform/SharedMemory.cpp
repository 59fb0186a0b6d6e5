#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <cstring>

#include "platform/Namespace.h"

namespace platform {

namespace {

// Serialises create/open/close of one name across processes.
class Guard {
public:
    Guard(const std::string& path, Error& error, bool wait = true) : _path(path) {
        _fd = openAndLock(path, wait ? LOCK_EX : LOCK_EX | LOCK_NB, error);
    }
    ~Guard() {
        if (_fd >= 0) ::close(_fd);
    }
    bool ok() const { return _fd >= 0; }
    /// Removes the guard's file (held, it can go) and the hold's, which
    /// `hold` holds exclusively: nobody holds the block any more.
    void removeFiles(int hold, const std::string& holdPath) {
        removeHeldLockFile(hold, holdPath);
        if (_fd >= 0) removeHeldLockFile(_fd, _path);
    }

private:
    std::string _path;
    int _fd = -1;
};

void setError(Error* out, const Error& e) {
    if (out) *out = e;
}

/// Where the system keeps the named blocks.
const char* const kSharedMemoryFolder = "/dev/shm";

/// The process number at the end of `name` after `prefix`, or 0 when the
/// rest is not a number of a possible process.
pid_t processOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

bool processRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }


/// The hold file beside a guard file ("<name>.shm-guard" -> "<name>.shm-hold").
std::string lockHoldPath(const std::string& guardPath) {
    return guardPath.substr(0, guardPath.size() - std::strlen("guard")) + "hold";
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
        guard.removeFiles(hold, lockHoldPath(guardPath));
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
    // The last holder out removes the name and its lock files (only checked
    // under the guard).
    if (guard.ok() && lockFile(_holdFd, LOCK_EX | LOCK_NB) == 0) {
        shm_unlink(_shmName.c_str());
        guard.removeFiles(_holdFd, lockHoldPath(_guardPath));
    }
    ::close(_holdFd);
    _holdFd = -1;
    _shmName.clear();
    _guardPath.clear();
}

std::vector<std::string> SharedMemory::removeAbandoned(const std::string& prefix) {
    std::vector<std::string> removed;
    const std::string userPrefix = sharedMemoryUserPrefix();
    const std::string encodedPrefix = encodeObjectName(prefix);
    DIR* folder = opendir(kSharedMemoryFolder);
    if (!folder) return removed;
    std::vector<std::string> entries;
    while (dirent* entry = readdir(folder)) entries.emplace_back(entry->d_name);
    closedir(folder);

    for (const std::string& entry : entries) {
        // client-host-<uid>-<namespace>-<prefix><pid>; the namespace may hold
        // dashes, the name after it does not.
        if (entry.compare(0, userPrefix.size(), userPrefix) != 0) continue;
        const size_t dash = entry.rfind('-');
        if (dash == std::string::npos || dash < userPrefix.size()) continue;
        const std::string encodedNamespace = entry.substr(userPrefix.size(), dash - userPrefix.size());
        const std::string name = entry.substr(dash + 1);
        const pid_t pid = processOf(name, encodedPrefix);
        if (pid <= 0 || processRuns(pid)) continue;
        struct stat st;
        const std::string path = std::string(kSharedMemoryFolder) + "/" + entry;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;

        // Under the block's guard, as create and open decide: a sub-process
        // of the ended process may hold it still.
        Error e;
        std::string guardPath;
        if (!lockFilePathIn(encodedNamespace, name, "shm-guard", guardPath, e)) continue;
        Guard guard(guardPath, e);
        if (!guard.ok()) continue;
        const std::string holdPath = lockHoldPath(guardPath);
        const int hold = openAndLock(holdPath, LOCK_EX | LOCK_NB, e, false);
        if (hold < 0 && e.code != ENOENT) continue;  // held (or unreadable): left alone
        if (shm_unlink(("/" + entry).c_str()) == 0) removed.push_back(entry);
        guard.removeFiles(hold, holdPath);
        if (hold >= 0) ::close(hold);
    }
    return removed;
}

bool SharedMemory::removeUnusedLockFiles(const std::string& guardPath) {
    // Only under the guard may the hold be looked at; a busy guard means a
    // process is creating, opening or closing the block right now.
    Error e;
    Guard guard(guardPath, e, false);
    if (!guard.ok()) return false;
    const std::string holdPath = lockHoldPath(guardPath);
    const int hold = openAndLock(holdPath, LOCK_EX | LOCK_NB, e, false);
    if (hold < 0 && e.code != ENOENT) return false;
    guard.removeFiles(hold, holdPath);
    if (hold >= 0) ::close(hold);
    return true;
}

}  // namespace platform

/*
 * Maps object names to lock-file paths and shared-memory names, and supplies the flock-based file
 * primitives that the locks, mutexes and sweep build on. The namespace is the setter's value, then
 * the environment variable, then the display, and is percent-encoded like every object name.
 * lockFilePathIn joins it, the name and the kind under the lock folder. lockFolder picks and
 * checks that folder on every call. Locks go through openAndLock, which reopens until the locked
 * descriptor still matches the name, so a holder of the exclusive lock may unlink the file without
 * two processes ever locking different files.
 */
#include "platform/Namespace.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Guards g_namespace only; objectNamespace copies it under the lock and reads the environment
// outside it.
std::mutex g_mutex;
std::string g_namespace;  // set by setObjectNamespace; empty = not set

bool isPlainChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Makes sure `path` is a folder of ours that nobody else can enter.
bool ensurePrivateFolder(const std::string& path, Error& error) {
    // EEXIST is accepted because the folder may already be there; the lstat checks below decide
    // whether it can be used, and lstat makes a symbolic link under the name fail S_ISDIR.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = systemError("cannot create " + path, errno);
        return false;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        error = systemError("cannot inspect " + path, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        error = Error{EPERM, path + " is not a folder owned by this user"};
        return false;
    }
    // Only group and other bits are cleared, and only when some are set; the owner's bits are not
    // checked.
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
        error = systemError("cannot make " + path + " private", errno);
        return false;
    }
    return true;
}

// This user's home folder from the user database (not $HOME, which
// differs between processes as their environments do); "" when unknown.
std::string homeFolder() {
    // An entry that does not fit this buffer makes getpwuid_r fail, which reads as unknown, as
    // does a relative home path.
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return std::string();
    return found->pw_dir;
}

std::string hostName() {
    // Passing one byte less than the buffer keeps a final zero, so the name stays terminated even
    // if gethostname truncates it.
    char name[256] = {0};
    if (gethostname(name, sizeof(name) - 1) != 0 || !name[0]) return "localhost";
    return name;
}

}  // namespace

Error systemError(const std::string& what, int code) {
    return Error{code, what + ": " + std::strerror(code)};
}

void setObjectNamespace(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_namespace = name;
}

std::string encodeObjectName(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    // "a.b" stays as it is, but ".." becomes "%2E%2E". '%' itself is encoded as "%25", so distinct
    // names never collide. An empty name gives an empty result.
    bool onlyDots = name.find_first_not_of('.') == std::string::npos;
    std::string out;
    for (unsigned char c : name) {
        if (isPlainChar(c) && !(onlyDots && c == '.')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string objectNamespace() {
    std::string ns;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ns = g_namespace;
    }
    if (ns.empty()) ns = env(kNamespaceVariable);
    if (ns.empty()) {
        // ":0" and ":0.0" are one display: the screen number is dropped.
        ns = env("DISPLAY");
        auto colon = ns.rfind(':');
        auto dot = ns.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos) ns.resize(dot);
        if (ns.empty()) ns = "nodisplay";
    }
    return encodeObjectName(ns);
}

bool lockFolder(std::string& folder, Error& error, std::string* passedOver) {
    if (passedOver) passedOver->clear();
    std::string runtime = env("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.empty() && stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
        folder = runtime + "/client-host";
    } else {
        folder = "/tmp/client-host-" + std::to_string(getuid());
    }
    Error usual;
    // The first error is kept so it can be reported when there is no home folder; passedOver gets
    // its message only when the fallback was used.
    if (ensurePrivateFolder(folder, usual)) return true;
    // Without its folder the client would run without its locks and its
    // shared cache: one under the home folder only this user can make.
    const std::string home = homeFolder();
    if (home.empty()) {
        error = usual;
        return false;
    }
    // The host name is encoded, so a home folder shared by several machines gets one folder per
    // host.
    const std::string fallback = home + "/.client-host-" + encodeObjectName(hostName());
    if (!ensurePrivateFolder(fallback, error)) return false;
    if (passedOver) *passedOver = usual.message;
    folder = fallback;
    return true;
}

bool lockFilePath(const std::string& name, const std::string& kind, std::string& path, Error& error) {
    return lockFilePathIn(objectNamespace(), name, kind, path, error);
}

bool lockFilePathIn(const std::string& encodedNamespace, const std::string& name, const std::string& kind,
                    std::string& path, Error& error) {
    std::string folder;
    if (!lockFolder(folder, error)) return false;
    // For example "%3A0.cache.mutex". Encoding can triple a name's bytes, hence the NAME_MAX
    // check.
    std::string file = encodedNamespace + "." + encodeObjectName(name) + "." + kind;
    if (file.size() > NAME_MAX) {
        error = Error{ENAMETOOLONG, "object name too long: " + name};
        return false;
    }
    path = folder + "/" + file;
    return true;
}

int openLockFile(const std::string& name, const std::string& kind, Error& error) {
    std::string path;
    if (!lockFilePath(name, kind, path, error)) return -1;
    return openLockFileAt(path, error);
}

int openLockFileAt(const std::string& path, Error& error) {
    // The 0600 mode applies only when the file is created; an existing file keeps its mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) error = systemError("cannot open " + path, errno);
    return fd;
}

int lockFile(int fd, int operation) {
    int rc;
    do {
        rc = flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

int openAndLock(const std::string& path, int operation, Error& error, bool create) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    // Only a name that no longer leads to the locked file causes a retry; open and lock failures
    // return at once. Without create, a file removed meanwhile ends the loop with ENOENT.
    for (;;) {
        const int fd = ::open(path.c_str(), flags, 0600);
        if (fd < 0) {
            error = systemError("cannot open " + path, errno);
            return -1;
        }
        if (lockFile(fd, operation) != 0) {
            const int code = errno;
            ::close(fd);
            // EWOULDBLOCK is kept as the code so callers can tell a holder from a real failure.
            error = code == EWOULDBLOCK ? Error{EWOULDBLOCK, path + " is held"} : systemError("cannot lock " + path, code);
            return -1;
        }
        if (isFileAt(fd, path)) return fd;
        // Removed (and perhaps made again) between the open and the lock.
        ::close(fd);
    }
}

bool isFileAt(int fd, const std::string& path) {
    struct stat held, named;
    // A zero link count rejects a file that was unlinked, and the device and inode must match what
    // the name leads to now.
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool removeHeldLockFile(int fd, const std::string& path) {
    return isFileAt(fd, path) && ::unlink(path.c_str()) == 0;
}

bool removeLockFileIfFree(const std::string& path) {
    Error ignored;
    // With create off, a missing file is not made just to be removed again; the result is false.
    const int fd = openAndLock(path, LOCK_EX | LOCK_NB, ignored, false);
    if (fd < 0) return false;
    const bool removed = removeHeldLockFile(fd, path);
    ::close(fd);
    return removed;
}

int lockAgainstSweeps(int operation) {
    std::string folder;
    Error ignored;
    if (!lockFolder(folder, ignored)) return -1;
    // A plain open suffices because this file is never removed. If the open fails, -1 is returned
    // without locking.
    const int fd = ::open((folder + "/" + kSweepLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && lockFile(fd, operation) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string sharedMemoryUserPrefix() {
    // The blocks of one lock folder: a block is held through the hold files
    // of the folder it was made in, so a process of another folder (the same
    // user under another runtime folder) neither finds nor sweeps it.
    std::string folder;
    Error ignored;
    if (!lockFolder(folder, ignored)) folder.clear();
    // When lockFolder fails the folder is empty and the tag is just the FNV offset basis; the tag
    // is always eight hex digits.
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : folder) hash = (hash ^ c) * 16777619u;
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08x", hash);
    return "client-host-" + std::to_string(getuid()) + "-" + tag + "-";
}

std::string sharedMemoryName(const std::string& name) {
    // For name "cache" in namespace "%3A0", uid 1000 gives "/client-host-1000-<tag>-%3A0-cache".
    return "/" + sharedMemoryUserPrefix() + objectNamespace() + "-" + encodeObjectName(name);
}

}  // namespace platform

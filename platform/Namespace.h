#pragma once
// Named kernel objects (locks, shared memory, mutexes) live in a namespace of
// their own per user and X display, so that clients of different users or of
// different displays on one machine never meet. Tests pick a namespace of
// their own so that parallel runs do not collide.
#include <string>

#include "platform/Result.h"

namespace platform {

/// Environment variable that replaces the display part of the namespace.
constexpr const char* kNamespaceVariable = "CLIENT_HOST_NAMESPACE";

/// Sets the namespace for objects opened from now on (empty: back to the
/// environment variable, then the display).
void setObjectNamespace(const std::string& name);

/// The namespace in effect: the setter's value, else $CLIENT_HOST_NAMESPACE,
/// else the display ($DISPLAY, "nodisplay" without one); always encoded so it
/// is safe in a file or object name.
std::string objectNamespace();

/// Encodes an object name so any text maps to a distinct, path-safe word:
/// letters, digits, '-', '_' and '.' stay, every other byte becomes %XX
/// (a name of dots alone is encoded whole, so it never walks up a folder).
std::string encodeObjectName(const std::string& name);

/// Folder of this user's lock files, created 0700 on first use:
/// $XDG_RUNTIME_DIR/client-host when that folder is this user's, else
/// /tmp/client-host-<uid>. Any user can create the latter first; a folder
/// that is not a real folder owned by this user (or cannot be made private)
/// is passed over for <home>/.client-host-<host name>, the home folder taken
/// from the user database so that every process of this user finds the same
/// one. `passedOver`, when given, receives why the usual folder was passed
/// over ("" when it was used).
bool lockFolder(std::string& folder, Error& error, std::string* passedOver = nullptr);

/// Full path of the lock file of `name` (kind distinguishes object kinds that
/// share a name, e.g. "lock", "mutex").
bool lockFilePath(const std::string& name, const std::string& kind, std::string& path, Error& error);
/// The same in the namespace `encodedNamespace` (as objectNamespace gives it).
bool lockFilePathIn(const std::string& encodedNamespace, const std::string& name, const std::string& kind,
                    std::string& path, Error& error);

/// Opens (creating it 0600 when missing) the lock file of `name` and `kind`,
/// close-on-exec and never through a symbolic link; -1 with `error` on failure.
int openLockFile(const std::string& name, const std::string& kind, Error& error);
/// The same for a path that lockFilePath gave earlier.
int openLockFileAt(const std::string& path, Error& error);

/// flock() that retries when a signal interrupts it; 0 or -1 with errno.
int lockFile(int fd, int operation);

// Lock files do not stay after their users: a process that holds a lock file
// exclusively may remove it (its owner when it ends, a sweep when nobody
// uses it any more). Every lock is therefore taken by openAndLock, which
// checks after locking that the name still leads to the file it locked: a
// process that opened a file just before it was removed, and locks it just
// after, lets it go and opens the name again, so it can never hold a lock
// on a nameless file while another process takes one under the name.

/// Opens the lock file at `path` (creating it 0600 when missing and
/// `create` is set) and takes `operation` on it (LOCK_SH or LOCK_EX, with
/// LOCK_NB not to wait). The descriptor, or -1 with `error`: code
/// EWOULDBLOCK when LOCK_NB met a holder, ENOENT when it is missing and not
/// to be created.
int openAndLock(const std::string& path, int operation, Error& error, bool create = true);
/// Whether `path` names the file open as `fd` now.
bool isFileAt(int fd, const std::string& path);
/// Removes the name of the lock file that `fd`, which holds its exclusive
/// lock, has open; false when the name leads elsewhere or nowhere.
bool removeHeldLockFile(int fd, const std::string& path);
/// Removes the lock file at `path` when no process holds a lock on it;
/// true when it was removed.
bool removeLockFileIfFree(const std::string& path);

/// Sweeps of the lock folder and the few places that take a lock without
/// waiting (where a sweep's brief hold would read as another holder) keep
/// out of each other through this folder-wide lock: LOCK_SH around such a
/// take, LOCK_EX for a sweep. The descriptor to close afterwards, or -1 (the
/// caller goes on without it).
int lockAgainstSweeps(int operation);
/// The file name of that lock in the lock folder (never removed).
constexpr const char* kSweepLockName = ".sweep";

/// POSIX shared-memory object name ("/client-host-<uid>-<namespace>-<name>").
std::string sharedMemoryName(const std::string& name);
/// What every shared-memory object name of this user and lock folder
/// starts with ("client-host-<uid>-<folder tag>-", without the leading
/// slash; the tag is a hash of the lock folder's path).
std::string sharedMemoryUserPrefix();

}  // namespace platform

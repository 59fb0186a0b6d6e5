#include "platform/LockFolderSweep.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/NamedMutex.h"
#include "platform/Namespace.h"
#include "platform/SharedMemory.h"

namespace platform {

namespace {

// The lock files of one object: its path without the kind, and the kinds
// that were found.
struct ObjectFiles {
    std::string base;
    std::vector<std::string> kinds;
};

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The kinds of lock file the named objects make; the object's removal
// removes all of its kinds at once.
const char* const kKinds[] = {"lock", "mutex", "mutex-hold", "shm-guard", "shm-hold"};

bool removeObject(const std::string& base, const std::string& kind) {
    if (kind == "lock") return removeLockFileIfFree(base + ".lock");
    if (kind == "mutex" || kind == "mutex-hold") return NamedMutex::removeIfUnused(base + ".mutex", base + ".mutex-hold");
    return SharedMemory::removeUnusedLockFiles(base + ".shm-guard");
}

// The family of a kind: the kinds removed together.
std::string familyOf(const std::string& kind) {
    if (kind == "lock") return "lock";
    return kind.compare(0, 5, "mutex") == 0 ? "mutex" : "shm";
}

}  // namespace

std::vector<std::string> removeUnusedLockFiles() {
    std::vector<std::string> removed;
    std::string folder;
    Error error;
    if (!lockFolder(folder, error)) return removed;
    // Locks taken without waiting keep out of the sweep, and the sweep out
    // of them.
    const int sweeping = lockAgainstSweeps(LOCK_EX);
    if (sweeping < 0) return removed;

    DIR* listing = opendir(folder.c_str());
    std::vector<std::string> names;
    while (listing) {
        dirent* entry = readdir(listing);
        if (!entry) break;
        names.emplace_back(entry->d_name);
    }
    if (listing) closedir(listing);
    std::sort(names.begin(), names.end());

    std::set<std::pair<std::string, std::string>> done;  // (base, family)
    for (const std::string& name : names) {
        for (const char* kind : kKinds) {
            const std::string suffix = std::string(".") + kind;
            if (!endsWith(name, suffix)) continue;
            const std::string path = folder + "/" + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) break;
            const std::string base = path.substr(0, path.size() - suffix.size());
            if (!done.insert({base, familyOf(kind)}).second) break;
            if (!removeObject(base, kind)) break;
            for (const char* other : kKinds) {
                const std::string file = name.substr(0, name.size() - suffix.size()) + "." + other;
                if (familyOf(other) == familyOf(kind) &&
                    std::binary_search(names.begin(), names.end(), file) &&
                    ::access((folder + "/" + file).c_str(), F_OK) != 0)
                    removed.push_back(file);
            }
            break;
        }
    }
    ::close(sweeping);
    return removed;
}

}  // namespace platform

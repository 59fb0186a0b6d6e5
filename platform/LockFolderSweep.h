#pragma once
// What processes that ended left in this user's lock folder. Every named
// object removes its lock files when its last user lets it go; a process
// that was killed cannot, and its files would stay for good (a day of test
// runs left hundreds). A starting main process sweeps them.
#include <string>
#include <vector>

namespace platform {

/// Removes, in every namespace of this user's lock folder, the lock files
/// that no process uses any more: a named lock nobody holds, a mutex nobody
/// has open, the lock files of a shared block nobody holds. What a live
/// process holds or has open stays. Returns the file names removed.
std::vector<std::string> removeUnusedLockFiles();

}  // namespace platform

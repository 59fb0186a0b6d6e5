#pragma once
// Replacing a file's contents in one step: the new bytes go to a temporary
// file in the same folder, reach the disk, and then take the file's name, so
// that a crash or a kill during the write leaves the old contents or the new
// ones, never a part of them. A new file is readable by this user only; a
// file that exists keeps its permissions.
#include <string>

namespace engine {

/// False with a reason in `error` when the file could not be replaced (the
/// old one is untouched then).
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace engine

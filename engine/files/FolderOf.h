#pragma once
// The folder part of a path, for names given relative to a file's own folder.
#include <string>

namespace engine {

/// The folder of `path` with its trailing "/" (empty for a bare name), so
/// that `folderOf(path) + name` is `name` beside `path`.
inline std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine

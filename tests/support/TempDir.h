#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away.
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder's path, without a trailing "/".
    const std::string& path() const { return _path; }
    /// path() + "/" + relative.
    std::string file(const std::string& relative) const;
    /// Writes `bytes` to a file below the folder, creating the folders between.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string _path;
};

/// Reads a whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace testing_support

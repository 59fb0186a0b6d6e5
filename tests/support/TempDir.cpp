/*
 * Owns a uniquely named folder under the system's temporary folder, made on construction and
 * removed with its contents on destruction; file() and write() place paths and bytes below it, and
 * readFile() reads any file back whole.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "client-host-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why it writes into the string's own
    // buffer.
    if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(_path, ec);
}

std::string TempDir::file(const std::string& relative) const { return _path + "/" + relative; }

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = file(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testing_support

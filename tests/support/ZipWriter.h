#pragma once
// Writes zip archives for tests, with minizip: entries are (name, bytes);
// names are stored as given, so a test can make hostile archives too.
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

/// False when the archive cannot be written.
bool writeZip(const std::string& path, const ZipEntries& entries);
/// The archive's bytes (through a temporary file).
std::string zipBytes(const ZipEntries& entries);

}  // namespace testing_support

#pragma once
// File work shared by the assets managers: the storage folder, names that
// must stay inside it (downloaded manifests and archives name files, so a
// name is checked before it becomes a path), file checksums and the
// unpacking of downloaded archives.
#include <string>

namespace engine {
namespace extension {
namespace assets {

/// True for a relative name that stays below the folder it is joined to:
/// not empty, not absolute, no "..", no backslash, no NUL byte.
bool isSafeRelativePath(const std::string& name);

/// The storage folder as an absolute path ending with "/": a relative one
/// lies below the writable path. The folder is created.
std::string storageFolder(const std::string& storagePath);

/// The MD5 digest of a file as 32 lower-case hexadecimal digits; empty when
/// it cannot be read.
std::string fileMd5(const std::string& path);

/// Unpacks the zip archive at `zipPath` into `folder` (ending with "/").
/// An archive with an entry whose name would leave the folder is refused
/// whole, before anything is written. False with `error` set.
bool unzipInto(const std::string& zipPath, const std::string& folder, std::string* error);

/// The whole file as text; empty when it cannot be read.
std::string readText(const std::string& path);
/// Writes the file through a temporary file and a rename, so that a reader
/// never sees half of it. False when it cannot.
bool writeText(const std::string& path, const std::string& text);

}  // namespace assets
}  // namespace extension
}  // namespace engine

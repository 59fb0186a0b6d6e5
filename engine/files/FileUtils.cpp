/*
 * Resolves resource names to full paths by trying each search folder with each resolution
 * subfolder in turn, reads whole files through getContents, and parses property lists into maps or
 * arrays. A single shared instance is made lazily under a mutex, and setDelegate can swap it out.
 * The search paths are kept as given and rebuilt into absolute, slash-ended folders whenever the
 * list or the resource root changes. getFileData, getDataFromFile, getStringFromFile and the
 * property-list readers all read through getContents.
 */
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"

namespace engine {

namespace {

// A function-local static, so the mutex exists before its first use whatever order the globals are
// set up in.
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
// Owned here: setDelegate deletes it when another takes its place.
FileUtils* g_instance = nullptr;

// An empty path stays empty rather than becoming "/".
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Empty when the working folder cannot be read.
std::string currentFolder() {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec ? std::string() : withTrailingSlash(cwd);
}

// Per-user data folder of the program, following the XDG convention.
std::string defaultWritablePath() {
    // Only an absolute XDG_DATA_HOME counts; a relative one falls through to HOME, then to the
    // working folder.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withTrailingSlash(xdg) + "client-host/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withTrailingSlash(home) + ".local/share/client-host/";
    return currentFolder();
}

}  // namespace

// The instance is created under the lock on first use.
FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

// The pointer is swapped under the lock and the old instance deleted outside it. Passing the
// current instance deletes nothing. After null, the next getInstance makes a fresh one.
void FileUtils::setDelegate(FileUtils* delegate) {
    FileUtils* old;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        old = g_instance;
        g_instance = delegate;
    }
    if (old != delegate) delete old;
}

void FileUtils::destroyInstance() { setDelegate(nullptr); }

// The resource root is the working folder at construction, and the search list is built from it
// right away.
FileUtils::FileUtils() : _defaultResRootPath(currentFolder()) { rebuildSearchPaths(); }

FileUtils::~FileUtils() = default;

// "data/a.plist" with "b.png" gives "data/b.png". A relativeFile without a slash leaves the name
// as given.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const {
    if (isAbsolutePath(filename)) return filename;
    const size_t slash = relativeFile.rfind('/');
    return (slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1)) + filename;
}

// Only a leading slash makes a path absolute.
bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

// A root of "/game/" and "res" give "/game/res/".
std::string FileUtils::normalizeSearchPath(const std::string& path) const {
    if (isAbsolutePath(path)) return withTrailingSlash(path);
    return withTrailingSlash(_defaultResRootPath + path);
}

void FileUtils::rebuildSearchPaths() {
    _searchPathArray.clear();
    bool hasDefaultRoot = false;
    for (const std::string& p : _originalSearchPaths) {
        std::string full = normalizeSearchPath(p);
        // Compared after normalizing, so listing "" or the root itself puts the root at that place
        // instead of appending it.
        if (full == _defaultResRootPath) hasDefaultRoot = true;
        _searchPathArray.push_back(full);
    }
    // The resource root is always searched, last unless listed explicitly.
    if (!hasDefaultRoot) _searchPathArray.push_back(_defaultResRootPath);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    // The paths are kept as given so that a later change of root can re-resolve the relative ones.
    _originalSearchPaths = searchPaths;
    rebuildSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) _originalSearchPaths.insert(_originalSearchPaths.begin(), path);
    else _originalSearchPaths.push_back(path);
    rebuildSearchPaths();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    _defaultResRootPath = withTrailingSlash(path);
    // Relative search paths follow the new root.
    rebuildSearchPaths();
}

std::string FileUtils::getWritablePath() const {
    // Computed from the environment on each call while unset. The folder is not created here.
    return _writablePath.empty() ? defaultWritablePath() : _writablePath;
}

// Setting "" stays empty and so goes back to the default path.
void FileUtils::setWritablePath(const std::string& writablePath) { _writablePath = withTrailingSlash(writablePath); }

bool FileUtils::isFileExistInternal(const std::string& fullPath) const {
    struct stat st;
    // stat follows symlinks. Only regular files count, not folders.
    return !fullPath.empty() && ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExistInternal(const std::string& fullPath) const {
    struct stat st;
    return !fullPath.empty() && ::stat(fullPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every resolution of the first folder is tried before the second folder. A relative name is found
// only through an entry of both lists. An absolute name comes back without any check.
std::string FileUtils::findFullPath(const std::string& filename) const {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return filename;
    for (const std::string& dir : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string candidate = dir + resolution + filename;
            if (isFileExistInternal(candidate)) return candidate;
        }
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::string full = findFullPath(filename);
    // The log is written only while _popupNotify is set.
    if (full.empty() && !filename.empty() && _popupNotify)
        log("fullPathForFilename: No file found at %s. Possible missing file.", filename.c_str());
    return full;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // The existence check matters for absolute names, which findFullPath returns without checking.
    std::string full = findFullPath(filename);
    return !full.empty() && isFileExistInternal(full);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);
    // Relative folders are tried in each search folder, without resolution subfolders.
    for (const std::string& dir : _searchPathArray)
        if (isDirectoryExistInternal(dir + dirPath)) return true;
    return false;
}

bool FileUtils::createDirectory(const std::string& dirPath) {
    if (dirPath.empty()) return false;
    std::error_code ec;
    // Errors are ignored and the result comes from checking afterwards, so a folder that already
    // exists gives true.
    std::filesystem::create_directories(dirPath, ec);
    return isDirectoryExistInternal(dirPath);
}

FileUtils::Status FileUtils::getContents(const std::string& filename, std::string* buffer, const char* mode) {
    // The buffer is cleared before any read, so it is empty after every failure except a null
    // buffer.
    if (!buffer) return Status::ReadFailed;
    buffer->clear();
    std::string full = fullPathForFilename(filename);
    if (full.empty() || !isFileExistInternal(full)) return Status::NotExists;

    // A null or empty mode reads in binary.
    FILE* fp = std::fopen(full.c_str(), mode && mode[0] ? mode : "rb");
    if (!fp) return Status::OpenFailed;
    struct stat st;
    if (::fstat(fileno(fp), &st) != 0) {
        std::fclose(fp);
        return Status::ObtainSizeFailed;
    }
    // The size is a hint only: some files report 0 and still have content,
    // and a file may change while it is read. Read to the end.
    std::string data;
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), fp)) > 0) data.append(chunk, n);
    bool failed = std::ferror(fp) != 0;
    std::fclose(fp);
    if (failed) return Status::ReadFailed;
    // The buffer receives the data only when the whole read succeeded.
    buffer->swap(data);
    return Status::OK;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) {
    if (size) *size = 0;
    std::string contents;
    // An empty file gives null with size 0, just as a failure does.
    if (getContents(filename, &contents, mode) != Status::OK || contents.empty()) return nullptr;
    // The bytes are allocated with malloc, to be freed with free.
    auto* bytes = static_cast<unsigned char*>(std::malloc(contents.size()));
    if (!bytes) return nullptr;
    std::memcpy(bytes, contents.data(), contents.size());
    if (size) *size = static_cast<ssize_t>(contents.size());
    return bytes;
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    ssize_t size = 0;
    unsigned char* bytes = getFileData(filename, "rb", &size);
    Data data;
    if (bytes) data.fastSet(bytes, size);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    std::string contents;
    if (getContents(filename, &contents, "rb") != Status::OK) return std::string();
    return contents;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) {
    std::string text;
    ValueMap map;
    std::string error;
    // On a read or parse failure the returned map is empty after a log line.
    if (getContents(filename, &text) != Status::OK) {
        log("FileUtils: cannot read the property list \"%s\"", filename.c_str());
    } else if (!plist::readDictionary(text.data(), text.size(), &map, &error)) {
        log("FileUtils: \"%s\" is not a property list of a dict: %s", filename.c_str(), error.c_str());
    }
    return map;
}

ValueMap FileUtils::getValueMapFromData(const char* data, int size) {
    ValueMap map;
    std::string error;
    // A size of zero or less gives an empty map without a log line.
    if (size > 0 && !plist::readDictionary(data, static_cast<size_t>(size), &map, &error)) {
        log("FileUtils: the data is not a property list of a dict: %s", error.c_str());
    }
    return map;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) {
    std::string text;
    ValueVector vector;
    std::string error;
    // Failures give an empty vector after a log line, as for maps.
    if (getContents(filename, &text) != Status::OK) {
        log("FileUtils: cannot read the property list \"%s\"", filename.c_str());
    } else if (!plist::readArray(text.data(), text.size(), &vector, &error)) {
        log("FileUtils: \"%s\" is not a property list of an array: %s", filename.c_str(), error.c_str());
    }
    return vector;
}

}  // namespace engine

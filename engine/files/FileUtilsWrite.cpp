// FileUtils: writing, renaming, removing and listing files, and the search
// resolutions order.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"

namespace engine {

namespace fs = std::filesystem;

// Hands the whole text to replaceFileAtomically and logs the error text it reports; an empty path
// is refused before any file is touched.
bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath) {
    if (fullPath.empty()) return false;
    std::string error;
    if (!replaceFileAtomically(fullPath, dataStr, &error)) {
        log("FileUtils::writeStringToFile() - %s", error.c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    std::string bytes;
    // A null Data writes an empty file rather than failing.
    if (!data.isNull()) bytes.assign(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    return writeStringToFile(bytes, fullPath);
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) {
    std::string text, error;
    // A map that cannot become property-list text is logged with the path, and the existing file
    // is left alone since no write is attempted.
    if (!plist::writeDictionary(dict, &text, &error)) {
        log("FileUtils::writeValueMapToFile() - %s: %s", fullPath.c_str(), error.c_str());
        return false;
    }
    return writeStringToFile(text, fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath) {
    std::string text, error;
    if (!plist::writeArray(vecData, &text, &error)) {
        log("FileUtils::writeValueVectorToFile() - %s: %s", fullPath.c_str(), error.c_str());
        return false;
    }
    return writeStringToFile(text, fullPath);
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    return writeValueMapToFile(dict, fullPath);
}

std::string FileUtils::getFileExtension(const std::string& filePath) const {
    const size_t slash = filePath.find_last_of('/');
    const size_t dot = filePath.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/res/v1.2/readme" gives "", while
    // "a/.hidden" gives ".hidden".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string extension = filePath.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool FileUtils::removeFile(const std::string& filepath) {
    if (!isFileExistInternal(filepath)) return false;
    return std::remove(filepath.c_str()) == 0;
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
    if (!isDirectoryExistInternal(dirPath)) return false;
    std::error_code ec;
    fs::remove_all(dirPath, ec);
    if (ec) log("FileUtils::removeDirectory() - %s: %s", dirPath.c_str(), ec.message().c_str());
    // Success needs both no error from remove_all and the folder being gone afterwards.
    return !ec && !isDirectoryExistInternal(dirPath);
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) {
    // A slash is added only when missing: ("save", "a.txt", "b.txt") renames "save/a.txt" to
    // "save/b.txt"; an empty folder leaves both names relative to the working folder.
    std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
    return renameFile(folder + oldname, folder + name);
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath) {
    if (oldfullpath.empty() || newfullpath.empty()) return false;
    std::error_code ec;
    fs::rename(oldfullpath, newfullpath, ec);
    if (ec) log("FileUtils::renameFile() - %s to %s: %s", oldfullpath.c_str(), newfullpath.c_str(), ec.message().c_str());
    return !ec;
}

long FileUtils::getFileSize(const std::string& filepath) {
    // A relative name goes through findFullPath, so no notice is logged and the first search path
    // holding it decides which file is measured.
    std::string full = isAbsolutePath(filepath) ? filepath : findFullPath(filepath);
    struct stat st;
    // A folder, or anything that is not a regular file, gives -1 like a failed lookup or stat.
    if (full.empty() || ::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

std::string FileUtils::listedFolder(const std::string& dirPath) const {
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath) ? dirPath : std::string();
    // Each search path already ends with "/", so plain concatenation forms the folder; the first
    // existing one wins.
    for (const std::string& dir : _searchPathArray) {
        if (isDirectoryExistInternal(dir + dirPath)) return dir + dirPath;
    }
    return std::string();
}

namespace {
// A listing's entry: its full path, a folder's with a trailing "/".
template <class Iterator>
std::vector<std::string> listed(const std::string& folder) {
    std::vector<std::string> files;
    if (folder.empty()) return files;
    std::error_code ec;
    // Errors come back through ec; the loop stops at the first one, so an unreadable entry midway
    // returns the entries gathered so far.
    for (Iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string path = it->path().string();
        std::error_code kind;
        // is_directory follows links, so a link to a folder also gets the "/"; when the type
        // cannot be read the error is ignored and the entry is listed as a file.
        if (it->is_directory(kind)) path += "/";
        files.push_back(path);
    }
    // Sorted by full path, so a recursive listing puts "a/" before "a/b.png" whatever order the
    // file system returns.
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    return listed<fs::directory_iterator>(listedFolder(dirPath));
}

std::vector<std::string> FileUtils::listFilesRecursively(const std::string& dirPath) const {
    return listed<fs::recursive_directory_iterator>(listedFolder(dirPath));
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    _searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (std::string order : searchResolutionsOrder) {
        if (!order.empty() && order.back() != '/') order += "/";
        if (order.empty()) hasEmpty = true;
        // Entries are compared after the "/" is added, so "hd" and "hd/" are one entry and the
        // first occurrence keeps its place: {"hd", "sd/", "hd"} becomes {"hd/", "sd/", ""}.
        if (std::find(_searchResolutionsOrderArray.begin(), _searchResolutionsOrderArray.end(), order) ==
            _searchResolutionsOrderArray.end()) {
            _searchResolutionsOrderArray.push_back(order);
        }
    }
    if (!hasEmpty) _searchResolutionsOrderArray.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::vector<std::string> orders = _searchResolutionsOrderArray;
    std::string entry = order.empty() || order.back() == '/' ? order : order + "/";
    // Because duplicates keep their first place, adding an existing entry at the front moves it
    // there, while adding it at the back leaves it where it was.
    if (front) {
        orders.insert(orders.begin(), entry);
    } else {
        // Before the path itself, which stays last.
        auto last = std::find(orders.begin(), orders.end(), std::string());
        // The stored array always holds "", so find lands on it: {"hd/", ""} plus "sd" gives
        // {"hd/", "sd/", ""}; adding "" itself changes nothing.
        orders.insert(last, entry);
    }
    setSearchResolutionsOrder(orders);
}

}  // namespace engine

#pragma once
// File access with search paths. A relative name is looked up in every search
// path in order (each relative search path taken below the default resource
// root); the first existing file wins. Absolute paths start with "/".
//
// Tests and tools may install their own subclass with setDelegate.
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    /// Result of the whole-file read.
    enum class Status {
        OK = 0,
        NotExists,        // the file does not exist
        OpenFailed,       // it exists but could not be opened
        ReadFailed,       // it was opened but reading failed
        ObtainSizeFailed, // its size could not be read
    };

    /// The installed instance (the default one is created on first use).
    static FileUtils* getInstance();
    /// Installs `delegate` as the instance and deletes the previous one
    /// (null restores a fresh default on next use).
    static void setDelegate(FileUtils* delegate);
    static void destroyInstance();

    FileUtils();
    virtual ~FileUtils();

    // Search paths. A relative entry is resolved against the default resource
    // root; every stored entry ends with "/".
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const std::string& path, bool front = false);
    virtual const std::vector<std::string>& getSearchPaths() const { return _searchPathArray; }
    /// The search paths as they were given (before resolving).
    virtual const std::vector<std::string>& getOriginalSearchPaths() const { return _originalSearchPaths; }
    virtual void setDefaultResourceRootPath(const std::string& path);
    virtual const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }

    /// The folder for files the program writes; ends with "/".
    virtual std::string getWritablePath() const;
    virtual void setWritablePath(const std::string& writablePath);

    /// Whether a failed lookup logs a notice.
    virtual void setPopupNotify(bool notify) { _popupNotify = notify; }
    virtual bool isPopupNotify() const { return _popupNotify; }

    /// The path of the first file (not folder) that the search paths give
    /// for a relative name; an absolute name comes back as it is. Empty when
    /// nothing is found (logged when popup notices are on).
    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    /// `filename` in the folder of `relativeFile` (a file's path).
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const;
    /// Lookups are not cached: each one asks the file system, so files added
    /// or removed (an update written into a search path) are found at once,
    /// and there is nothing to purge.
    virtual void purgeCachedEntries() {}
    /// A relative name is looked up through the search paths (no notice is logged).
    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    /// Creates the folder and any missing parents; true when it exists afterwards.
    virtual bool createDirectory(const std::string& dirPath);

    /// The whole file as bytes; Data::Null when it cannot be read (or is empty).
    virtual Data getDataFromFile(const std::string& filename);
    /// The whole file as a string, zero bytes included.
    virtual std::string getStringFromFile(const std::string& filename);
    /// The whole file into `buffer` (resized to what was read); the name is
    /// resolved with fullPathForFilename. `mode` is the fopen mode ("rb").
    /// The other readers go through this one.
    virtual Status getContents(const std::string& filename, std::string* buffer, const char* mode = "rb");
    /// The whole file in a new malloc buffer that the caller frees; null with
    /// *size 0 when it cannot be read. `mode` is the fopen mode.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);

    /// The root dict of an XML property list file (PropertyList.h); an empty
    /// map, and a log line naming the file, when it cannot be read.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* data, int size);
    /// The root array of an XML property list file; empty as above.
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    // Writing, renaming and removing (FileUtilsWrite.cpp). Paths are used as
    // given; a relative one is relative to the working folder.
    /// Replaces the file's contents in one step: a crash or a kill during the
    /// write leaves the old contents or the new ones, never a mix.
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath);
    /// The dict (the array) as an XML property list file (PropertyList.h),
    /// replaced in one step as above; getValueMapFromFile reads it back.
    virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath);
    /// The same as writeValueMapToFile.
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    /// The extension of the path's last part, from its last dot, in lower
    /// case (".png"); empty when it has none.
    virtual std::string getFileExtension(const std::string& filePath) const;
    virtual bool removeFile(const std::string& filepath);
    /// Removes the folder and everything in it.
    virtual bool removeDirectory(const std::string& dirPath);
    /// Renames `oldname` to `name`, both in the folder `path`.
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    /// The file's size in bytes (a relative name goes through the search
    /// paths); -1 when there is no such file.
    virtual long getFileSize(const std::string& filepath);
    /// The entries of a folder as full paths, folders with a trailing "/";
    /// empty when the folder cannot be read.
    virtual std::vector<std::string> listFiles(const std::string& dirPath) const;
    /// The same for the folder and every folder below it (a link to a
    /// folder is listed, not entered).
    virtual std::vector<std::string> listFilesRecursively(const std::string& dirPath) const;

    /// Sub-folders tried in each search path before the path itself ("" is
    /// the path itself and is always last when not listed).
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const { return _searchResolutionsOrderArray; }

protected:
    /// Whether a file (not a folder) exists at an absolute path.
    virtual bool isFileExistInternal(const std::string& fullPath) const;
    virtual bool isDirectoryExistInternal(const std::string& fullPath) const;
    /// A search-path entry resolved against the default root, ending with "/".
    std::string normalizeSearchPath(const std::string& path) const;
    /// The search without the notice.
    std::string findFullPath(const std::string& filename) const;
    void rebuildSearchPaths();
    /// The folder a listing reads: an absolute one, else the first search
    /// path that has it; empty when none does.
    std::string listedFolder(const std::string& dirPath) const;

    std::vector<std::string> _searchPathArray;
    std::vector<std::string> _originalSearchPaths;
    std::string _defaultResRootPath;
    std::string _writablePath;
    std::vector<std::string> _searchResolutionsOrderArray{""};
    bool _popupNotify = true;
};

}  // namespace engine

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

protected:
    /// Whether a file (not a folder) exists at an absolute path.
    virtual bool isFileExistInternal(const std::string& fullPath) const;
    virtual bool isDirectoryExistInternal(const std::string& fullPath) const;
    /// A search-path entry resolved against the default root, ending with "/".
    std::string normalizeSearchPath(const std::string& path) const;
    /// The search without the notice.
    std::string findFullPath(const std::string& filename) const;
    void rebuildSearchPaths();

    std::vector<std::string> _searchPathArray;
    std::vector<std::string> _originalSearchPaths;
    std::string _defaultResRootPath;
    std::string _writablePath;
    bool _popupNotify = true;
};

}  // namespace engine

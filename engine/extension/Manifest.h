#pragma once
// The manifest of an assets update, a JSON document:
//   {"packageUrl": "http://host/assets/",       where the asset files are
//    "remoteManifestUrl": "http://host/project.manifest",
//    "remoteVersionUrl": "http://host/version.manifest",
//    "version": "1.0.2",
//    "assets": {"src/main.lua": {"md5": "...", "compressed": false, "size": 1234}, ...},
//    "searchPaths": ["res/"]}
// A version file is a manifest without assets. The assets manager records
// in its saved copy which assets have been downloaded ("downloadState"), so
// that an interrupted update goes on where it stopped.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace extension {

class Manifest : public Ref {
public:
    enum class DownloadState { UNSTARTED = 0, DOWNLOADING = 1, SUCCESSED = 2 };

    struct Asset {
        std::string md5;
        bool compressed = false;
        double size = 0;  // bytes, 0 when the manifest does not say
        DownloadState downloadState = DownloadState::UNSTARTED;
    };

    /// An empty manifest (not loaded), autoreleased.
    static Manifest* create();

    /// Reads a manifest; false (and not loaded) when the text is not one.
    bool parse(const std::string& json, std::string* error = nullptr);
    bool parseFile(const std::string& fullPath, std::string* error = nullptr);
    /// The manifest as JSON, download states included.
    std::string toJson() const;

    /// Whether a whole manifest (with its assets) was read.
    bool isLoaded() const { return _loaded; }
    /// Whether at least its version was read.
    bool isVersionLoaded() const { return _versionLoaded; }

    const std::string& getVersion() const { return _version; }
    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::string& getManifestFileUrl() const { return _manifestUrl; }
    const std::string& getVersionFileUrl() const { return _versionUrl; }
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    const std::map<std::string, Asset>& getAssets() const { return _assets; }
    void setAssetDownloadState(const std::string& key, DownloadState state);

    /// Compares dotted versions part by part ("1.10" > "1.9"), numerically
    /// where both parts are numbers: negative, 0 or positive.
    static int compareVersions(const std::string& a, const std::string& b);

private:
    void clear();

    bool _loaded = false;
    bool _versionLoaded = false;
    std::string _version;
    std::string _packageUrl;
    std::string _manifestUrl;
    std::string _versionUrl;
    std::vector<std::string> _searchPaths;
    std::map<std::string, Asset> _assets;
};

}  // namespace extension
}  // namespace engine

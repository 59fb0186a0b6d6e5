#pragma once
// Updates a game's files from a server, driven by manifests: the local
// manifest (the bundled one, or the copy saved by the last update) names
// the server's version file and manifest; when the server's version is
// newer, the assets whose checksum changed are downloaded into the storage
// folder, verified, and unpacked when they are archives, and the new
// manifest is saved. Progress and results are events (EventAssetsManagerEx)
// under the manager's event name, on the engine thread.
//
// An update that stops half-way (a failed asset, the program ends) keeps a
// record of the assets it has; the next update of the same version fetches
// only the others, and downloadFailedAssets retries the failed ones.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/extension/EventAssetsManagerEx.h"
#include "engine/extension/Manifest.h"

namespace engine {
namespace network {
class Downloader;
class DownloadTask;
}  // namespace network

namespace extension {

class AssetsManagerEx : public Ref {
public:
    enum class State {
        UNCHECKED,
        PREDOWNLOAD_VERSION,
        DOWNLOADING_VERSION,
        VERSION_LOADED,
        PREDOWNLOAD_MANIFEST,
        DOWNLOADING_MANIFEST,
        MANIFEST_LOADED,
        NEED_UPDATE,
        UPDATING,
        UP_TO_DATE,
        FAIL_TO_UPDATE,
    };

    /// `manifestUrl` is the bundled manifest (a file on the search paths);
    /// `storagePath` the folder that receives the update (relative ones lie
    /// below the writable path). Null only when the folder cannot be made.
    static AssetsManagerEx* create(const std::string& manifestUrl, const std::string& storagePath);
    ~AssetsManagerEx() override;

    /// Asks the server whether a newer version exists (NEW_VERSION_FOUND or
    /// ALREADY_UP_TO_DATE, or an error event).
    void checkUpdate();
    /// Checks when not checked yet, then downloads the new version.
    void update();
    /// After UPDATE_FAILED: downloads the assets that failed.
    void downloadFailedAssets();

    State getState() const { return _state; }
    const std::string& getStoragePath() const { return _storagePath; }
    Manifest* getLocalManifest() const { return _localManifest; }
    /// The server's manifest once it is loaded, else null.
    Manifest* getRemoteManifest() const { return _remoteManifest; }
    /// The custom event name of this manager's events.
    std::string getEventName() const;

    /// Asset ids of the version file and the manifest in error events.
    static const char* const VERSION_ID;
    static const char* const MANIFEST_ID;

private:
    AssetsManagerEx() = default;
    bool init(const std::string& manifestUrl, const std::string& storagePath);
    void loadLocalManifest(const std::string& manifestUrl);
    void forgetCachedUpdate(const Manifest& cached);
    void prependSearchPaths(const Manifest& manifest);
    network::Downloader& downloader();

    void downloadVersion();
    void downloadManifest();
    void onDataDownloaded(const std::string& id, const std::string& data);
    void onVersionLoaded(const std::string& data);
    void onManifestLoaded(const std::string& data);
    void resumeFromRecord();

    void startUpdate();
    void downloadAssets(const std::vector<std::string>& keys);
    void onAssetProgress(const std::string& key, double received, double expected);
    void onAssetDownloaded(const std::string& key);
    void onAssetFailed(const std::string& key, EventAssetsManagerEx::EventCode code, const std::string& message,
                       int curleCode);
    void assetFinished(const std::string& key);
    void finishUpdate();
    void saveRecord();
    float percent() const;
    float percentByFile() const;

    void dispatch(EventAssetsManagerEx::EventCode code, const std::string& assetId = "",
                  const std::string& message = "", int curleCode = 0);

    State _state = State::UNCHECKED;
    std::string _storagePath;        // ends with "/"
    std::string _cacheManifestPath;  // the manifest of the last finished update
    std::string _recordPath;         // the manifest of the update under way, with its download states
    Manifest* _localManifest = nullptr;
    Manifest* _remoteManifest = nullptr;
    bool _updateRequested = false;
    std::unique_ptr<network::Downloader> _downloader;

    // The update under way.
    size_t _total = 0;                       // assets to download in all
    std::set<std::string> _succeeded;
    std::set<std::string> _failed;
    std::map<std::string, double> _running;  // asset → share received (0 to 1)
};

}  // namespace extension
}  // namespace engine

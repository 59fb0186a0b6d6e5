/*
 * Runs a manifest-driven update as a state machine moved by downloader callbacks. A check fetches
 * the version file or goes straight to the remote manifest; onManifestLoaded compares versions and
 * sets NEED_UPDATE, and startUpdate downloads each changed asset as a file task into the storage
 * folder. Every asset ends in onAssetDownloaded or onAssetFailed, which update _succeeded, _failed
 * and _running, rewrite the record and call assetFinished to close the update once all counted
 * assets settle. _updateRequested lets update() start downloading as soon as its check finds a new
 * manifest; finishUpdate makes that manifest local and prepends its folders to the search paths.
 */
#include "engine/extension/AssetsManagerEx.h"

#include <cstdio>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/extension/AssetsStorage.h"
#include "engine/files/FileUtils.h"
#include "engine/network/Downloader.h"
#include "engine/scene/Director.h"

namespace engine {
namespace extension {

namespace {

using Code = EventAssetsManagerEx::EventCode;
using Download = Manifest::DownloadState;

// File names inside the storage folder: the manifest saved by the last finished update, and the
// record of the update under way.
const char kCacheManifest[] = "project.manifest";
const char kRecordManifest[] = "project.manifest.temp";

// Keeps the manager alive while it reports: a script may release it from
// inside an event.
class KeepAlive {
public:
    explicit KeepAlive(Ref* object) : _object(object) { _object->retain(); }
    ~KeepAlive() { _object->release(); }

private:
    Ref* _object;
};

// True only when the remote version compares strictly greater; equal versions count as up to date.
bool isNewer(const Manifest& remote, const Manifest& local) {
    return Manifest::compareVersions(remote.getVersion(), local.getVersion()) > 0;
}

}  // namespace

const char* const AssetsManagerEx::VERSION_ID = "@version";
const char* const AssetsManagerEx::MANIFEST_ID = "@manifest";

// Returns an autoreleased manager, or null when init fails, which happens only when the storage
// folder is not a directory after the attempt to create it.
AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl, const std::string& storagePath) {
    auto* manager = new AssetsManagerEx();
    if (!manager->init(manifestUrl, storagePath)) {
        delete manager;
        return nullptr;
    }
    manager->autorelease();
    return manager;
}

AssetsManagerEx::~AssetsManagerEx() {
    _downloader.reset();  // no callback of it runs from now on
    if (_localManifest) _localManifest->release();
    if (_remoteManifest) _remoteManifest->release();
}

// The local manifest is retained here and released in the destructor; it is non-null after a
// successful init even when nothing could be parsed, so later calls test isLoaded rather than the
// pointer.
bool AssetsManagerEx::init(const std::string& manifestUrl, const std::string& storagePath) {
    _storagePath = assets::storageFolder(storagePath);
    if (!std::filesystem::is_directory(_storagePath)) {
        log("AssetsManagerEx::init - cannot create the storage folder %s", _storagePath.c_str());
        return false;
    }
    _cacheManifestPath = _storagePath + kCacheManifest;
    _recordPath = _storagePath + kRecordManifest;
    _localManifest = Manifest::create();
    _localManifest->retain();
    loadLocalManifest(manifestUrl);
    return true;
}

// The saved manifest of an earlier update wins over the bundled one unless
// the bundled one is newer (the program itself was updated since).
void AssetsManagerEx::loadLocalManifest(const std::string& manifestUrl) {
    Manifest* cached = Manifest::create();
    cached->parseFile(_cacheManifestPath);
    std::string bundledPath = FileUtils::getInstance()->fullPathForFilename(manifestUrl);
    if (!bundledPath.empty()) _localManifest->parseFile(bundledPath);
    if (cached->isLoaded()) {
        // Example: bundled 1.2 and cached 1.1 keeps the bundled one and deletes the cached
        // update's files; bundled 1.1 and cached 1.2, or no bundled manifest at all, switches to
        // the cached one.
        if (!_localManifest->isLoaded() || !isNewer(*_localManifest, *cached)) {
            _localManifest->release();
            _localManifest = cached;
            _localManifest->retain();
        } else {
            forgetCachedUpdate(*cached);
        }
    }
    if (_localManifest->isLoaded()) {
        prependSearchPaths(*_localManifest);
    } else {
        log("AssetsManagerEx - no local manifest at %s", manifestUrl.c_str());
    }
}

// Removes the files of a stale update: only those its manifest names.
void AssetsManagerEx::forgetCachedUpdate(const Manifest& cached) {
    // Removal errors are ignored, and names failing isSafeRelativePath are skipped, so only paths
    // below the storage folder are removed.
    std::error_code ignored;
    for (const auto& asset : cached.getAssets())
        if (assets::isSafeRelativePath(asset.first)) std::filesystem::remove(_storagePath + asset.first, ignored);
    std::filesystem::remove(_cacheManifestPath, ignored);
}

void AssetsManagerEx::prependSearchPaths(const Manifest& manifest) {
    std::vector<std::string> front;
    for (const std::string& path : manifest.getSearchPaths())
        if (assets::isSafeRelativePath(path)) front.push_back(_storagePath + path);
    // The storage root goes after the manifest's own folders and before every older search path,
    // so updated files are found ahead of the bundled ones.
    front.push_back(_storagePath);
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> paths = front;
    for (const std::string& path : files->getSearchPaths()) {
        bool duplicate = false;
        // An old entry equal to a new one, with or without a trailing slash, is dropped, so
        // calling this again after each update does not pile up copies: storage/res and
        // storage/res/ count as one.
        for (const std::string& added : front) duplicate = duplicate || path == added || path == added + "/";
        if (!duplicate) paths.push_back(path);
    }
    files->setSearchPaths(paths);
}

// Listeners subscribe by this name; _ID makes it differ between managers.
std::string AssetsManagerEx::getEventName() const { return "__assets_manager_" + std::to_string(_ID); }

void AssetsManagerEx::dispatch(Code code, const std::string& assetId, const std::string& message, int curleCode) {
    // Every event carries both the byte-weighted and the per-file percentage, computed at the
    // moment of dispatch.
    EventAssetsManagerEx event(getEventName(), this, code, percent(), percentByFile(), assetId, message, curleCode);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

network::Downloader& AssetsManagerEx::downloader() {
    // Created on first use; every callback captures this and routes the task's identifier
    // (VERSION_ID, MANIFEST_ID or an asset key) to the matching handler.
    if (_downloader) return *_downloader;
    _downloader.reset(new network::Downloader());
    _downloader->onDataTaskSuccess = [this](const network::DownloadTask& task, std::vector<unsigned char>& data) {
        KeepAlive keep(this);
        onDataDownloaded(task.identifier, std::string(data.begin(), data.end()));
    };
    _downloader->onFileTaskSuccess = [this](const network::DownloadTask& task) {
        KeepAlive keep(this);
        onAssetDownloaded(task.identifier);
    };
    _downloader->onTaskProgress = [this](const network::DownloadTask& task, int64_t, int64_t received,
                                         int64_t expected) {
        if (task.storagePath.empty()) return;  // the version file or the manifest
        KeepAlive keep(this);
        onAssetProgress(task.identifier, static_cast<double>(received), static_cast<double>(expected));
    };
    _downloader->onTaskError = [this](const network::DownloadTask& task, int, int internalCode,
                                      const std::string& text) {
        KeepAlive keep(this);
        // A missing version file is not an error: the manifest download decides instead. A failed
        // manifest returns to PREDOWNLOAD_MANIFEST so the next checkUpdate retries only the
        // manifest, and drops any pending update request.
        if (task.identifier == VERSION_ID) {
            log("AssetsManagerEx - no version file (%s), the manifest decides", text.c_str());
            downloadManifest();
        } else if (task.identifier == MANIFEST_ID) {
            _state = State::PREDOWNLOAD_MANIFEST;
            _updateRequested = false;
            dispatch(Code::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID, text, internalCode);
        } else {
            // Anything else is an asset key of a file task.
            onAssetFailed(task.identifier, Code::ERROR_UPDATING, text, internalCode);
        }
    };
    return *_downloader;
}

void AssetsManagerEx::checkUpdate() {
    if (!_localManifest->isLoaded()) {
        dispatch(Code::ERROR_NO_LOCAL_MANIFEST);
        return;
    }
    // Each state picks the next step: before any download the version file is fetched, after a
    // failed manifest the manifest again, and a known result is only reported again; while a
    // download runs the call does nothing.
    switch (_state) {
        case State::UNCHECKED:
        case State::PREDOWNLOAD_VERSION:
            downloadVersion();
            break;
        case State::PREDOWNLOAD_MANIFEST:
            downloadManifest();
            break;
        case State::UP_TO_DATE:
            dispatch(Code::ALREADY_UP_TO_DATE);
            break;
        case State::NEED_UPDATE:
        case State::FAIL_TO_UPDATE:
            dispatch(Code::NEW_VERSION_FOUND);
            break;
        default:  // a download is under way
            break;
    }
}

void AssetsManagerEx::update() {
    if (!_localManifest->isLoaded()) {
        dispatch(Code::ERROR_NO_LOCAL_MANIFEST);
        return;
    }
    // The flag survives the check: onManifestLoaded starts the download when it is still set, so
    // update() from UNCHECKED checks and updates in one call.
    _updateRequested = true;
    switch (_state) {
        case State::NEED_UPDATE:
        case State::FAIL_TO_UPDATE:
            startUpdate();
            break;
        case State::UP_TO_DATE:
            _updateRequested = false;
            dispatch(Code::ALREADY_UP_TO_DATE);
            break;
        default:
            checkUpdate();
            break;
    }
}

void AssetsManagerEx::downloadVersion() {
    const std::string& url = _localManifest->getVersionFileUrl();
    // Without a version file URL the check goes straight to the full manifest.
    if (url.empty()) {
        downloadManifest();
        return;
    }
    _state = State::DOWNLOADING_VERSION;
    downloader().createDownloadDataTask(url, VERSION_ID);
}

void AssetsManagerEx::downloadManifest() {
    const std::string& url = _localManifest->getManifestFileUrl();
    if (url.empty()) {
        _state = State::PREDOWNLOAD_MANIFEST;
        _updateRequested = false;
        dispatch(Code::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID, "the local manifest names no remote manifest");
        return;
    }
    _state = State::DOWNLOADING_MANIFEST;
    downloader().createDownloadDataTask(url, MANIFEST_ID);
}

void AssetsManagerEx::onDataDownloaded(const std::string& id, const std::string& data) {
    if (id == VERSION_ID) {
        onVersionLoaded(data);
    } else if (id == MANIFEST_ID) {
        onManifestLoaded(data);
    }
}

void AssetsManagerEx::onVersionLoaded(const std::string& data) {
    Manifest* version = Manifest::create();
    // An unreadable version file does not fail the check; the full manifest is fetched instead.
    if (!version->parse(data)) {
        log("AssetsManagerEx - the version file cannot be read, the manifest decides");
        downloadManifest();
        return;
    }
    _state = State::VERSION_LOADED;
    // Only a newer version costs the manifest download; otherwise the check ends here as up to
    // date.
    if (isNewer(*version, *_localManifest)) {
        downloadManifest();
        return;
    }
    _state = State::UP_TO_DATE;
    _updateRequested = false;
    dispatch(Code::ALREADY_UP_TO_DATE);
}

void AssetsManagerEx::onManifestLoaded(const std::string& data) {
    Manifest* remote = Manifest::create();
    std::string error;
    // When parse gives no error text, the message says the manifest has no assets.
    if (!remote->parse(data, &error) || !remote->isLoaded()) {
        _state = State::PREDOWNLOAD_MANIFEST;
        _updateRequested = false;
        dispatch(Code::ERROR_PARSE_MANIFEST, MANIFEST_ID, error.empty() ? "the manifest has no assets" : error);
        return;
    }
    if (_remoteManifest) _remoteManifest->release();
    _remoteManifest = remote;
    _remoteManifest->retain();
    _state = State::MANIFEST_LOADED;
    // Equal or older remote versions end the check without touching the storage folder.
    if (!isNewer(*_remoteManifest, *_localManifest)) {
        _state = State::UP_TO_DATE;
        _updateRequested = false;
        dispatch(Code::ALREADY_UP_TO_DATE);
        return;
    }
    // The record is read before NEED_UPDATE so startUpdate sees the assets an interrupted update
    // already finished as SUCCESSED.
    resumeFromRecord();
    _state = State::NEED_UPDATE;
    dispatch(Code::NEW_VERSION_FOUND);
    // A listener of NEW_VERSION_FOUND may already have called update() and moved the state to
    // UPDATING; testing the state again keeps the download from starting twice.
    if (_updateRequested && _state == State::NEED_UPDATE) startUpdate();
}

// An earlier update of this same version left a record: the assets it
// downloaded (and that are still there, unchanged) are not fetched again.
void AssetsManagerEx::resumeFromRecord() {
    Manifest* record = Manifest::create();
    std::error_code ignored;
    // A missing, unreadable or other-version record is deleted so it cannot mark assets of a
    // different version as done.
    if (!record->parseFile(_recordPath) || record->getVersion() != _remoteManifest->getVersion()) {
        std::filesystem::remove(_recordPath, ignored);
        return;
    }
    for (const auto& asset : _remoteManifest->getAssets()) {
        auto done = record->getAssets().find(asset.first);
        if (done == record->getAssets().end() || done->second.downloadState != Download::SUCCESSED) continue;
        // An asset counts as done only when the record has it succeeded with the same checksum the
        // new manifest lists.
        if (done->second.md5 != asset.second.md5 || !assets::isSafeRelativePath(asset.first)) continue;
        // Archives are deleted after unpacking, so only plain files can be checked for presence.
        if (!asset.second.compressed && !std::filesystem::exists(_storagePath + asset.first)) continue;
        _remoteManifest->setAssetDownloadState(asset.first, Download::SUCCESSED);
    }
}

void AssetsManagerEx::startUpdate() {
    _updateRequested = false;
    _state = State::UPDATING;
    _succeeded.clear();
    _failed.clear();
    _running.clear();
    // Names failing isSafeRelativePath still count in _total and are failed at once, so an update
    // that holds them ends in FAIL_TO_UPDATE.
    std::vector<std::string> keys, unsafe;
    const auto& local = _localManifest->getAssets();
    for (const auto& asset : _remoteManifest->getAssets()) {
        if (!assets::isSafeRelativePath(asset.first)) {
            unsafe.push_back(asset.first);
            continue;
        }
        if (asset.second.downloadState == Download::SUCCESSED) continue;
        auto old = local.find(asset.first);
        // An asset is skipped when the local manifest lists the same checksum and the file is
        // found on the search paths; an archive with the same checksum is taken as unpacked
        // already.
        if (old != local.end() && old->second.md5 == asset.second.md5 &&
            (asset.second.compressed || FileUtils::getInstance()->isFileExist(asset.first))) {
            continue;  // unchanged, here already
        }
        keys.push_back(asset.first);
    }
    _total = keys.size() + unsafe.size();
    // The record is written before any download so it carries the new version even when the
    // program stops before the first asset finishes.
    saveRecord();
    // While these fail, _running is still empty, but assetFinished ends the update only when
    // succeeded plus failed reach _total, which the pending keys prevent.
    for (const std::string& key : unsafe)
        onAssetFailed(key, Code::ERROR_UPDATING, "the asset's name leaves the storage folder", 0);
    // Nothing to fetch, e.g. every asset came from the record or is unchanged: the update finishes
    // at once.
    if (_total == 0) {
        finishUpdate();
        return;
    }
    downloadAssets(keys);
}

void AssetsManagerEx::downloadAssets(const std::vector<std::string>& keys) {
    const std::string& packageUrl = _remoteManifest->getPackageUrl();
    for (const std::string& key : keys) {
        // Each key enters _running at 0 before its task starts, which onAssetProgress and
        // onAssetDownloaded require; the task identifier is the key, and the file lands at the
        // same relative path below the storage folder.
        _running[key] = 0.0;
        _remoteManifest->setAssetDownloadState(key, Download::DOWNLOADING);
        downloader().createDownloadFileTask(packageUrl + key, _storagePath + key, key);
    }
}

float AssetsManagerEx::percentByFile() const {
    // Example: 4 assets with 1 succeeded gives 25; assets taken over from the record are in
    // neither count.
    return _total == 0 ? 0.0f : 100.0f * static_cast<float>(_succeeded.size()) / static_cast<float>(_total);
}

// By bytes when the manifest gives every size, else by files with the
// share of each file under way.
float AssetsManagerEx::percent() const {
    if (_total == 0 || !_remoteManifest) return 0.0f;
    const auto& all = _remoteManifest->getAssets();
    double totalBytes = 0, doneBytes = 0;
    bool sized = true;
    // Adds one asset's size to the totals, weighted by its received share; an unknown key or a
    // size of 0 clears sized.
    auto share = [&](const std::string& key, double part) {
        auto it = all.find(key);
        double size = it == all.end() ? 0 : it->second.size;
        sized = sized && size > 0;
        totalBytes += size;
        doneBytes += size * part;
    };
    double doneFiles = static_cast<double>(_succeeded.size());
    for (const std::string& key : _succeeded) share(key, 1.0);
    for (const std::string& key : _failed) share(key, 0.0);
    for (const auto& running : _running) {
        share(running.first, running.second);
        doneFiles += running.second;
    }
    // Bytes are used only when every asset has a size and all of _total are succeeded, failed or
    // running, else the byte total would be incomplete. Example: sizes 100 and 300, the first done
    // and the second half received gives (100+150)/400 = 62.5; by files the same state gives
    // (1+0.5)/2 = 75.
    if (sized && totalBytes > 0 && _succeeded.size() + _failed.size() + _running.size() == _total)
        return static_cast<float>(100.0 * doneBytes / totalBytes);
    return static_cast<float>(100.0 * doneFiles / static_cast<double>(_total));
}

void AssetsManagerEx::onAssetProgress(const std::string& key, double received, double expected) {
    auto it = _running.find(key);
    // Keys no longer running and transfers without a known length send no event.
    if (it == _running.end() || expected <= 0) return;
    // Clamped so a transfer larger than announced cannot push the share above 1.
    it->second = std::min(received / expected, 1.0);
    dispatch(Code::UPDATE_PROGRESSION, key);
}

void AssetsManagerEx::onAssetDownloaded(const std::string& key) {
    // A key not in _running has already been settled; a late callback for it is ignored.
    if (!_running.count(key)) return;
    const std::string path = _storagePath + key;
    const Manifest::Asset& asset = _remoteManifest->getAssets().at(key);
    // An empty checksum in the manifest skips verification; a mismatch deletes the file so it
    // cannot be taken as present later.
    if (!asset.md5.empty() && assets::fileMd5(path) != asset.md5) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        onAssetFailed(key, Code::ERROR_UPDATING, "the downloaded file fails its checksum", 0);
        return;
    }
    if (asset.compressed) {
        std::string error;
        // An archive unpacks into its own folder, e.g. res/pack.zip into storage/res/, and is
        // deleted whether or not unpacking worked.
        std::string folder = std::filesystem::path(path).parent_path().string() + "/";
        bool unpacked = assets::unzipInto(path, folder, &error);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (!unpacked) {
            onAssetFailed(key, Code::ERROR_DECOMPRESS, error, 0);
            return;
        }
    }
    _running.erase(key);
    _succeeded.insert(key);
    _remoteManifest->setAssetDownloadState(key, Download::SUCCESSED);
    // The record is rewritten after each success so an interrupted update resumes from here.
    saveRecord();
    dispatch(Code::ASSET_UPDATED, key);
    dispatch(Code::UPDATE_PROGRESSION, key);
    // assetFinished comes last so this asset's events precede UPDATE_FINISHED or UPDATE_FAILED.
    assetFinished(key);
}

void AssetsManagerEx::onAssetFailed(const std::string& key, Code code, const std::string& message, int curleCode) {
    _running.erase(key);
    _failed.insert(key);
    // UNSTARTED keeps the asset out of the resumed set when the record is next saved and read.
    _remoteManifest->setAssetDownloadState(key, Download::UNSTARTED);
    log("AssetsManagerEx - %s not updated: %s", key.c_str(), message.c_str());
    dispatch(code, key, message, curleCode);
    assetFinished(key);
}

void AssetsManagerEx::assetFinished(const std::string&) {
    // The update ends only when nothing runs, the state is still UPDATING and every counted asset
    // has settled.
    if (!_running.empty() || _state != State::UPDATING) return;
    if (_succeeded.size() + _failed.size() < _total) return;
    if (_failed.empty()) {
        finishUpdate();
        return;
    }
    // The remote manifest stays pending: update() starts over from startUpdate, and
    // downloadFailedAssets retries just the failed keys.
    _state = State::FAIL_TO_UPDATE;
    dispatch(Code::UPDATE_FAILED, "", std::to_string(_failed.size()) + " assets failed");
}

void AssetsManagerEx::downloadFailedAssets() {
    // Only keys passing isSafeRelativePath are retried; the others stay in _failed, so an update
    // whose only failures are such names stays in FAIL_TO_UPDATE. _total is kept, so the counts
    // still close the update.
    if (_state != State::FAIL_TO_UPDATE || _failed.empty()) return;
    std::vector<std::string> keys;
    for (const std::string& key : _failed)
        if (assets::isSafeRelativePath(key)) keys.push_back(key);
    if (keys.empty()) return;
    _state = State::UPDATING;
    for (const std::string& key : keys) _failed.erase(key);
    downloadAssets(keys);
}

void AssetsManagerEx::saveRecord() {
    if (!assets::writeText(_recordPath, _remoteManifest->toJson()))
        log("AssetsManagerEx - cannot write %s", _recordPath.c_str());
}

// Every asset is in: files the new version dropped go, and its manifest
// becomes the local one.
void AssetsManagerEx::finishUpdate() {
    std::error_code ignored;
    // Files the old version listed and the new one does not are deleted; names failing
    // isSafeRelativePath are left alone.
    for (const auto& asset : _localManifest->getAssets()) {
        if (_remoteManifest->getAssets().count(asset.first) || !assets::isSafeRelativePath(asset.first)) continue;
        std::filesystem::remove(_storagePath + asset.first, ignored);
    }
    // Saving the new manifest as the cache is what makes loadLocalManifest pick this version on
    // the next start; the record is not needed once the update is complete.
    if (!assets::writeText(_cacheManifestPath, _remoteManifest->toJson())) {
        log("AssetsManagerEx - cannot write %s", _cacheManifestPath.c_str());
    }
    std::filesystem::remove(_recordPath, ignored);
    // Both pointers now name the same manifest, each holding its own retain.
    _localManifest->release();
    _localManifest = _remoteManifest;
    _localManifest->retain();
    prependSearchPaths(*_localManifest);
    _state = State::UP_TO_DATE;
    dispatch(Code::UPDATE_FINISHED);
}

}  // namespace extension
}  // namespace engine

/*
 * Updates downloaded assets in a storage folder. update checks the folder and both URLs, then
 * fetches the version file as a data task. onVersion compares it with the installed version and
 * either unpacks a package left from an earlier run or downloads the package file. unpack extracts
 * it, records the new version and adds the folder to the search paths. Every outcome ends in fail
 * or onSuccess, both of which clear _updating so update can run again, and each delegate call is
 * wrapped in retain and release.
 */
#include "engine/extension/AssetsManager.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/extension/AssetsStorage.h"
#include "engine/files/FileUtils.h"
#include "engine/network/Downloader.h"

namespace engine {
namespace extension {

namespace {

using ErrorCode = AssetsManagerDelegateProtocol::ErrorCode;

const char kVersionFile[] = "assets-manager.version";
const char kDownloadedFile[] = "assets-manager.downloaded";
const char kPackageFile[] = "assets-manager-package.zip";
const char kVersionId[] = "version";
const char kPackageId[] = "package";

// Versions are read without the blanks and line ends around them.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

}  // namespace

AssetsManager* AssetsManager::create() {
    auto* manager = new AssetsManager();
    manager->init();
    manager->autorelease();
    return manager;
}

AssetsManager* AssetsManager::create(const std::string& packageUrl, const std::string& versionFileUrl,
                                     const std::string& storagePath) {
    AssetsManager* manager = create();
    manager->setPackageUrl(packageUrl);
    manager->setVersionFileUrl(versionFileUrl);
    manager->setStoragePath(storagePath);
    return manager;
}

AssetsManager::~AssetsManager() { _downloader.reset(); }

void AssetsManager::setStoragePath(const std::string& storagePath) {
    // The file names below are appended directly to this path, so it must end with a separator for
    // the files to land inside the folder.
    _storagePath = assets::storageFolder(storagePath);
}

std::string AssetsManager::versionFile() const { return _storagePath + kVersionFile; }
std::string AssetsManager::downloadedFile() const { return _storagePath + kDownloadedFile; }
std::string AssetsManager::packagePath() const { return _storagePath + kPackageFile; }

std::string AssetsManager::getVersion() const {
    return _storagePath.empty() ? std::string() : trimmed(assets::readText(versionFile()));
}

void AssetsManager::deleteVersion() {
    std::error_code ignored;
    if (!_storagePath.empty()) std::filesystem::remove(versionFile(), ignored);
}

network::Downloader& AssetsManager::downloader() {
    // Built once: the timeout is read only here, when the first download creates the downloader.
    if (_downloader) return *_downloader;
    network::DownloaderHints hints;
    if (_connectionTimeout > 0) hints.timeoutInSeconds = _connectionTimeout;
    _downloader.reset(new network::Downloader(hints));
    _downloader->onDataTaskSuccess = [this](const network::DownloadTask&, std::vector<unsigned char>& data) {
        // The version file is the only data task, so any data received is taken as the remote
        // version.
        onVersion(trimmed(std::string(data.begin(), data.end())));
    };
    _downloader->onTaskProgress = [this](const network::DownloadTask& task, int64_t, int64_t received,
                                         int64_t expected) {
        // Only the package reports progress, and an unknown size (expected <= 0) is skipped rather
        // than divided by. For example, 512 of 2048 bytes gives 25; a repeat of the same percent
        // is dropped.
        if (task.identifier != kPackageId || expected <= 0) return;
        int percent = static_cast<int>(received * 100 / expected);
        if (percent == _lastPercent) return;
        _lastPercent = percent;
        retain();  // the delegate may let the manager go
        if (_delegate) _delegate->onProgress(percent);
        release();
    };
    _downloader->onFileTaskSuccess = [this](const network::DownloadTask&) {
        // The marker is written before unpacking. If unpacking does not finish, the next onVersion
        // finds both the marker and the package and unpacks without downloading again.
        assets::writeText(downloadedFile(), _newVersion);
        unpack();
    };
    _downloader->onTaskError = [this](const network::DownloadTask& task, int, int, const std::string& text) {
        fail(ErrorCode::NETWORK, task.identifier + ": " + text);
    };
    return *_downloader;
}

void AssetsManager::update() {
    if (_updating) return;
    if (_storagePath.empty() || !std::filesystem::is_directory(_storagePath)) {
        fail(ErrorCode::CREATE_FILE, "no storage folder " + _storagePath);
        return;
    }
    if (_versionFileUrl.empty() || _packageUrl.empty()) {
        fail(ErrorCode::NETWORK, "no version file or package URL");
        return;
    }
    _updating = true;
    downloader().createDownloadDataTask(_versionFileUrl, kVersionId);
}

void AssetsManager::onVersion(const std::string& version) {
    if (version.empty()) {
        fail(ErrorCode::NETWORK, "the version file is empty");
        return;
    }
    if (version == getVersion()) {
        fail(ErrorCode::NO_NEW_VERSION, "version " + version + " is installed");
        return;
    }
    _newVersion = version;
    // Downloaded before and not unpacked: unpack it now.
    if (trimmed(assets::readText(downloadedFile())) == version && std::filesystem::exists(packagePath())) {
        unpack();
        return;
    }
    // Setting -1 makes sure the first percent, even 0, is reported.
    _lastPercent = -1;
    downloader().createDownloadFileTask(_packageUrl, packagePath(), kPackageId);
}

void AssetsManager::unpack() {
    std::string error;
    if (!assets::unzipInto(packagePath(), _storagePath, &error)) {
        std::error_code ignored;
        // A package that cannot be unzipped is removed along with its marker, so the next update
        // downloads it afresh.
        std::filesystem::remove(packagePath(), ignored);
        std::filesystem::remove(downloadedFile(), ignored);
        fail(ErrorCode::UNCOMPRESS, error);
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(packagePath(), ignored);
    // If this write fails, the package is already gone while the marker remains. The next
    // onVersion check then fails on the missing package and downloads it again.
    if (!assets::writeText(versionFile(), _newVersion)) {
        fail(ErrorCode::CREATE_FILE, "cannot write " + versionFile());
        return;
    }
    std::filesystem::remove(downloadedFile(), ignored);
    FileUtils::getInstance()->addSearchPath(_storagePath, true);
    _updating = false;
    retain();
    if (_delegate) _delegate->onSuccess();
    release();
}

void AssetsManager::fail(ErrorCode code, const std::string& why) {
    log("AssetsManager - update failed: %s", why.c_str());
    _updating = false;
    retain();
    if (_delegate) _delegate->onError(code);
    release();
}

}  // namespace extension
}  // namespace engine

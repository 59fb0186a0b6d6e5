#pragma once
// The simple assets manager: one zip package per version. The version file
// on the server holds the newest version's name; when it differs from the
// version installed last, the package is downloaded into the storage
// folder, unpacked there, and the folder goes in front of the search paths.
// Progress, success and errors reach its delegate on the engine thread.
//
// The installed version and a downloaded but not yet unpacked one are kept
// in small files of the storage folder, so that an update interrupted after
// its download is unpacked without downloading it again.
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
namespace network {
class Downloader;
}

namespace extension {

class AssetsManagerDelegateProtocol {
public:
    enum class ErrorCode { CREATE_FILE, NETWORK, NO_NEW_VERSION, UNCOMPRESS };
    virtual ~AssetsManagerDelegateProtocol() = default;
    virtual void onError(ErrorCode errorCode) {}
    virtual void onProgress(int percent) {}
    virtual void onSuccess() {}
};

class AssetsManager : public Node {
public:
    static AssetsManager* create();
    /// `storagePath`: relative ones lie below the writable path.
    static AssetsManager* create(const std::string& packageUrl, const std::string& versionFileUrl,
                                 const std::string& storagePath);
    ~AssetsManager() override;

    void setDelegate(AssetsManagerDelegateProtocol* delegate) { _delegate = delegate; }
    AssetsManagerDelegateProtocol* getDelegate() const { return _delegate; }

    void setPackageUrl(const std::string& url) { _packageUrl = url; }
    const std::string& getPackageUrl() const { return _packageUrl; }
    void setVersionFileUrl(const std::string& url) { _versionFileUrl = url; }
    const std::string& getVersionFileUrl() const { return _versionFileUrl; }
    void setStoragePath(const std::string& storagePath);
    const std::string& getStoragePath() const { return _storagePath; }
    /// Seconds a connection may take (and a transfer may stall); 0 for the downloader's own.
    void setConnectionTimeout(unsigned int seconds) { _connectionTimeout = seconds; }
    unsigned int getConnectionTimeout() const { return _connectionTimeout; }

    /// Fetches the version file and, when the version is new, the package.
    /// Ignored while an update runs.
    void update();
    /// The version installed last ("" when none).
    std::string getVersion() const;
    /// Forgets the installed version: the next update installs again.
    void deleteVersion();

private:
    network::Downloader& downloader();
    void onVersion(const std::string& version);
    void unpack();
    void fail(AssetsManagerDelegateProtocol::ErrorCode code, const std::string& why);
    std::string versionFile() const;
    std::string downloadedFile() const;
    std::string packagePath() const;

    AssetsManagerDelegateProtocol* _delegate = nullptr;
    std::string _packageUrl;
    std::string _versionFileUrl;
    std::string _storagePath;  // ends with "/"
    unsigned int _connectionTimeout = 0;
    bool _updating = false;
    std::string _newVersion;
    int _lastPercent = -1;
    std::unique_ptr<network::Downloader> _downloader;
};

}  // namespace extension
}  // namespace engine

#pragma once
// A fixture for the assets managers: a local HTTP server with a set of files
// that a test changes at will, a bundle folder on the search paths, a
// storage folder, and helpers to write manifests.
#include <openssl/evp.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "support/FrameRunner.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace testing_support {

/// MD5 of some bytes, in hexadecimal.
inline std::string md5Of(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return text;
}

/// An asset of a manifest: its key, its bytes (for the checksum) and
/// whether it is an archive to unpack.
struct AssetSpec {
    std::string key;
    std::string bytes;
    bool compressed = false;
};

class AssetsTest : public ::testing::Test {
public:
    AssetsTest() : server([this](const HttpRecord& request) { return reply(request); }) {
        engine::FileUtils::getInstance()->addSearchPath(bundle.path());
    }
    ~AssetsTest() override {
        engine::Director::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    /// Serves `bytes` at `path` ("/a.txt") from now on.
    void serve(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(_mutex);
        _files[path] = bytes;
    }
    /// `path` answers 404 from now on.
    void withdraw(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _files.erase(path);
    }
    /// The paths requested so far, in order.
    std::vector<std::string> requested() const {
        std::vector<std::string> paths;
        for (const HttpRecord& record : server.requests()) paths.push_back(record.target);
        return paths;
    }
    size_t timesRequested(const std::string& path) const {
        size_t count = 0;
        for (const std::string& target : requested()) count += target == path;
        return count;
    }

    /// A manifest of `version` whose files lie under the server's "/files/".
    std::string manifest(const std::string& version, const std::vector<AssetSpec>& assets,
                         const std::vector<std::string>& searchPaths = {}) const {
        std::string json = "{\"packageUrl\": \"" + server.url("/files/") + "\",\n\"remoteManifestUrl\": \"" +
                           server.url("/project.manifest") + "\",\n\"remoteVersionUrl\": \"" +
                           server.url("/version.manifest") + "\",\n\"version\": \"" + version + "\",\n\"assets\": {";
        for (size_t i = 0; i < assets.size(); ++i) {
            json += (i ? ",\n" : "\n") + std::string("\"") + assets[i].key + "\": {\"md5\": \"" +
                    md5Of(assets[i].bytes) + "\", \"compressed\": " + (assets[i].compressed ? "true" : "false") + "}";
        }
        json += "},\n\"searchPaths\": [";
        for (size_t i = 0; i < searchPaths.size(); ++i) json += (i ? ", \"" : "\"") + searchPaths[i] + "\"";
        return json + "]}\n";
    }
    std::string versionFile(const std::string& version) const {
        return "{\"version\": \"" + version + "\"}";
    }
    /// Serves a whole version: its version file, its manifest and its files.
    void publish(const std::string& version, const std::vector<AssetSpec>& assets,
                 const std::vector<std::string>& searchPaths = {}) {
        serve("/version.manifest", versionFile(version));
        serve("/project.manifest", manifest(version, assets, searchPaths));
        for (const AssetSpec& asset : assets) serve("/files/" + asset.key, asset.bytes);
    }

private:
    HttpReply reply(const HttpRecord& request) {
        std::lock_guard<std::mutex> lock(_mutex);
        HttpReply answer;
        auto it = _files.find(request.target);
        if (it == _files.end()) {
            answer.status = 404;
        } else {
            answer.body = it->second;
        }
        return answer;
    }

    // Before the server, which answers from them until it stops.
    std::mutex _mutex;
    std::map<std::string, std::string> _files;

protected:
    TempDir bundle;
    TempDir storage;
    LogCapture log;
    LocalHttpServer server;
};

}  // namespace testing_support

#pragma once
// The engine's downloader over libcurl: data tasks (into memory) and file
// tasks (into a temporary file beside the target, renamed when complete),
// at most `countOfMaxProcessingTasks` at a time. Callbacks run on the engine
// thread, at the next frame, and never after the downloader is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/network/EngineThreadPost.h"

namespace engine {
namespace network {

struct DownloaderHints {
    uint32_t countOfMaxProcessingTasks = 6;
    /// Connecting, and each stretch without received bytes, may take this long.
    uint32_t timeoutInSeconds = 45;
    std::string tempFileNameSuffix = ".tmp";
};

class DownloadTask {
public:
    static const int ERROR_NO_ERROR = 0;
    static const int ERROR_INVALID_PARAMS = -1;
    static const int ERROR_FILE_OP_FAILED = -2;
    static const int ERROR_IMPL_INTERNAL = -3;

    std::string identifier;
    std::string requestURL;
    /// Empty for a data task.
    std::string storagePath;
};

class Downloader {
public:
    /// Engine thread.
    Downloader();
    explicit Downloader(const DownloaderHints& hints);
    /// Stops the transfers (their callbacks never run) and waits for its threads.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    const DownloaderHints& getHints() const { return _hints; }

    std::function<void(const DownloadTask& task, std::vector<unsigned char>& data)> onDataTaskSuccess;
    std::function<void(const DownloadTask& task)> onFileTaskSuccess;
    /// Bytes of this step, bytes so far, bytes expected (0 when the server did not say).
    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected)>
        onTaskProgress;
    /// One of the ERROR_ codes, the transfer's own code (the curl code, or
    /// the HTTP status of a refused request) and a text.
    std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal, const std::string& errorStr)>
        onTaskError;

    std::shared_ptr<const DownloadTask> createDownloadDataTask(const std::string& srcUrl,
                                                               const std::string& identifier = "");
    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& srcUrl,
                                                               const std::string& storagePath,
                                                               const std::string& identifier = "");

    struct Pool;

private:
    void start(const std::shared_ptr<DownloadTask>& task);

    DownloaderHints _hints;
    EngineThreadPost _post;
    std::shared_ptr<Pool> _pool;
};

}  // namespace network
}  // namespace engine

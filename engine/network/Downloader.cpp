/*
 * Runs download tasks on a small pool of worker threads with libcurl and reports their progress
 * and results on the engine thread. The two public factory methods build a task and start() puts
 * it in the queue of a shared Pool. start() adds a worker thread whenever queued tasks outnumber
 * idle workers, up to the configured maximum. Each worker takes tasks in order and runs
 * transfer(), which writes into memory or into a temporary file that is renamed on success, then
 * hands the Outcome to deliver(). Posted functions reach the Downloader's callbacks only while
 * Pool::owner is set; the destructor clears it, sets stopping and joins the workers.
 */
#include "engine/network/Downloader.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {
namespace network {

// The task queue and its worker threads. `owner` is read and cleared on the
// engine thread only; workers read the rest under `mutex`.
struct Downloader::Pool {
    // Workers and posted functions each hold a shared_ptr to the Pool, so the Pool can outlive the
    // Downloader. Clearing this field is what silences every callback that is still queued.
    Downloader* owner = nullptr;
    // A copy of the Downloader's hints, with countOfMaxProcessingTasks already raised to at least
    // 1. Workers read the timeout and the temp suffix from this copy.
    DownloaderHints hints;
    // Points at the Downloader's own EngineThreadPost. Worker threads use it to hand progress and
    // results to the engine thread.
    EngineThreadPost* post = nullptr;

    std::mutex mutex;
    std::condition_variable wake;
    // First in, first out: workers pop from the front, so tasks begin in the order start() queued
    // them.
    std::deque<std::shared_ptr<DownloadTask>> queued;
    std::vector<std::thread> workers;
    // Counts workers blocked in wake.wait. start() compares it with the queue length to decide
    // whether another thread is needed.
    int idleWorkers = 0;
    // Atomic because receive() and checkStopping() read it on worker threads without holding the
    // mutex while curl runs.
    std::atomic<bool> stopping{false};
};

namespace {

using Pool = Downloader::Pool;

// errorCode stays ERROR_NO_ERROR on success. data is filled only for a data task.
struct Outcome {
    int errorCode = DownloadTask::ERROR_NO_ERROR;
    int internalCode = 0;
    std::string text;
    std::vector<unsigned char> data;
};

// State of one transfer while curl runs it.
struct Receiving {
    // Held so receive() can test stopping and post progress without reaching the Downloader.
    std::shared_ptr<Pool> pool;
    std::shared_ptr<DownloadTask> task;
    CURL* curl = nullptr;
    FILE* file = nullptr;
    // Points at the Outcome that transfer() returns. A null `file` means the bytes go here.
    std::vector<unsigned char>* data = nullptr;
    // Running sum across all write callbacks of this transfer. It is reported as the total so far.
    int64_t total = 0;
};

// curl_global_init must run before any curl_easy call, and call_once runs it a single time no
// matter how many Downloaders are built.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl's write callback. Any return value other than `length` makes curl stop with
// CURLE_WRITE_ERROR. That happens on a stop request or a short fwrite.
size_t receive(char* bytes, size_t size, size_t count, void* target) {
    auto* state = static_cast<Receiving*>(target);
    const size_t length = size * count;
    // Returning 0 here ends the transfer at the next chunk instead of letting it run on after
    // destruction.
    if (state->pool->stopping) return 0;
    if (state->file) {
        if (std::fwrite(bytes, 1, length, state->file) != length) return 0;
    } else {
        state->data->insert(state->data->end(), bytes, bytes + length);
    }
    state->total += static_cast<int64_t>(length);

    // curl reports -1 when the server sent no length, for example with a chunked response. Any
    // value that is not positive reaches the callback as 0.
    curl_off_t expected = -1;
    curl_easy_getinfo(state->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    const int64_t step = static_cast<int64_t>(length);
    const int64_t total = state->total;
    const int64_t expectedBytes = expected > 0 ? static_cast<int64_t>(expected) : 0;
    // The pointers are copied into the posted function because `state` lives on transfer()'s stack
    // and may be gone before the engine thread runs it.
    std::shared_ptr<Pool> pool = state->pool;
    std::shared_ptr<DownloadTask> task = state->task;
    // One post per write callback. For chunks of 16384 and then 8000 bytes with a known length of
    // 24384, the callback sees (16384, 16384, 24384), then (8000, 24384, 24384).
    pool->post->post([pool, task, step, total, expectedBytes] {
        if (!pool->owner) return;
        // A copy: the callback may replace its own function or end the downloader.
        auto callback = pool->owner->onTaskProgress;
        if (callback) callback(*task, step, total, expectedBytes);
    });
    return length;
}

// curl's transfer-info callback runs even while no bytes arrive. A nonzero return aborts with
// CURLE_ABORTED_BY_CALLBACK, so a stalled transfer also ends on stop.
int checkStopping(void* pool, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Pool*>(pool)->stopping ? 1 : 0;
}

// Runs one task to completion on the calling worker thread. Errors are returned in the Outcome and
// never thrown.
Outcome transfer(const std::shared_ptr<Pool>& pool, const std::shared_ptr<DownloadTask>& task) {
    Outcome outcome;
    if (task->requestURL.empty()) {
        outcome.errorCode = DownloadTask::ERROR_INVALID_PARAMS;
        outcome.text = "Downloader - no URL";
        return outcome;
    }
    const bool toFile = !task->storagePath.empty();
    // For the path "a/b.png" and the default suffix this is "a/b.png.tmp". It is only used when
    // toFile is true.
    const std::string tempPath = task->storagePath + pool->hints.tempFileNameSuffix;
    Receiving state;
    state.pool = pool;
    state.task = task;
    state.data = &outcome.data;
    if (toFile) {
        std::error_code ignored;
        std::filesystem::path parent = std::filesystem::path(task->storagePath).parent_path();
        // Errors are ignored here. A missing directory shows up as the fopen failure below.
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
        // Opened for binary writing. Mode "w" truncates any earlier leftover temp file.
        state.file = std::fopen(tempPath.c_str(), "wbe");
        if (!state.file) {
            outcome.errorCode = DownloadTask::ERROR_FILE_OP_FAILED;
            outcome.text = "Downloader - cannot create " + tempPath;
            return outcome;
        }
    }

    CURL* curl = curl_easy_init();
    // curl fills this buffer only on failure. Starting it empty lets the check below fall back to
    // curl_easy_strerror.
    char errorBuffer[CURL_ERROR_SIZE] = "";
    state.curl = curl;
    const long timeout = static_cast<long>(pool->hints.timeoutInSeconds);
    curl_easy_setopt(curl, CURLOPT_URL, task->requestURL.c_str());
    // Keeps curl from using signals for its timeouts, which is needed when it runs on threads
    // other than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Progress reporting must be switched on, or curl never calls checkStopping.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, pool.get());
    // A timeout of 0 sets no limits. Otherwise curl aborts a connect that takes longer than
    // timeout seconds, or a stretch of timeout seconds below 1 byte/s. No total time limit is set,
    // so a large download may run long.
    if (timeout > 0) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    }
    CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no response arrived.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    bool fileFailed = false;
    // fclose flushes buffered bytes, so a disk-full error can first appear here.
    if (state.file) fileFailed = std::fclose(state.file) != 0;
    // Only the first matching failure is recorded: curl error, then HTTP status, then close, then
    // rename. For example, a 404 completes with CURLE_OK and becomes ERROR_IMPL_INTERNAL with
    // internalCode 404.
    if (code != CURLE_OK) {
        outcome.errorCode = code == CURLE_WRITE_ERROR && toFile ? DownloadTask::ERROR_FILE_OP_FAILED
                                                                 : DownloadTask::ERROR_IMPL_INTERNAL;
        outcome.internalCode = static_cast<int>(code);
        outcome.text = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (status >= 400) {
        outcome.errorCode = DownloadTask::ERROR_IMPL_INTERNAL;
        outcome.internalCode = static_cast<int>(status);
        outcome.text = "Downloader - HTTP status " + std::to_string(status);
    } else if (fileFailed) {
        outcome.errorCode = DownloadTask::ERROR_FILE_OP_FAILED;
        outcome.text = "Downloader - cannot write " + tempPath;
    } else if (toFile && std::rename(tempPath.c_str(), task->storagePath.c_str()) != 0) {
        outcome.errorCode = DownloadTask::ERROR_FILE_OP_FAILED;
        outcome.text = "Downloader - cannot rename " + tempPath + " to " + task->storagePath;
    }
    // A failed file task leaves the target as it was and no partial file.
    if (toFile && outcome.errorCode != DownloadTask::ERROR_NO_ERROR) std::remove(tempPath.c_str());
    return outcome;
}

// Always posts, even for failures found before a transfer ran. On the engine thread exactly one
// callback runs: error, data success or file success, chosen in that order.
void deliver(const std::shared_ptr<Pool>& pool, const std::shared_ptr<DownloadTask>& task,
             const std::shared_ptr<Outcome>& outcome) {
    pool->post->post([pool, task, outcome] {
        if (!pool->owner) return;
        Downloader* owner = pool->owner;
        if (outcome->errorCode != DownloadTask::ERROR_NO_ERROR) {
            // The callback is copied for the same reason as in receive(): it may replace itself or
            // destroy the Downloader.
            auto callback = owner->onTaskError;
            if (callback) callback(*task, outcome->errorCode, outcome->internalCode, outcome->text);
        } else if (task->storagePath.empty()) {
            auto callback = owner->onDataTaskSuccess;
            // data is passed as a non-const reference, so the callback may take the bytes out of
            // the shared Outcome.
            if (callback) callback(*task, outcome->data);
        } else {
            auto callback = owner->onFileTaskSuccess;
            if (callback) callback(*task);
        }
    });
}

// Takes the Pool by value, so it stays alive for as long as this thread runs, even after the
// Downloader is gone.
void work(std::shared_ptr<Pool> pool) {
    for (;;) {
        std::shared_ptr<DownloadTask> task;
        {
            std::unique_lock<std::mutex> lock(pool->mutex);
            ++pool->idleWorkers;
            pool->wake.wait(lock, [&] { return pool->stopping || !pool->queued.empty(); });
            --pool->idleWorkers;
            // stopping is tested before the queue, so tasks still queued at destruction are
            // dropped without running.
            if (pool->stopping) return;
            task = pool->queued.front();
            pool->queued.pop_front();
        }
        auto outcome = std::make_shared<Outcome>(transfer(pool, task));
        // A transfer cut short by stopping reports nothing.
        if (pool->stopping) return;
        deliver(pool, task, outcome);
    }
}

}  // namespace

Downloader::Downloader() : Downloader(DownloaderHints()) {}

Downloader::Downloader(const DownloaderHints& hints) : _hints(hints), _pool(std::make_shared<Pool>()) {
    initCurlOnce();
    // With a limit of 0, start() would never create a worker and no task would run.
    if (_hints.countOfMaxProcessingTasks == 0) _hints.countOfMaxProcessingTasks = 1;
    _pool->owner = this;
    _pool->hints = _hints;
    _pool->post = &_post;
}

// owner is cleared first, so functions already posted to the engine thread do nothing. stopping is
// set under the mutex so a worker about to wait cannot miss the notify. The workers are moved out
// and joined outside the lock because they take the same mutex. Transfers in progress end through
// receive() and checkStopping().
Downloader::~Downloader() {
    _pool->owner = nullptr;
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_pool->mutex);
        _pool->stopping = true;
        workers.swap(_pool->workers);
    }
    _pool->wake.notify_all();
    for (auto& worker : workers) worker.join();
}

// The task is queued before this returns, so a worker may already be running it.
std::shared_ptr<const DownloadTask> Downloader::createDownloadDataTask(const std::string& srcUrl,
                                                                       const std::string& identifier) {
    auto task = std::make_shared<DownloadTask>();
    task->requestURL = srcUrl;
    task->identifier = identifier;
    start(task);
    return task;
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(const std::string& srcUrl,
                                                                       const std::string& storagePath,
                                                                       const std::string& identifier) {
    auto task = std::make_shared<DownloadTask>();
    task->requestURL = srcUrl;
    task->storagePath = storagePath;
    task->identifier = identifier;
    // An empty path would otherwise make this a data task. It is reported through onTaskError like
    // any other failure.
    if (storagePath.empty()) {
        auto outcome = std::make_shared<Outcome>();
        outcome->errorCode = DownloadTask::ERROR_INVALID_PARAMS;
        outcome->text = "Downloader - no storage path";
        // Reported like any other failure, at the next frame.
        deliver(_pool, task, outcome);
        return task;
    }
    start(task);
    return task;
}

// Example: with a maximum of 6, two busy workers (none idle) and one newly queued task, a third
// thread starts. With 6 workers already, the task waits in the queue.
void Downloader::start(const std::shared_ptr<DownloadTask>& task) {
    std::lock_guard<std::mutex> lock(_pool->mutex);
    _pool->queued.push_back(task);
    if (_pool->idleWorkers < static_cast<int>(_pool->queued.size()) &&
        _pool->workers.size() < _hints.countOfMaxProcessingTasks) {
        std::shared_ptr<Pool> pool = _pool;
        _pool->workers.emplace_back([pool] { work(pool); });
    }
    // Wakes one idle worker if any. A thread created just above finds the queue non-empty and does
    // not wait.
    _pool->wake.notify_one();
}

}  // namespace network
}  // namespace engine

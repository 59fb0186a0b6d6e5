/*
 * Runs each HttpRequest on a detached thread of its own with libcurl and hands the HttpResponse to
 * the request's callback on the engine thread. sendImmediate() copies what the request needs into
 * a Transfer, creates the response, retains the scheduler and counts the thread in the shared
 * Workers. The thread calls perform(), posts the delivery unless cancelled, then lowers the count.
 * The singleton's destructor sets cancelled, which aborts transfers in progress, and waits until
 * the count reaches zero.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace network {

// Counts the worker threads and tells them to stop.
struct HttpClient::Workers {
    // Guards `running`; `idle` is notified each time a thread finishes.
    std::mutex mutex;
    std::condition_variable idle;
    // Raised before a thread starts and lowered as its last step, so the destructor waits for
    // every thread started.
    int running = 0;
    // Atomic because curl's progress callback reads it on worker threads.
    std::atomic<bool> cancelled{false};
};

namespace {

// Created by getInstance() and deleted by destroyInstance().
HttpClient* s_instance = nullptr;

// curl_global_init must precede curl_easy calls, and call_once runs it a single time for this
// client.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the worker needs of a request, copied on the engine thread.
struct Transfer {
    // A copy of the request's fields, so the caller may change or resend the request while the
    // thread runs.
    HttpRequest::Type type;
    std::string url;
    std::vector<char> body;
    std::vector<std::string> headers;
};

// Used for both the body and the header bytes. Returning the full size tells curl to go on.
size_t appendBytes(char* data, size_t size, size_t count, void* target) {
    auto* bytes = static_cast<std::vector<char>*>(target);
    bytes->insert(bytes->end(), data, data + size * count);
    return size * count;
}

// A nonzero return makes curl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
int checkCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// Fills the response on the calling worker thread. An UNKNOWN type fails before any curl handle is
// made.
void perform(const Transfer& transfer, HttpResponse* response, std::atomic<bool>* cancelled) {
    if (transfer.type == HttpRequest::Type::UNKNOWN) {
        response->setSucceed(false);
        response->setErrorBuffer("HttpClient - unknown request type, only GET, POST, PUT or DELETE is supported");
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        response->setErrorBuffer("HttpClient - cannot create a transfer");
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = "";
    curl_slist* headerList = nullptr;
    // Each line is passed as given, e.g. "Accept: text/plain". The list is freed after the
    // transfer.
    for (const auto& line : transfer.headers) headerList = curl_slist_append(headerList, line.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Unlike the Downloader, the whole transfer has a fixed limit: a connect over 30 s or a
    // transfer over 60 s fails.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, HttpClient::kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, HttpClient::kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, response->getResponseData());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, response->getResponseHeader());
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancelled);
    if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);

    switch (transfer.type) {
        case HttpRequest::Type::POST:
        case HttpRequest::Type::PUT:
            // PUT is sent as a POST with its method name replaced, so both send the body the same
            // way.
            if (transfer.type == HttpRequest::Type::PUT) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // The size is set explicitly, so zero bytes inside the body are kept rather than
            // ending it.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
            // An empty vector may return a null data pointer. "" gives curl a valid pointer, and
            // the size is 0.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.body.empty() ? "" : transfer.body.data());
            break;
        case HttpRequest::Type::DELETE:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        default:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
    }

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Read even on failure; it stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response->setResponseCode(status);
    // Reflects only whether curl completed. A 404 reply gives isSucceed() true with response code
    // 404.
    response->setSucceed(code == CURLE_OK);
    if (code != CURLE_OK) response->setErrorBuffer(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));

    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);
}

}  // namespace

// Lazily created with no locking, so it is meant to be called on the engine thread.
HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

HttpClient::HttpClient() : _workers(std::make_shared<Workers>()) { initCurlOnce(); }

// cancelled is set first, so running transfers end at their next progress callback. The wait then
// blocks until every thread has lowered the count.
HttpClient::~HttpClient() {
    _workers->cancelled = true;
    std::unique_lock<std::mutex> lock(_workers->mutex);
    _workers->idle.wait(lock, [this] { return _workers->running == 0; });
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request) return;
    auto transfer = std::make_shared<Transfer>();
    transfer->type = request->getRequestType();
    transfer->url = request->getUrl();
    // Copies exactly getRequestDataSize() bytes, zero bytes included.
    transfer->body.assign(request->getRequestData(), request->getRequestData() + request->getRequestDataSize());
    transfer->headers = request->getHeaders();
    ccHttpRequestCallback callback = request->getCallback();

    // The response retains the request; the scheduler stays alive until the
    // delivery has run (both released on the engine thread).
    auto* response = new HttpResponse(request);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->retain();

    std::shared_ptr<Workers> workers = _workers;
    {
        std::lock_guard<std::mutex> lock(workers->mutex);
        // Counted before the thread exists, so a destructor running right after cannot miss it.
        ++workers->running;
    }
    // Everything is captured by value. The thread touches the client only through the shared
    // Workers.
    std::thread([workers, transfer, callback, response, scheduler] {
        perform(*transfer, response, &workers->cancelled);
        if (!workers->cancelled) {
            scheduler->performFunctionInEngineThread([callback, response, scheduler] {
                // The client passed is whatever getInstance() returns when the delivery runs on
                // the engine thread.
                if (callback) callback(HttpClient::getInstance(), response);
                response->release();
                scheduler->release();
            });
        }
        // Lowered after the delivery has been posted, so once the destructor sees zero, no thread
        // still uses the shared state.
        std::lock_guard<std::mutex> lock(workers->mutex);
        --workers->running;
        workers->idle.notify_all();
    }).detach();
}

}  // namespace network
}  // namespace engine

#pragma once
// One HTTP transfer for scripts over libcurl's easy interface. Scripts set it
// up while it is idle, start it, and hear about it through their listener: a
// "progress" table every frame while the transfer runs on its worker thread,
// then one final "completed", "cancelled" or "failed" table. Afterwards they
// read the status, the headers, the body, the cookies and the error.
//
// Threads: the worker thread alone uses the transfer handle and writes the
// results from start until it ends; it publishes them with the worker flag
// and the state (release order). The engine thread reads results only once
// the worker is no longer running, so no lock guards them.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <tolua++.h>

#include "engine/base/Ref.h"

namespace engine {
class Scheduler;
namespace extra {

enum class HTTPRequestState : int {
    Idle = 0,        // created; setters allowed
    Cleared = 1,     // set by the destructor only
    InProgress = 2,  // started
    Completed = 3,   // the transfer ended without a libcurl error
    Cancelled = 4,
    Failed = 5,      // the transfer ended with a libcurl error
};

enum class HTTPRequestMethod : int { GET = 0, POST = 1 };
enum class HTTPRequestAcceptEncoding : int { Identity = 0, Gzip = 1, Deflate = 2 };

class HTTPRequest : public Ref {
public:
    /// Connect and total time-out of a new request, in seconds.
    static constexpr long kDefaultTimeoutSeconds = 10;
    /// The response buffer grows in steps of this many bytes.
    static constexpr size_t kResponseBufferStep = 32768;

    /// A new idle request (autoreleased) that calls `listener` (a handler id,
    /// 0 for none; the request owns it). Returned even when the URL is bad.
    static HTTPRequest* createWithUrl(int listener, const char* url, int method = 0);

    ~HTTPRequest() override;

    /// Creates the transfer handle with the URL, user agent "libcurl", the
    /// default time-outs, redirects followed and, for POST, an empty body.
    bool initWithUrl(const char* url, int method);

    /// The per-frame poll (engine thread): progress while the transfer runs,
    /// then the final event and the release once the worker has ended.
    virtual void pollState(float dt);

    /// Stores the URL; the handle takes it only while the request is idle
    /// (a started transfer keeps the URL it began with).
    void setRequestUrl(const char* url);
    const std::string& getRequestUrl() const { return _url; }

    // Setters of an idle request. On a started one they report the failed
    // precondition and change nothing.
    void addRequestHeader(const char* line);
    /// Replaces an older value of the same key; a null value counts as "".
    void addPOSTValue(const char* key, const char* value);
    /// A raw body of `length` bytes (0: the C-string length); clears the
    /// POST values first. An empty body keeps an older raw body.
    void setPOSTData(const char* data, int length);
    /// A multipart part with the file's content (sent with `contentType`).
    void addFormFile(const char* name, const char* filePath, const char* contentType = "application/octet-stream");
    /// A multipart part with the given contents.
    void addFormContents(const char* name, const char* contents);
    void setCookieString(const char* cookie);
    /// 1 "gzip", 2 "deflate", anything else "identity".
    void setAcceptEncoding(int kind);
    /// Connect and total time-out, in seconds.
    void setTimeout(int seconds);

    /// Idle to InProgress: retains the request, starts the worker and the
    /// per-frame poll. False (nothing started) when the request is not idle.
    bool start();
    /// Idle or InProgress to Cancelled; a running transfer stops at libcurl's
    /// next progress report, ends Failed, and its final event is "cancelled".
    void cancel();
    HTTPRequestState getState() const { return _state.load(std::memory_order_acquire); }

    // Results. They are meant for a completed request; others report the
    // failed precondition, and while the worker still runs they give nothing.
    long getResponseStatusCode();
    /// Every response header line in arrival order, line ends included;
    /// "" while the transfer runs.
    std::string getResponseHeadersString();
    /// The body up to its first zero byte.
    std::string getResponseString();
    /// Pushes the whole body (zero bytes kept) as one Lua string; returns 1.
    int getResponseDataLua(lua_State* L);
    int getResponseDataLength();
    /// Writes the body to `path`; the number of bytes written, 0 on failure.
    int saveResponseData(const char* path);
    std::string getCookieString();
    /// libcurl's result code and its text ("" for success); 0 and "" while
    /// the transfer runs.
    int getErrorCode();
    std::string getErrorMessage();

    unsigned int getRequestId() const { return _requestId; }

private:
    HTTPRequest() = default;

    static void threadEntry(HTTPRequest* request);
    void performOnWorker();
    static size_t writeDataCallback(char* bytes, size_t size, size_t count, void* request);
    static size_t writeHeaderCallback(char* bytes, size_t size, size_t count, void* request);
    static int progressCallback(void* request, double downloadTotal, double downloaded, double uploadTotal,
                                double uploaded);
    static int transferInfoCallback(void* request, curl_off_t downloadTotal, curl_off_t downloaded,
                                    curl_off_t uploadTotal, curl_off_t uploaded);
    void releaseWhenWorkerDone(float dt);

    bool isIdle() const { return getState() == HTTPRequestState::Idle; }
    bool workerRunning() const { return _workerFlag.load(std::memory_order_acquire) == 1; }
    /// Reports a failed precondition of a result getter; true when the
    /// results may be read (the worker is not running).
    bool resultsReadable(bool completedOnly, const char* message);
    void callListener(const char* name, bool withProgress);

    struct FormPart {
        std::string name;
        std::string filePath;  // a file part when not empty
        std::string contents;
        std::string contentType;
    };

    unsigned int _requestId = 0;
    std::string _url;
    int _listener = 0;
    std::atomic<int> _workerFlag{0};  // 0 before start, 1 while the worker runs, 2 after
    CURL* _curl = nullptr;
    std::vector<FormPart> _formParts;
    std::atomic<HTTPRequestState> _state{HTTPRequestState::Idle};
    bool _cancelRequested = false;  // engine thread only
    int _errorCode = 0;
    std::string _errorMessage;
    std::map<std::string, std::string> _postValues;
    std::vector<std::string> _headers;
    char* _postData = nullptr;
    int _postDataLength = 0;
    long _responseCode = 0;
    std::vector<std::string> _responseHeaders;
    char* _responseBuffer = nullptr;
    size_t _responseBufferCapacity = 0;
    size_t _responseDataLength = 0;
    std::string _responseCookies;
    std::atomic<double> _dltotal{0};
    std::atomic<double> _dlnow{0};
    std::atomic<double> _ultotal{0};
    std::atomic<double> _ulnow{0};
    std::thread _worker;
    // The scheduler that runs the poll (retained from start on), so that the
    // destructor can take the poll off it without asking for a director.
    engine::Scheduler* _scheduler = nullptr;
};

}  // namespace extra
}  // namespace engine

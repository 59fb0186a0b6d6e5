/*
 * Runs one libcurl easy transfer per request on its own worker thread and reports it to a script
 * listener on the engine thread. While the state is Idle the setters fill the handle and queue
 * headers, POST values and form parts. start hands all of this to performOnWorker, which builds
 * the body, performs the transfer, collects the status and cookies and frees the handle; meanwhile
 * the curl callbacks fill the response buffer, the header lines and the progress counters. A
 * per-frame poll sends progress events and then the final event, and a later step gives back
 * start's reference once the worker flag shows the worker has ended.
 */
#include "src/script-extras/http/HTTPRequest.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/base/UrlForLog.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "src/script-runtime/LuaBoxedValue.h"
#include "src/script-runtime/LuaEngine.h"

namespace engine {
namespace extra {
namespace {

// Shared by all requests; each initWithUrl takes the next value, so the first request gets id 1.
std::atomic<unsigned int> g_lastRequestId{0};

// The script type under which callListener hands the request to the listener.
constexpr const char* kScriptTypeName = "HTTPRequest";
// Key under which pollState schedules the release step on the scheduler.
constexpr const char* kReleaseKey = "HTTPRequest::releaseWhenWorkerDone";

// Offers a failed precondition to the running script (which then raises) or
// logs it. Returns whether the condition held.
bool precondition(bool condition, const char* message) {
    if (!condition) engine::assertScriptCompatible(message);
    return condition;
}

// Clamps a progress counter into an int for the script event. NaN gives 0, values at or below
// INT_MIN give INT_MIN and values at or above INT_MAX give INT_MAX; others are truncated toward
// zero, so 1234.9 gives 1234.
int toInt32(double value) {
    // The negated comparison also holds for NaN, the only value that differs from itself.
    if (!(value > INT_MIN)) return value != value ? 0 : INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

// Name of the final event for a state other than InProgress; Idle and Cleared fall to "unknown".
const char* stateEventName(HTTPRequestState state) {
    switch (state) {
        case HTTPRequestState::Completed: return "completed";
        case HTTPRequestState::Cancelled: return "cancelled";
        case HTTPRequestState::Failed: return "failed";
        default: return "unknown";
    }
}

}  // namespace

// The result of initWithUrl is not checked. With a null URL or a failed handle the request still
// comes back with a null handle, and a later start's worker then ends it Failed with
// CURLE_FAILED_INIT.
HTTPRequest* HTTPRequest::createWithUrl(int listener, const char* url, int method) {
    auto* request = new HTTPRequest();
    request->_listener = listener;
    request->initWithUrl(url, method);
    // start takes a reference of its own for the transfer, which releaseWhenWorkerDone gives back.
    request->autorelease();
    return request;
}

bool HTTPRequest::initWithUrl(const char* url, int method) {
    if (!precondition(url != nullptr, "HTTPRequest::initWithUrl() - invalid url")) return false;
    _url = url;
    // If this fails, _curl stays null; the setters then skip their curl_easy_setopt calls and only
    // record their values.
    _curl = curl_easy_init();
    if (!_curl) return false;
    // libcurl copies string options, so a later change to _url needs a new setopt, as
    // setRequestUrl does.
    curl_easy_setopt(_curl, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(_curl, CURLOPT_USERAGENT, "libcurl");
    curl_easy_setopt(_curl, CURLOPT_CONNECTTIMEOUT, kDefaultTimeoutSeconds);
    curl_easy_setopt(_curl, CURLOPT_TIMEOUT, kDefaultTimeoutSeconds);
    // Without NOSIGNAL libcurl may use signals for time-outs, which a transfer off the main thread
    // must avoid.
    curl_easy_setopt(_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(_curl, CURLOPT_FOLLOWLOCATION, 1L);
    // An empty copied body, so a POST request sends no data unless setPOSTData or addPOSTValue
    // supply some.
    if (method == static_cast<int>(HTTPRequestMethod::POST)) {
        curl_easy_setopt(_curl, CURLOPT_POST, 1L);
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(_curl, CURLOPT_COPYPOSTFIELDS, "");
    }
    // The atomic increment gives distinct ids even across threads; the id tags this request's log
    // lines.
    _requestId = ++g_lastRequestId;
    engine::log("HTTPRequest[0x%04x] - create request with url: %s", _requestId, engine::urlForLog(_url).c_str());
    return true;
}

HTTPRequest::~HTTPRequest() {
    // The release waits for the worker's end; a request released too often
    // must still not be freed under a running worker.
    if (_worker.joinable()) _worker.join();
    // A script may release a running request (its own reference included):
    // the per-frame poll and the release step it scheduled on itself go too.
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
        _scheduler = nullptr;
    }
    // From here on any reader of the state sees Cleared, not a live transfer state.
    _state.store(HTTPRequestState::Cleared, std::memory_order_release);
    _postDataLength = 0;
    _responseDataLength = 0;
    std::free(_postData);
    _postData = nullptr;
    std::free(_responseBuffer);
    _responseBuffer = nullptr;
    // The handle is still present only when the worker never ran, because performOnWorker cleans
    // it up and nulls it.
    if (_curl) {
        curl_easy_cleanup(_curl);
        _curl = nullptr;
    }
    // The handler id was taken over from createWithUrl; it is dropped from the script engine only
    // while that engine still exists.
    if (_listener) {
        if (LuaEngine* scriptEngine = LuaEngine::getInstanceIfCreated()) scriptEngine->removeScriptHandler(_listener);
        _listener = 0;
    }
    engine::log("HTTPRequest[0x%04x] - request removed", _requestId);
}

// ---- Set-up (engine thread, idle request) ---------------------------------

void HTTPRequest::setRequestUrl(const char* url) {
    if (!precondition(url != nullptr, "HTTPRequest::setRequestUrl() - invalid url")) return;
    // The stored URL changes even on a started request, so getRequestUrl may then differ from the
    // URL being fetched.
    _url = url;
    // From start on the handle is the worker's.
    if (isIdle() && _curl) curl_easy_setopt(_curl, CURLOPT_URL, _url.c_str());
}

void HTTPRequest::addRequestHeader(const char* line) {
    if (!precondition(isIdle(), "HTTPRequest::addRequestHeader() - request not idle")) return;
    if (!precondition(line != nullptr, "HTTPRequest::addRequestHeader() - invalid header")) return;
    // A line break would end the header line and start one of the script's
    // making (or a second request) on the wire.
    if (std::strpbrk(line, "\r\n")) {
        engine::log("HTTPRequest::addRequestHeader() - a header line holds a line break: it is not added");
        return;
    }
    // Lines are turned into libcurl's header list only on the worker, in the order of these calls.
    _headers.emplace_back(line);
}

void HTTPRequest::addPOSTValue(const char* key, const char* value) {
    if (!precondition(isIdle(), "HTTPRequest::addPOSTValue() - request not idle")) return;
    if (!precondition(key != nullptr, "HTTPRequest::addPOSTValue() - invalid key")) return;
    // std::map keeps one value per key and sorts by key, so the body lists keys in sorted order,
    // not call order.
    _postValues[key] = value ? value : "";
}

void HTTPRequest::setPOSTData(const char* data, int length) {
    if (!precondition(isIdle(), "HTTPRequest::setPOSTData() - request not idle")) return;
    if (!precondition(data != nullptr, "HTTPRequest::setPOSTData() - invalid post data")) return;
    // Clearing the map keeps the raw body in effect, because the worker builds a body from POST
    // values only when the map is not empty; a later addPOSTValue therefore overrides this body.
    _postValues.clear();
    // Example: setPOSTData("abc", 0) stores 3 bytes. A caller passing the real length keeps zero
    // bytes inside the data.
    if (length <= 0) length = static_cast<int>(std::strlen(data));
    if (length == 0) return;
    std::free(_postData);
    // One extra byte for a terminating zero, so the body can also be read as a C string.
    _postData = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!_postData) {
        _postDataLength = 0;
        return;
    }
    std::memcpy(_postData, data, static_cast<size_t>(length));
    _postData[length] = '\0';
    _postDataLength = length;
    if (_curl) {
        curl_easy_setopt(_curl, CURLOPT_POST, 1L);
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(_postDataLength));
        // libcurl does not copy POSTFIELDS, so _postData must live until the transfer ends; the
        // destructor frees it only after joining the worker.
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDS, _postData);
    }
}

void HTTPRequest::addFormFile(const char* name, const char* filePath, const char* contentType) {
    // The worker reads the parts once it runs.
    if (!precondition(isIdle(), "HTTPRequest::addFormFile() - request not idle")) return;
    FormPart part;
    part.name = name ? name : "";
    part.filePath = filePath ? filePath : "";
    // performOnWorker applies the content type to file parts only.
    part.contentType = contentType ? contentType : "application/octet-stream";
    _formParts.push_back(std::move(part));
}

void HTTPRequest::addFormContents(const char* name, const char* contents) {
    if (!precondition(isIdle(), "HTTPRequest::addFormContents() - request not idle")) return;
    FormPart part;
    part.name = name ? name : "";
    // A null name or contents becomes an empty string, and such a part is still sent.
    part.contents = contents ? contents : "";
    _formParts.push_back(std::move(part));
}

void HTTPRequest::setCookieString(const char* cookie) {
    if (!precondition(isIdle(), "HTTPRequest::setCookieString() - request not idle")) return;
    // A null cookie is passed as an empty string.
    if (_curl) curl_easy_setopt(_curl, CURLOPT_COOKIE, cookie ? cookie : "");
}

void HTTPRequest::setAcceptEncoding(int kind) {
    if (!precondition(isIdle(), "HTTPRequest::setAcceptEncoding() - request not idle")) return;
    const char* encoding = "identity";
    if (kind == static_cast<int>(HTTPRequestAcceptEncoding::Gzip)) encoding = "gzip";
    if (kind == static_cast<int>(HTTPRequestAcceptEncoding::Deflate)) encoding = "deflate";
    // start turns on content decoding, so a gzip or deflate body lands decoded in the response
    // buffer.
    if (_curl) curl_easy_setopt(_curl, CURLOPT_ACCEPT_ENCODING, encoding);
}

void HTTPRequest::setTimeout(int seconds) {
    if (!precondition(isIdle(), "HTTPRequest::setTimeout() - request not idle")) return;
    if (_curl) {
        curl_easy_setopt(_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
        // The value is passed unchecked; in libcurl 0 means no limit for the total time-out and
        // the built-in default for the connect time-out.
        curl_easy_setopt(_curl, CURLOPT_TIMEOUT, static_cast<long>(seconds));
    }
}

// ---- Start, cancel, poll (engine thread) ----------------------------------

bool HTTPRequest::start() {
    if (!precondition(isIdle(), "HTTPRequest::start() - request not idle")) return false;
    // State and flag change before the thread exists, so neither the worker nor the poll sees a
    // running transfer still marked Idle.
    _state.store(HTTPRequestState::InProgress, std::memory_order_release);
    _workerFlag.store(1, std::memory_order_release);
    // This reference keeps the request alive until the worker has ended, even when the script
    // drops its own reference.
    retain();
    if (_curl) {
        curl_easy_setopt(_curl, CURLOPT_HTTP_CONTENT_DECODING, 1L);
        curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, writeDataCallback);
        curl_easy_setopt(_curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(_curl, CURLOPT_HEADERFUNCTION, writeHeaderCallback);
        curl_easy_setopt(_curl, CURLOPT_HEADERDATA, this);
        // Turning progress on enables transferInfoCallback, the only place where a cancel reaches
        // the transfer.
        curl_easy_setopt(_curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(_curl, CURLOPT_XFERINFOFUNCTION, transferInfoCallback);
        curl_easy_setopt(_curl, CURLOPT_XFERINFODATA, this);
        // An empty cookie file turns on libcurl's cookie engine without reading a file, so
        // CURLINFO_COOKIELIST has cookies to give after the transfer.
        curl_easy_setopt(_curl, CURLOPT_COOKIEFILE, "");
    }
    try {
        // From here on only the worker uses _curl, until it has ended.
        _worker = std::thread(threadEntry, this);
    } catch (const std::system_error& error) {
        // No worker: the request ends at once, and the poll reports it.
        _errorCode = CURLE_FAILED_INIT;
        _errorMessage = error.what();
        _workerFlag.store(2, std::memory_order_release);
        _state.store(HTTPRequestState::Failed, std::memory_order_release);
    }
    // The poll is scheduled even when no thread could be made, so the listener still gets
    // "failed"; start returns true either way.
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    // The lambda captures this, which stays valid because the destructor unschedules everything
    // for this target.
    _scheduler->schedulePerFrame([this](float dt) { pollState(dt); }, this, 0, false);
    return true;
}

void HTTPRequest::cancel() {
    HTTPRequestState expected = HTTPRequestState::Idle;
    // The two compare-exchanges let only Idle or InProgress become Cancelled; a Completed, Failed
    // or Cancelled request keeps its state and _cancelRequested. A cancel before start makes
    // start's idle check fail.
    if (!_state.compare_exchange_strong(expected, HTTPRequestState::Cancelled)) {
        expected = HTTPRequestState::InProgress;
        if (!_state.compare_exchange_strong(expected, HTTPRequestState::Cancelled)) return;
    }
    // pollState reads this to tell a cancel-caused Failed apart from other failures.
    _cancelRequested = true;
}

void HTTPRequest::pollState(float) {
    const HTTPRequestState state = getState();
    if (state == HTTPRequestState::InProgress) {
        callListener("progress", true);
        return;
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Once the state leaves InProgress the poll removes itself, so the final event fires once.
    scheduler->unscheduleAllForTarget(this);
    if (_workerFlag.load(std::memory_order_acquire) != 0) {
        // The release step retries every frame while the flag is 1, because a Cancelled state seen
        // here may come before the worker has ended.
        scheduler->schedule([this](float dt) { releaseWhenWorkerDone(dt); }, this, 0.0f, false, kReleaseKey);
    }
    // The worker may end the aborted transfer (Failed) before this poll sees
    // Cancelled: the listener still hears that the request was cancelled.
    const bool abortedByCancel = state == HTTPRequestState::Failed && _cancelRequested &&
                                 _errorCode == CURLE_ABORTED_BY_CALLBACK;
    callListener(abortedByCancel ? "cancelled" : stateEventName(state), false);
}

void HTTPRequest::callListener(const char* name, bool withProgress) {
    if (!_listener) return;
    LuaEngine* scriptEngine = LuaEngine::getInstanceIfCreated();
    if (!scriptEngine) return;
    LuaBoxedValueDict event;
    event["name"] = LuaBoxedValue::stringValue(name);
    if (withProgress) {
        // "total" carries the expected download size and "dltotal" the bytes downloaded so far,
        // both clamped by toInt32.
        event["total"] = LuaBoxedValue::intValue(toInt32(_dltotal.load()));
        event["dltotal"] = LuaBoxedValue::intValue(toInt32(_dlnow.load()));
    }
    event["request"] = LuaBoxedValue::objectValue(this, kScriptTypeName);
    LuaStack* stack = scriptEngine->getLuaStack();
    // The stack is cleaned first so that the handler gets the event table as its one argument.
    stack->clean();
    stack->pushLuaBoxedValueDict(event);
    stack->executeFunctionByHandler(_listener, 1);
}

void HTTPRequest::releaseWhenWorkerDone(float) {
    // This runs each frame after the final poll until the worker flag leaves 1. It then removes
    // its own timer and gives back start's reference, which may destroy the request.
    if (_workerFlag.load(std::memory_order_acquire) == 1) return;
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    release();
}

// ---- Results (engine thread) ----------------------------------------------

bool HTTPRequest::resultsReadable(bool condition, const char* message) {
    // The precondition only reports. The result depends on the worker alone, so a Failed or
    // Cancelled request whose worker has ended still yields its stored values.
    precondition(condition, message);
    return !workerRunning();
}

long HTTPRequest::getResponseStatusCode() {
    if (!resultsReadable(getState() == HTTPRequestState::Completed, "Request not completed")) return 0;
    return _responseCode;
}

std::string HTTPRequest::getResponseHeadersString() {
    std::string all;
    // There is no state check here: headers are readable after a failed or cancelled transfer as
    // well.
    if (workerRunning()) return all;
    for (const std::string& line : _responseHeaders) all += line;
    return all;
}

std::string HTTPRequest::getResponseString() {
    if (!resultsReadable(getState() == HTTPRequestState::Completed,
                         "HTTPRequest::getResponseString() - request not completed")) {
        return std::string();
    }
    // Building from a C string stops at the first zero byte; getResponseDataLua keeps such bytes.
    return _responseBuffer ? std::string(_responseBuffer) : std::string();
}

int HTTPRequest::getResponseDataLua(lua_State* L) {
    if (!resultsReadable(getState() == HTTPRequestState::Completed,
                         "HTTPRequest::getResponseDataLua() - request not completed")) {
        lua_pushlstring(L, "", 0);
        return 1;
    }
    // The buffer is null only when no body byte arrived, and then the length is 0.
    lua_pushlstring(L, _responseBuffer ? _responseBuffer : "", _responseDataLength);
    return 1;
}

int HTTPRequest::getResponseDataLength() {
    if (!resultsReadable(getState() == HTTPRequestState::Completed, "Request not completed")) return 0;
    return static_cast<int>(_responseDataLength);
}

int HTTPRequest::saveResponseData(const char* path) {
    if (!resultsReadable(getState() == HTTPRequestState::Completed,
                         "HTTPRequest::saveResponseData() - request not completed")) {
        return 0;
    }
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file) {
        engine::log("HTTPRequest::saveResponseData() - open file failure");
        return 0;
    }
    bool written = true;
    // An empty body gives an empty file and a return of 0, the same value as a failure.
    if (_responseDataLength > 0) {
        written = std::fwrite(_responseBuffer, 1, _responseDataLength, file) == _responseDataLength;
    }
    // A failed close also counts as a write failure, since buffered bytes are flushed there.
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        engine::log("HTTPRequest::saveResponseData() - write file failure");
        return 0;
    }
    return static_cast<int>(_responseDataLength);
}

std::string HTTPRequest::getCookieString() {
    if (!resultsReadable(getState() == HTTPRequestState::Completed,
                         "HTTPRequest::getCookieString() - request not completed")) {
        return std::string();
    }
    // One cookie per line, in the form libcurl's cookie list gives them.
    return _responseCookies;
}

// performOnWorker stores _errorCode before it sets the flag to 2, so once the worker has ended
// this reads the final code.
int HTTPRequest::getErrorCode() { return workerRunning() ? 0 : _errorCode; }

std::string HTTPRequest::getErrorMessage() { return workerRunning() ? std::string() : _errorMessage; }

// ---- Worker thread --------------------------------------------------------

void HTTPRequest::threadEntry(HTTPRequest* request) { request->performOnWorker(); }

void HTTPRequest::performOnWorker() {
    CURLcode code = CURLE_OK;
    std::string body;
    // Example: values {"a": "1", "b": "x y"} give the body "a=1&b=x%20y&", trailing ampersand
    // included.
    if (!_postValues.empty() && _curl) {
        curl_easy_setopt(_curl, CURLOPT_POST, 1L);
        for (const auto& entry : _postValues) {
            // A failed escape gives null, which adds an empty key or value.
            char* key = curl_easy_escape(_curl, entry.first.data(), static_cast<int>(entry.first.size()));
            char* value = curl_easy_escape(_curl, entry.second.data(), static_cast<int>(entry.second.size()));
            body += key ? key : "";
            body += '=';
            body += value ? value : "";
            body += '&';
            curl_free(key);
            curl_free(value);
        }
        // The size first: a raw body set earlier left its own size behind.
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        // COPYPOSTFIELDS makes libcurl copy the data, so the local body may go out of scope.
        curl_easy_setopt(_curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }

    curl_slist* headerList = nullptr;
    for (const std::string& line : _headers) {
        // A failed append returns null; the list built so far is kept and that line is left out.
        if (curl_slist* grown = curl_slist_append(headerList, line.c_str())) headerList = grown;
    }

    curl_mime* form = nullptr;
    if (!_formParts.empty() && _curl) {
        // The form is owned here and freed after the transfer by curl_mime_free.
        form = curl_mime_init(_curl);
        for (const FormPart& part : _formParts) {
            curl_mimepart* mimePart = curl_mime_addpart(form);
            if (!mimePart) {
                // A failing part ends the loop. A code other than CURLE_OK then skips
                // curl_easy_perform and becomes the request's error.
                code = CURLE_OUT_OF_MEMORY;
                break;
            }
            curl_mime_name(mimePart, part.name.c_str());
            if (!part.filePath.empty()) {
                code = curl_mime_filedata(mimePart, part.filePath.c_str());
                if (code == CURLE_OK) code = curl_mime_type(mimePart, part.contentType.c_str());
            } else {
                code = curl_mime_data(mimePart, part.contents.data(), part.contents.size());
            }
            if (code != CURLE_OK) break;
        }
        if (code == CURLE_OK) curl_easy_setopt(_curl, CURLOPT_MIMEPOST, form);
    }

    if (!_curl) {
        code = CURLE_FAILED_INIT;
    } else if (code == CURLE_OK) {
        // The list is set even when empty (null), which leaves no custom headers on the handle.
        curl_easy_setopt(_curl, CURLOPT_HTTPHEADER, headerList);
        code = curl_easy_perform(_curl);
    }

    if (_curl) {
        // Status and cookies are read after a failed perform too; the code stays 0 when no
        // response arrived.
        curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &_responseCode);
        curl_slist* cookies = nullptr;
        // libcurl allocates this cookie list; it is copied into _responseCookies and then freed.
        if (curl_easy_getinfo(_curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies) {
            _responseCookies.clear();
            for (curl_slist* cookie = cookies; cookie; cookie = cookie->next) {
                _responseCookies += cookie->data;
                _responseCookies += '\n';
            }
            curl_slist_free_all(cookies);
        }
        // Cleaning up on the worker and nulling the handle keeps the destructor from cleaning it
        // up a second time.
        curl_easy_cleanup(_curl);
        _curl = nullptr;
    }
    // The form and header list are freed only after the handle that referred to them.
    curl_mime_free(form);
    curl_slist_free_all(headerList);

    _errorCode = code;
    _errorMessage = code == CURLE_OK ? "" : curl_easy_strerror(code);
    // Results first, then the flag and the state that publish them. The
    // destructor joins this thread, so the request outlives these stores.
    _workerFlag.store(2, std::memory_order_release);
    _state.store(code == CURLE_OK ? HTTPRequestState::Completed : HTTPRequestState::Failed,
                 std::memory_order_release);
}

size_t HTTPRequest::writeDataCallback(char* bytes, size_t size, size_t count, void* userData) {
    auto* request = static_cast<HTTPRequest*>(userData);
    const size_t n = size * count;
    // Room for n new bytes plus a terminating zero. Example: capacity 32768 holding 32000 bytes
    // and a chunk of 16384 needs 48385, so capacity grows to 65536.
    if (request->_responseBufferCapacity < request->_responseDataLength + n + 1) {
        size_t capacity = request->_responseBufferCapacity;
        while (capacity < request->_responseDataLength + n + 1) capacity += kResponseBufferStep;
        char* grown = static_cast<char*>(std::realloc(request->_responseBuffer, capacity));
        if (!grown) return 0;  // libcurl ends the transfer with a write error
        request->_responseBuffer = grown;
        request->_responseBufferCapacity = capacity;
    }
    std::memcpy(request->_responseBuffer + request->_responseDataLength, bytes, n);
    request->_responseDataLength += n;
    // The trailing zero keeps getResponseString able to read the buffer as a C string.
    request->_responseBuffer[request->_responseDataLength] = '\0';
    return n;
}

size_t HTTPRequest::writeHeaderCallback(char* bytes, size_t size, size_t count, void* userData) {
    auto* request = static_cast<HTTPRequest*>(userData);
    const size_t n = size * count;
    // Up to a zero byte inside the line, like a C string.
    request->_responseHeaders.emplace_back(bytes, strnlen(bytes, n));
    return n;
}

int HTTPRequest::progressCallback(void* userData, double downloadTotal, double downloaded, double uploadTotal,
                                  double uploaded) {
    auto* request = static_cast<HTTPRequest*>(userData);
    // Atomic stores, because the engine thread reads the counters in callListener while the worker
    // writes them.
    request->_dltotal.store(downloadTotal);
    request->_dlnow.store(downloaded);
    request->_ultotal.store(uploadTotal);
    request->_ulnow.store(uploaded);
    // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, so a cancel takes
    // effect at the next progress report.
    return request->getState() == HTTPRequestState::Cancelled ? 1 : 0;
}

int HTTPRequest::transferInfoCallback(void* userData, curl_off_t downloadTotal, curl_off_t downloaded,
                                      curl_off_t uploadTotal, curl_off_t uploaded) {
    // Adapts libcurl's curl_off_t progress callback to the double counters.
    return progressCallback(userData, static_cast<double>(downloadTotal), static_cast<double>(downloaded),
                            static_cast<double>(uploadTotal), static_cast<double>(uploaded));
}

}  // namespace extra
}  // namespace engine

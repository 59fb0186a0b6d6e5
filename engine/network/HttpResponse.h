#pragma once
// The response to one HttpRequest. It retains its request.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine {
namespace network {

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : _request(request) {
        if (_request) _request->retain();
    }
    ~HttpResponse() override {
        if (_request) _request->release();
    }

    HttpRequest* getHttpRequest() const { return _request; }
    /// True when the transfer completed, whatever the HTTP status.
    bool isSucceed() const { return _succeed; }
    /// The body bytes.
    std::vector<char>* getResponseData() { return &_responseData; }
    /// The received header bytes, status line included, lines as sent.
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    /// The HTTP status; 0 when no response arrived.
    long getResponseCode() const { return _responseCode; }
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }

    void setSucceed(bool succeed) { _succeed = succeed; }
    void setResponseCode(long code) { _responseCode = code; }
    void setErrorBuffer(const std::string& text) { _errorBuffer = text; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    long _responseCode = 0;
    std::string _errorBuffer;
};

}  // namespace network
}  // namespace engine

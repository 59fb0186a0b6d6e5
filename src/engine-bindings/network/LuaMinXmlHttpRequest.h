#pragma once
// The XMLHttpRequest of scripts: a browser-like request over the engine's
// HTTP client. One engine request is reused by every send; the response is
// kept on the object for the script's handler to read.
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"

class LuaMinXmlHttpRequest : public engine::Ref {
public:
    enum ResponseType { kArrayBuffer = 1, kJson = 4 };

    LuaMinXmlHttpRequest();
    ~LuaMinXmlHttpRequest() override;

    /// Appends to a field already set, joined by ",".
    void setRequestHeader(const std::string& field, const std::string& value);
    /// Hands every request header line to the engine request.
    void applyRequestHeaders();
    /// Sends the engine request; the object holds one more reference until
    /// its response has been handled.
    void sendRequest();
    /// One line of the response's header block: a field, or the status line.
    void parseHeaderLine(const std::string& line);
    void handleResponse(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    // The script functions' state, read and written by the bindings.
    std::string url;
    std::string method;
    std::string data;
    int dataSize = 0;
    int readyState = 0;
    int status = 0;
    std::string statusText;
    int responseType = 0;
    unsigned int timeout = 0;
    engine::network::HttpRequest* httpRequest;
    bool withCredentials = true;
    std::unordered_map<std::string, std::string> responseHeaders;
    std::unordered_map<std::string, std::string> requestHeaders;
    bool errorFlag = false;
    bool aborted = false;
};

/*
 * Browser-style XMLHttpRequest state for scripts, kept on one engine request. The bindings fill
 * url, method and the header map; applyRequestHeaders copies the headers into the engine request;
 * sendRequest sends it and holds an extra reference. handleResponse then parses the header block
 * line by line, stores status and body, fires the script handler and drops that reference. Scripts
 * read the results from the object's fields.
 */
#include "src/engine-bindings/network/LuaMinXmlHttpRequest.h"

#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "src/script-runtime/ScriptHandlerMgr.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using engine::network::HttpClient;
using engine::network::HttpResponse;

// The engine request is created once and released only in the destructor.
LuaMinXmlHttpRequest::LuaMinXmlHttpRequest() : httpRequest(new engine::network::HttpRequest()) {}

LuaMinXmlHttpRequest::~LuaMinXmlHttpRequest() {
    // Removes the object's handlers so no recorded handler keeps pointing at the freed object.
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
    responseHeaders.clear();
    requestHeaders.clear();
    httpRequest->release();
}

void LuaMinXmlHttpRequest::setRequestHeader(const std::string& field, const std::string& value) {
    // A line break would end the header line and start one of the script's
    // making (or a second request) on the wire.
    if (field.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
        engine::log("LuaMinXmlHttpRequest::setRequestHeader() - a header field or value holds a line break: "
                    "the header is not set");
        return;
    }
    // Repeated fields are joined rather than replaced. For example, "Accept: a" followed by
    // "Accept: b" gives "a,b".
    auto it = requestHeaders.find(field);
    if (it != requestHeaders.end()) {
        it->second += "," + value;
    } else {
        requestHeaders[field] = value;
    }
}

void LuaMinXmlHttpRequest::applyRequestHeaders() {
    std::vector<std::string> lines;
    // Lines come out in unordered_map order, not in the order they were set.
    for (const auto& header : requestHeaders) lines.push_back(header.first + ": " + header.second);
    // With no headers, setHeaders is not called and the engine request's header list is left as it
    // was.
    if (!lines.empty()) httpRequest->setHeaders(lines);
}

void LuaMinXmlHttpRequest::sendRequest() {
    httpRequest->setResponseCallback(
        [this](HttpClient* client, HttpResponse* response) { handleResponse(client, response); });
    HttpClient::getInstance()->sendImmediate(httpRequest);
    // The callback captures a raw `this`. This reference keeps the object alive until
    // handleResponse runs, and every path through that method releases it.
    retain();
}

void LuaMinXmlHttpRequest::parseHeaderLine(const std::string& line) {
    // A field line splits at its first colon, and the value keeps its leading space. For example,
    // "Content-Type: text/html" gives the key "Content-Type" and the value " text/html".
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        if (!value.empty() && value.back() == '\n') value.pop_back();
        responseHeaders[line.substr(0, colon)] = value;
        return;
    }
    // The status line: the text after the protocol word is the status text
    // (code and reason phrase).
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word.find("HTTP") == std::string::npos) continue;
        std::string code;
        if (!(words >> code)) break;
        std::string rest;
        std::getline(words, rest, '\n');
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        statusText = code + " " + rest;
    }
}

void LuaMinXmlHttpRequest::handleResponse(HttpClient*, HttpResponse* response) {
    // An aborted request only drops the send's reference; nothing is parsed and no handler runs.
    if (aborted) {
        release();
        return;
    }
    // Held until the handler has run: it may drop the script's last reference.
    if (response->isSucceed()) {
        const std::vector<char>* headerBytes = response->getResponseHeader();
        std::string headers(headerBytes->begin(), headerBytes->end());
        size_t start = 0;
        // Splits the block at each '\n'. A final piece without a newline is still parsed, and
        // `start = end + 1` then ends the loop.
        while (start < headers.size()) {
            size_t end = headers.find('\n', start);
            if (end == std::string::npos) end = headers.size();
            parseHeaderLine(headers.substr(start, end - start));
            start = end + 1;
        }
        // Only 200 counts as a loaded response: the body is copied and readyState becomes 4. Any
        // other code, such as 404, sets status 0 and leaves readyState and data unchanged.
        if (response->getResponseCode() == 200) {
            status = 200;
            readyState = 4;
            const std::vector<char>* body = response->getResponseData();
            data.assign(body->begin(), body->end());
            dataSize = static_cast<int>(body->size());
        } else {
            status = 0;
        }
    } else {
        engine::log("Response failed, error buffer: %s", response->getErrorBuffer());
        // Only a failure with code 0 sets the error state; a failure with any other code leaves
        // the fields as they were.
        if (response->getResponseCode() == 0) {
            errorFlag = true;
            status = 0;
            statusText.clear();
        }
    }

    // A handler of 0 means none is recorded. The event carries only the handler and an empty name,
    // so the script reads the results from the object.
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(this, ScriptHandlerKind::XmlHttpRequest);
    if (handler) {
        if (!response->isSucceed()) engine::log("come in handler, handler is %d", handler);
        if (auto* scriptEngine = engine::ScriptEngineManager::getInstance()->getScriptEngine()) {
            engine::CommonScriptEventData eventData(handler, "");
            engine::ScriptEvent event(engine::kCommonEvent, &eventData);
            scriptEngine->sendEvent(&event);
        }
    }
    // Balances the retain in sendRequest. This may destroy the object, so nothing may touch
    // members after it.
    release();
}

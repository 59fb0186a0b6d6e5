/*
 * Reads the shell's JSON settings file into the fields of one process-wide object and copies some
 * of them into a ProjectConfig. Each key goes through small helpers that leave the field untouched
 * when the key is absent or of the wrong type, so the header's defaults survive a partial or
 * malformed file. getInstance() creates the object and reads "config.json" once, on first use.
 * Later read() calls apply further files on top of the current values.
 */
#include "src/app-shell/ConfigJsonParser.h"

#include <climits>
#include <utility>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/JsonParse.h"
#include "src/app-shell/ProjectConfig.h"

namespace {

using JsonValue = rapidjson::Value;

// The member `key` of an object, or null when it is absent.
const JsonValue* member(const JsonValue& object, const char* key) {
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool readUint(const JsonValue& object, const char* key, unsigned* out) {
    const JsonValue* value = member(object, key);
    if (!value || !value->IsUint()) return false;
    *out = value->GetUint();
    return true;
}

bool readBool(const JsonValue& object, const char* key, bool* out) {
    const JsonValue* value = member(object, key);
    if (!value || !value->IsBool()) return false;
    *out = value->GetBool();
    return true;
}

bool readString(const JsonValue& object, const char* key, std::string* out) {
    const JsonValue* value = member(object, key);
    if (!value || !value->IsString()) return false;
    out->assign(value->GetString(), value->GetStringLength());
    return true;
}

// An unsigned integer that an int field can hold; larger ones count as the
// wrong type rather than turning negative.
bool readIntField(const JsonValue& object, const char* key, int* out) {
    unsigned value = 0;
    // Negative numbers fail IsUint, and values above INT_MAX fail here, so 3000000000 leaves the
    // field as it was.
    if (!readUint(object, key, &value) || value > static_cast<unsigned>(INT_MAX)) return false;
    *out = static_cast<int>(value);
    return true;
}

// A port is taken only when it is a positive integer.
void readPort(const JsonValue& object, const char* key, int* out) {
    int port = 0;
    // A port of 0 also leaves the field at its default, for example 6010 for the console.
    if (readIntField(object, key, &port) && port > 0) *out = port;
}

}  // namespace

ConfigJsonParser* ConfigJsonParser::getInstance() {
    // The lambda runs once, under the language's rule for function-local statics, so the file is
    // read a single time even when the first calls come from several threads.
    static ConfigJsonParser* instance = [] {
        auto* parser = new ConfigJsonParser();
        parser->read("");
        return parser;
    }();
    return instance;
}

void ConfigJsonParser::read(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A missing file changes nothing, silently: the search is asked only for
    // a file it has (it would log the miss).
    if (path.empty() && !files->isFileExist("config.json")) return;
    std::string fullPath = path.empty() ? files->fullPathForFilename("config.json") : path;
    if (fullPath.empty()) return;
    std::string text = files->getStringFromFile(fullPath);
    if (text.empty()) return;

    rapidjson::Document document;
    const rapidjson::ParseResult parsed = engine::json::parse(document, text);
    if (parsed.IsError()) {
        engine::log("read json file %s failed because of %d", fullPath.c_str(), static_cast<int>(parsed.Code()));
        return;
    }
    // A root that is not an object holds none of the keys.
    if (!document.IsObject()) return;

    const JsonValue* init = member(document, "init_cfg");
    if (init && init->IsObject()) {
        unsigned width = 0, height = 0;
        // Width and height are taken only as a pair. For example, width 640 and height 960 become
        // a 960 x 640 view size.
        if (readUint(*init, "width", &width) && readUint(*init, "height", &height)) {
            // The larger side always comes first.
            if (width < height) std::swap(width, height);
            _viewSize = engine::Size(static_cast<float>(width), static_cast<float>(height));
        }
        readString(*init, "name", &_name);
        readBool(*init, "isLandscape", &_isLandscape);
        readString(*init, "entry", &_entry);
        readPort(*init, "consolePort", &_consolePort);
        readPort(*init, "debugPort", &_debugPort);
        readPort(*init, "uploadPort", &_uploadPort);
        readBool(*init, "isWindowTop", &_isWindowTop);
        readBool(*init, "showConsole", &_showConsole);
        unsigned x = 0, y = 0;
        // The window offset is also taken only when both coordinates are valid unsigned integers.
        if (readUint(*init, "winOffsetX", &x) && readUint(*init, "winOffsetY", &y))
            _windowOffset = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    }

    const JsonValue* sizes = member(document, "simulator_screen_size");
    if (sizes && sizes->IsArray()) {
        // Entries without a string title or a fitting integer width and height are skipped. Valid
        // ones are appended, so a second read() adds to the list already held.
        for (const JsonValue& element : sizes->GetArray()) {
            if (!element.IsObject()) continue;
            ScreenSize size;
            if (!readString(element, "title", &size.title) || !readIntField(element, "width", &size.width) ||
                !readIntField(element, "height", &size.height))
                continue;
            _screenSizes.push_back(size);
        }
    }
}

// The orientation comes after setFrameSize, so it acts on the size just set: a 960 x 640 view with
// isLandscape false ends as 640 x 960. If setFrameSize rejects the view size, the configuration's
// own size is turned instead. The script file is set last.
void ConfigJsonParser::applyToProjectConfig(ProjectConfig& config) const {
    config.setConsolePort(_consolePort);
    config.setFileUploadPort(_uploadPort);
    config.setFrameSize(_viewSize);
    config.setShowConsole(_showConsole);
    config.setWindowOffset(_windowOffset);
    if (_isLandscape)
        config.changeFrameOrientationToLandscape();
    else
        config.changeFrameOrientationToPortrait();
    config.setScriptFile(_entry);
}

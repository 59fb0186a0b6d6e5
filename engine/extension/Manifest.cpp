/*
 * Reads and writes the manifest JSON of an assets update. parse resets every field, then takes the
 * strings, search paths and assets it finds, skipping members of the wrong type instead of
 * failing. A version alone counts as a version file, and a version together with an assets object
 * counts as a whole manifest. toJson writes the fields back with the download states, and
 * compareVersions orders dotted version strings.
 */
#include "engine/extension/Manifest.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <cstdlib>

#include "engine/extension/AssetsStorage.h"
#include "engine/files/JsonParse.h"

namespace engine {
namespace extension {

namespace {

// A missing member, or one that is not a string, reads as empty.
std::string stringMember(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

Manifest::Asset readAsset(const rapidjson::Value& value) {
    Manifest::Asset asset;
    asset.md5 = stringMember(value, "md5");
    auto compressed = value.FindMember("compressed");
    // Only a JSON true makes an asset compressed; a missing or differently typed member means
    // false.
    asset.compressed = compressed != value.MemberEnd() && compressed->value.IsBool() && compressed->value.GetBool();
    auto size = value.FindMember("size");
    // A missing or non-numeric size stays 0, which means unknown.
    if (size != value.MemberEnd() && size->value.IsNumber()) asset.size = size->value.GetDouble();
    auto state = value.FindMember("downloadState");
    // From a saved copy only 2 (downloaded) is kept. Any other value, 1 included, reads as not
    // started, so the asset is fetched again.
    if (state != value.MemberEnd() && state->value.IsInt() && state->value.GetInt() == 2)
        asset.downloadState = Manifest::DownloadState::SUCCESSED;
    return asset;
}

// "1.10.2" → {"1", "10", "2"}.
std::vector<std::string> versionParts(const std::string& version) {
    std::vector<std::string> parts;
    size_t begin = 0;
    // The <= also takes the part after a last dot: "1." gives {"1", ""}, and "" gives {""}.
    while (begin <= version.size()) {
        size_t end = version.find('.', begin);
        if (end == std::string::npos) end = version.size();
        parts.push_back(version.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

bool isNumber(const std::string& text) {
    // At most 18 digits, so the value atoll returns fits a long long.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

Manifest* Manifest::create() {
    auto* manifest = new Manifest();
    manifest->autorelease();
    return manifest;
}

void Manifest::clear() {
    _loaded = _versionLoaded = false;
    _version.clear();
    _packageUrl.clear();
    _manifestUrl.clear();
    _versionUrl.clear();
    _searchPaths.clear();
    _assets.clear();
}

bool Manifest::parse(const std::string& json, std::string* error) {
    // Clearing first leaves nothing from an earlier manifest when this text fails.
    clear();
    rapidjson::Document document;
    if (json::parse(document, json).IsError() || !document.IsObject()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    _version = stringMember(document, "version");
    _packageUrl = stringMember(document, "packageUrl");
    _manifestUrl = stringMember(document, "remoteManifestUrl");
    _versionUrl = stringMember(document, "remoteVersionUrl");
    _versionLoaded = !_version.empty();
    auto paths = document.FindMember("searchPaths");
    if (paths != document.MemberEnd() && paths->value.IsArray()) {
        for (const auto& path : paths->value.GetArray())
            if (path.IsString()) _searchPaths.push_back(path.GetString());
    }
    auto assets = document.FindMember("assets");
    if (assets != document.MemberEnd() && assets->value.IsObject()) {
        for (const auto& entry : assets->value.GetObject())
            if (entry.value.IsObject()) _assets[entry.name.GetString()] = readAsset(entry.value);
        // Assets without a version still leave the manifest not loaded.
        _loaded = _versionLoaded;
    }
    if (!_versionLoaded && error) *error = "no version";
    return _versionLoaded;
}

bool Manifest::parseFile(const std::string& fullPath, std::string* error) {
    std::string text = assets::readText(fullPath);
    // An empty file is treated like one that cannot be read.
    if (text.empty()) {
        clear();
        if (error) *error = "cannot read " + fullPath;
        return false;
    }
    return parse(text, error);
}

std::string Manifest::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    auto field = [&out](const char* name, const std::string& value) {
        out.Key(name);
        out.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    field("packageUrl", _packageUrl);
    field("remoteManifestUrl", _manifestUrl);
    field("remoteVersionUrl", _versionUrl);
    field("version", _version);
    out.Key("assets");
    out.StartObject();
    for (const auto& entry : _assets) {
        out.Key(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()));
        out.StartObject();
        field("md5", entry.second.md5);
        out.Key("compressed");
        out.Bool(entry.second.compressed);
        // A size of 0 is left out, and it reads back as 0 again.
        if (entry.second.size > 0) {
            out.Key("size");
            out.Double(entry.second.size);
        }
        out.Key("downloadState");
        // The state is written as its number (0, 1 or 2), but parse restores only 2.
        out.Int(static_cast<int>(entry.second.downloadState));
        out.EndObject();
    }
    out.EndObject();
    out.Key("searchPaths");
    out.StartArray();
    for (const std::string& path : _searchPaths) out.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
    out.EndArray();
    out.EndObject();
    return buffer.GetString();
}

void Manifest::setAssetDownloadState(const std::string& key, DownloadState state) {
    auto it = _assets.find(key);
    if (it != _assets.end()) it->second.downloadState = state;
}

// Missing parts count as "0", so "1.0" equals "1". Numeric parts compare by value, so "1.10" comes
// after "1.9" and "01" equals "1". Other parts compare as strings: "1.0a" sorts before "1.0b", and
// "1.10a" before "1.9a" because '1' < '9'.
int Manifest::compareVersions(const std::string& a, const std::string& b) {
    std::vector<std::string> left = versionParts(a), right = versionParts(b);
    for (size_t i = 0; i < left.size() || i < right.size(); ++i) {
        std::string l = i < left.size() ? left[i] : "0", r = i < right.size() ? right[i] : "0";
        if (isNumber(l) && isNumber(r)) {
            long long x = std::atoll(l.c_str()), y = std::atoll(r.c_str());
            if (x != y) return x < y ? -1 : 1;
        } else if (int order = l.compare(r)) {
            return order < 0 ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace extension
}  // namespace engine

#include "src/multi-window/cache/MapJsonCodec.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/files/JsonParse.h"

namespace {

// Reads the members of one flat object of strings straight into the map (the
// whole store is decoded on every read, so no document tree is built). Any
// other shape stops the parse, and the caller then drops what was read.
class MapReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MapReader> {
public:
    explicit MapReader(std::map<std::string, std::string>& map) : _map(map) {}

    bool StartObject() { return !_started ? (_started = true) : false; }
    bool EndObject(rapidjson::SizeType) { return true; }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        _key.assign(text, length);
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (!_started) return false;
        // Stores write their keys in order, so the end is the usual place;
        // a name that repeats keeps its first value.
        _map.emplace_hint(_map.end(), std::move(_key), std::string(text, length));
        return true;
    }
    // Numbers, literals, arrays and nested objects are not part of a store.
    bool Default() { return false; }

private:
    std::map<std::string, std::string>& _map;
    std::string _key;
    bool _started = false;
};

}  // namespace

std::string encodeMap2Json(const std::map<std::string, std::string>& map) {
    if (map.empty()) return std::string();
    // Room for the usual text (quotes, colon and comma per member) up front:
    // the whole store is encoded on every write, and growing the buffer step
    // by step would copy it over and over.
    std::size_t expected = 2;
    for (const auto& entry : map) expected += entry.first.size() + entry.second.size() + 6;
    rapidjson::StringBuffer buffer(nullptr, expected);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& entry : map) {
        // Lengths are passed so that values holding zero bytes stay whole.
        writer.Key(entry.first.data(), static_cast<rapidjson::SizeType>(entry.first.size()));
        writer.String(entry.second.data(), static_cast<rapidjson::SizeType>(entry.second.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::map<std::string, std::string> decodeJson2Map(const std::string& text) {
    std::map<std::string, std::string> map;
    if (text.empty()) return map;
    MapReader handler(map);
    if (engine::json::parseEvents(text.data(), text.size(), handler).IsError()) map.clear();
    return map;
}

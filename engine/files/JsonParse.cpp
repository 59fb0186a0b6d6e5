#include "engine/files/JsonParse.h"

namespace engine {
namespace json {

rapidjson::ParseResult parse(rapidjson::Document& document, const char* text, size_t length) {
    rapidjson::ParseResult result;
    // The document builds itself from the events (its own handler); it
    // takes the value only when the whole text was read.
    auto events = [&](rapidjson::Document& target) {
        result = parseEvents(text, length, target);
        return !result.IsError();
    };
    document.Populate(events);
    if (result.IsError()) document.SetNull();
    return result;
}

}  // namespace json
}  // namespace engine

#include "engine/files/JsonParse.h"

#include <rapidjson/error/en.h>

namespace engine {
namespace json {

bool startsWithByteOrderMark(const char* text, size_t length) {
    return length >= kByteOrderMarkLength && static_cast<unsigned char>(text[0]) == 0xEF &&
           static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF;
}

std::string errorText(const rapidjson::ParseResult& result) {
    // A document never stops its own parse: a stop there is the nesting bound.
    const std::string what = result.Code() == rapidjson::kParseErrorTermination
                                 ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                                 : std::string(rapidjson::GetParseError_En(result.Code()));
    return what + " at byte " + std::to_string(result.Offset());
}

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

#pragma once
// Reading the fields of exported JSON objects with a fallback for each one
// that is missing or of another type, as the export readers (skeletons,
// armatures, layouts) need them.
#include <climits>
#include <string>

#include <rapidjson/document.h>

namespace engine {
namespace json {

/// The member `name` of an object; null when the value is no object or has none.
inline const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

inline float number(const rapidjson::Value& object, const char* name, float fallback) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsNumber() ? value->GetFloat() : fallback;
}

/// A number truncated toward zero; one past the int range is cut to it.
inline int integer(const rapidjson::Value& object, const char* name, int fallback) {
    const rapidjson::Value* value = member(object, name);
    if (!value || !value->IsNumber()) return fallback;
    const double number = value->GetDouble();
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(number);
}

inline std::string text(const rapidjson::Value& object, const char* name, const std::string& fallback = "") {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : fallback;
}

/// A boolean; a number counts as true when it is not 0.
inline bool boolean(const rapidjson::Value& object, const char* name, bool fallback) {
    const rapidjson::Value* value = member(object, name);
    if (value && value->IsBool()) return value->GetBool();
    if (value && value->IsNumber()) return value->GetDouble() != 0;
    return fallback;
}

/// The member `name` when it is an array; null otherwise.
inline const rapidjson::Value* array(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsArray() ? value : nullptr;
}

}  // namespace json
}  // namespace engine

#pragma once
// The JSON text of a map of strings: one compact object whose members are the
// map's entries in key order, every value a JSON string. The shared cache
// stores its whole content this way, and a sub-process's login body travels
// in the same form.
#include <map>
#include <string>

/// The JSON object of `map` (no blanks, keys ascending byte-wise, strings
/// escaped as JSON requires, other bytes copied unchanged); "" for an empty
/// map.
std::string encodeMap2Json(const std::map<std::string, std::string>& map);

/// The members of a JSON object of strings. Empty for an empty text, a text
/// that does not parse, a root that is not an object, or any member value
/// that is not a string. A name that repeats keeps its first value.
std::map<std::string, std::string> decodeJson2Map(const std::string& text);

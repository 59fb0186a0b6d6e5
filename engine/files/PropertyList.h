#pragma once
// Reads XML property lists (the sprite-sheet and particle files): dict
// becomes a ValueMap, array a ValueVector, string, date and data (its
// base64 text, as written) a string, integer an int (a double when it does
// not fit), real a double, true and false a boolean. Keys of a dict keep
// the last value given for them.
#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine {
namespace plist {

/// The root dict of an XML property list; false with `error` set when the
/// text is not XML or its root is not a dict.
bool readDictionary(const char* text, size_t size, ValueMap* out, std::string* error);
/// The root array; false with `error` set as above.
bool readArray(const char* text, size_t size, ValueVector* out, std::string* error);

}  // namespace plist
}  // namespace engine

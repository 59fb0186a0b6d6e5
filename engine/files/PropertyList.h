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

/// An XML property list of the dict (the array): what the readers read back
/// the same, keys in sorted order. Integers (bytes, unsigned) are written
/// as integer, floats and doubles as real, booleans as true and false,
/// strings as string, maps with number keys as dicts with the numbers as
/// keys; empty values are left out. False with `error` set when the values
/// nest deeper than a property list is read.
bool writeDictionary(const ValueMap& dict, std::string* out, std::string* error);
bool writeArray(const ValueVector& array, std::string* out, std::string* error);

}  // namespace plist
}  // namespace engine

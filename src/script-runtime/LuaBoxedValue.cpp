/*
 * Implements the ownership rules of the boxed value. The makers allocate a fresh string,
 * dictionary or array, or retain the object. copy() duplicates those deeply and retains the object
 * again, while release() frees whatever the current kind owns and resets the value to an Int zero.
 * Assignment releases first and then copies, and the copy constructor starts from the default Int
 * value, so copy() never runs on uninitialised fields.
 */
#include "src/script-runtime/LuaBoxedValue.h"

#include "engine/base/Ref.h"

// The default is an Int holding 0 with no type name and no byte length; intValue() relies on this
// and only sets the word.
LuaBoxedValue::LuaBoxedValue() : kind(LuaBoxedValueKind::Int), typeName(nullptr), byteLength(0) {
    value.intValue = 0;
}

// Delegating to the default constructor gives every field a defined value before copy() overwrites
// kind, word and length.
LuaBoxedValue::LuaBoxedValue(const LuaBoxedValue& other) : LuaBoxedValue() { copy(other); }

LuaBoxedValue& LuaBoxedValue::operator=(const LuaBoxedValue& other) {
    // Without this check, release() would free this value's string, dictionary or array, which is
    // also `other`'s, before copy() reads it.
    if (this != &other) {
        release();
        copy(other);
    }
    return *this;
}

LuaBoxedValue::~LuaBoxedValue() { release(); }

// Int, Float and Boolean own nothing, so the default branch frees nothing. Resetting to an Int 0
// afterwards makes a second release, such as the destructor after an assignment, free nothing
// twice.
void LuaBoxedValue::release() {
    switch (kind) {
        case LuaBoxedValueKind::String:
            delete value.stringValue;
            break;
        case LuaBoxedValueKind::Dict:
            delete value.dictValue;
            break;
        case LuaBoxedValueKind::Array:
            delete value.arrayValue;
            break;
        case LuaBoxedValueKind::Object:
            if (value.objectValue) value.objectValue->release();
            break;
        default:
            break;
    }
    delete typeName;
    typeName = nullptr;
    kind = LuaBoxedValueKind::Int;
    value.intValue = 0;
    byteLength = 0;
}

void LuaBoxedValue::copy(const LuaBoxedValue& other) {
    // The word is copied bitwise first, so pointer kinds share `other`'s pointer until the switch
    // replaces it with a new allocation; an Object keeps the same pointer and adds a reference
    // instead.
    value = other.value;
    kind = other.kind;
    byteLength = other.byteLength;
    typeName = nullptr;
    switch (kind) {
        case LuaBoxedValueKind::String:
            // A null pointer in `other` becomes an empty string, dictionary or array here rather
            // than staying null.
            value.stringValue = new std::string(other.value.stringValue ? *other.value.stringValue : std::string());
            break;
        case LuaBoxedValueKind::Dict:
            value.dictValue = new LuaBoxedValueDict(other.value.dictValue ? *other.value.dictValue : LuaBoxedValueDict());
            break;
        case LuaBoxedValueKind::Array:
            value.arrayValue =
                new LuaBoxedValueArray(other.value.arrayValue ? *other.value.arrayValue : LuaBoxedValueArray());
            break;
        case LuaBoxedValueKind::Object:
            if (value.objectValue) value.objectValue->retain();
            // Only Object values carry a type name; every other kind leaves it null.
            if (other.typeName) typeName = new std::string(*other.typeName);
            break;
        default:
            break;
    }
}

LuaBoxedValue LuaBoxedValue::intValue(int v) {
    LuaBoxedValue boxed;
    boxed.value.intValue = v;
    return boxed;
}

LuaBoxedValue LuaBoxedValue::floatValue(float v) {
    LuaBoxedValue boxed;
    boxed.kind = LuaBoxedValueKind::Float;
    boxed.value.floatValue = v;
    return boxed;
}

LuaBoxedValue LuaBoxedValue::stringValue(const std::string& v) {
    LuaBoxedValue boxed;
    boxed.kind = LuaBoxedValueKind::String;
    boxed.value.stringValue = new std::string(v);
    return boxed;
}

// Null becomes the empty string. byteLength stays 0, so the text is pushed up to its first zero
// byte.
LuaBoxedValue LuaBoxedValue::stringValue(const char* v) { return stringValue(std::string(v ? v : "")); }

LuaBoxedValue LuaBoxedValue::stringValue(const char* v, int length) {
    if (!v || length < 0) return stringValue(std::string());
    // For ("a\0b", 3), all three bytes are kept and byteLength is 3, so the zero byte survives the
    // push.
    LuaBoxedValue boxed = stringValue(std::string(v, static_cast<size_t>(length)));
    boxed.byteLength = length;
    return boxed;
}

LuaBoxedValue LuaBoxedValue::dictValue(const LuaBoxedValueDict& dict) {
    LuaBoxedValue boxed;
    boxed.kind = LuaBoxedValueKind::Dict;
    boxed.value.dictValue = new LuaBoxedValueDict(dict);
    return boxed;
}

LuaBoxedValue LuaBoxedValue::objectValue(engine::Ref* object, const char* typeName) {
    LuaBoxedValue boxed;
    boxed.kind = LuaBoxedValueKind::Object;
    boxed.value.objectValue = object;
    // This retain is balanced by the release in release(), run by the destructor or the next
    // assignment.
    if (object) object->retain();
    if (typeName) boxed.typeName = new std::string(typeName);
    return boxed;
}

/*
 * Implements a tagged variant. _type names the live alternative: scalars sit in the _field union,
 * text sits in _string, and vectors and maps sit in separately owned containers. Copying
 * deep-copies the containers, and moving hands them over and leaves the source NONE. The mutable
 * container accessors switch the value to that type through reset, while the const ones fall back
 * to shared empty containers. The as* accessors coerce between the scalar types and strings.
 */
#include "engine/base/Value.h"

#include <cstdlib>
#include <sstream>

namespace engine {

// Shared empty results that the const container accessors return when no container is held.
const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

Value::Value() = default;
Value::Value(unsigned char v) : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(unsigned int v) : _type(Type::UNSIGNED) { _field.unsignedVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
// A null pointer gives an empty string, not NONE.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _string(v) {}
Value::Value(std::string&& v) : _type(Type::STRING), _string(std::move(v)) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vector(new ValueVector(v)) {}
Value::Value(ValueVector&& v) : _type(Type::VECTOR), _vector(new ValueVector(std::move(v))) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(new ValueMap(v)) {}
Value::Value(ValueMap&& v) : _type(Type::MAP), _map(new ValueMap(std::move(v))) {}
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP), _intKeyMap(new ValueMapIntKey(v)) {}
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP), _intKeyMap(new ValueMapIntKey(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : _type(other._type), _field(other._field), _string(std::move(other._string)), _vector(std::move(other._vector)),
      _map(std::move(other._map)), _intKeyMap(std::move(other._intKeyMap)) {
    // The source keeps no containers after the moves, and marking it NONE makes it read as empty.
    other._type = Type::NONE;
}

Value::~Value() = default;

// Because the copy is built before anything changes, a throwing copy leaves this value as it was.
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first: `other` may live inside one of our own containers.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        _type = other._type;
        _field = other._field;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        _intKeyMap = std::move(other._intKeyMap);
        other._type = Type::NONE;
    }
    return *this;
}

// Each container is cloned, so the two values never share one. A missing container stays null.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    _field = other._field;
    _string = other._string;
    _vector.reset(other._vector ? new ValueVector(*other._vector) : nullptr);
    _map.reset(other._map ? new ValueMap(*other._map) : nullptr);
    _intKeyMap.reset(other._intKeyMap ? new ValueMapIntKey(*other._intKeyMap) : nullptr);
}

// Asking for the current type keeps the contents. Any other type discards everything, and a
// container type starts empty.
void Value::reset(Type type) {
    if (_type == type) return;
    clear();
    _type = type;
    switch (type) {
    case Type::VECTOR: _vector.reset(new ValueVector()); break;
    case Type::MAP: _map.reset(new ValueMap()); break;
    case Type::INT_KEY_MAP: _intKeyMap.reset(new ValueMapIntKey()); break;
    default: break;
    }
}

// Every store is emptied, not only _type, so no old string or container survives into the next
// type.
void Value::clear() {
    _type = Type::NONE;
    _field.doubleVal = 0;
    _string.clear();
    _vector.reset();
    _map.reset();
    _intKeyMap.reset();
}

bool Value::operator==(const Value& v) const {
    if (this == &v) return true;
    // Types must match exactly, so Value(1) differs from Value(1u), and Value(1.0f) differs from
    // Value(1.0).
    if (_type != v._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BYTE: return _field.byteVal == v._field.byteVal;
    case Type::INTEGER: return _field.intVal == v._field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal == v._field.unsignedVal;
    case Type::FLOAT: return _field.floatVal == v._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == v._field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal == v._field.boolVal;
    case Type::STRING: return _string == v._string;
    case Type::VECTOR: return *_vector == *v._vector;
    case Type::MAP: return *_map == *v._map;
    case Type::INT_KEY_MAP: return *_intKeyMap == *v._intKeyMap;
    }
    return false;
}

namespace {
// Only "", "0" and "false" read as false. "0.0" and "no" read as true.
bool stringAsBool(const std::string& s) { return !(s.empty() || s == "0" || s == "false"); }
}  // namespace

double Value::asDouble() const {
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    // atof reads a leading number: "3.5px" gives 3.5 and "abc" gives 0.
    case Type::STRING: return std::atof(_string.c_str());
    default: return 0.0;
    }
}

int Value::asInt() const {
    switch (_type) {
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return static_cast<int>(_field.unsignedVal);
    // atoi stops at the point: "12.9" gives 12.
    case Type::STRING: return std::atoi(_string.c_str());
    // Other types truncate toward zero through asDouble: 2.9f gives 2 and true gives 1.
    default: return static_cast<int>(asDouble());
    }
}

unsigned int Value::asUnsignedInt() const {
    switch (_type) {
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::INTEGER: return static_cast<unsigned int>(_field.intVal);
    case Type::STRING: return static_cast<unsigned int>(std::strtoul(_string.c_str(), nullptr, 10));
    // Going through long long lets a negative value wrap instead of being undefined: -1.0 gives
    // 4294967295.
    default: return static_cast<unsigned int>(static_cast<long long>(asDouble()));
    }
}

// Keeps the low 8 bits of asInt: 300 gives 44.
unsigned char Value::asByte() const { return static_cast<unsigned char>(asInt()); }
float Value::asFloat() const { return static_cast<float>(asDouble()); }

// Numbers are true when nonzero. NONE and any container are false, even a non-empty one.
bool Value::asBool() const {
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal;
    case Type::STRING: return stringAsBool(_string);
    case Type::NONE:
    case Type::VECTOR:
    case Type::MAP:
    case Type::INT_KEY_MAP: return false;
    default: return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    std::ostringstream out;
    out.precision(7);
    switch (_type) {
    case Type::STRING: return _string;
    // The byte is printed as a number, so 65 gives "65", not "A".
    case Type::BYTE: return std::to_string(_field.byteVal);
    case Type::INTEGER: return std::to_string(_field.intVal);
    case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
    // Seven significant digits for float and fifteen for double, in the stream's default format:
    // 0.1f gives "0.1" and 1e20 gives "1e+20".
    case Type::FLOAT: out << _field.floatVal; return out.str();
    case Type::DOUBLE: out.precision(15); out << _field.doubleVal; return out.str();
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    default: return std::string();
    }
}

// Turns a value of any other type into an empty vector first, discarding its old contents.
ValueVector& Value::asValueVector() {
    reset(Type::VECTOR);
    return *_vector;
}
// Does not check _type. It returns the held vector if there is one, else the shared empty vector.
const ValueVector& Value::asValueVector() const { return _vector ? *_vector : ValueVectorNull; }

ValueMap& Value::asValueMap() {
    reset(Type::MAP);
    return *_map;
}
const ValueMap& Value::asValueMap() const { return _map ? *_map : ValueMapNull; }

ValueMapIntKey& Value::asIntKeyMap() {
    reset(Type::INT_KEY_MAP);
    return *_intKeyMap;
}
const ValueMapIntKey& Value::asIntKeyMap() const { return _intKeyMap ? *_intKeyMap : ValueMapIntKeyNull; }

}  // namespace engine

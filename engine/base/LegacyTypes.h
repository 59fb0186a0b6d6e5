#pragma once
// The legacy boxed values: reference-counted wrappers of a string, a boolean,
// an integer and a double, kept for old scripts and for the layer state
// dictionary.
#include <cstddef>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class __String : public Ref {
public:
    __String() = default;
    explicit __String(const std::string& s) : _string(s) {}

    /// Autoreleased.
    static __String* create(const std::string& s);
    /// Autoreleased; `length` bytes (zero bytes kept). Null for null bytes or a negative length.
    static __String* createWithData(const unsigned char* bytes, ssize_t length);
    /// Autoreleased; the file's whole contents. Null when it cannot be read.
    static __String* createWithContentsOfFile(const std::string& path);

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    /// False for "", "0" and "false"; true otherwise.
    bool boolValue() const;
    const char* getCString() const { return _string.c_str(); }
    ssize_t length() const { return static_cast<ssize_t>(_string.size()); }
    /// strcmp of the two texts.
    int compare(const char* s) const;
    /// Another __String with the same bytes.
    bool isEqual(const Ref* object) const;

    std::string _string;
};

class __Bool : public Ref {
public:
    explicit __Bool(bool v) : _value(v) {}
    static __Bool* create(bool v);
    bool getValue() const { return _value; }

private:
    bool _value;
};

class __Integer : public Ref {
public:
    explicit __Integer(int v) : _value(v) {}
    static __Integer* create(int v);
    int getValue() const { return _value; }

private:
    int _value;
};

class __Double : public Ref {
public:
    explicit __Double(double v) : _value(v) {}
    static __Double* create(double v);
    double getValue() const { return _value; }

private:
    double _value;
};

}  // namespace engine

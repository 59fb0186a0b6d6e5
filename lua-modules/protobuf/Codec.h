#pragma once
// Scalar values between scripts and the wire: a number in the form a script
// gave or will get it, its raw wire value for a field type, and back.
// Conversions from Lua numbers saturate (NaN gives 0), so no argument can
// reach undefined behaviour.
#include <cstdint>
#include <string>

#include "lua-modules/protobuf/Schema.h"

namespace protobuf_c {

struct Number {
    enum Kind { kSigned, kUnsigned, kReal };
    Kind kind = kSigned;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;

    static Number fromSigned(int64_t v) { return {kSigned, v, static_cast<uint64_t>(v), 0}; }
    static Number fromUnsigned(uint64_t v) { return {kUnsigned, static_cast<int64_t>(v), v, 0}; }
    static Number fromReal(double v) { return {kReal, 0, 0, v}; }

    int64_t toInt64() const;
    uint64_t toUint64() const;
    double toDouble() const;
    bool toBool() const;
};

int64_t saturateToInt64(double v);
uint64_t saturateToUint64(double v);
/// What C does with a Lua number read as a 32-bit int on this platform:
/// through 64 bits, then the low 32 bits.
int32_t narrowToInt32(double v);
float toFloat(double v);

bool isNumericType(int type);
bool isLengthType(int type); // string, bytes, message
/// The wire type a single value of this field type travels in.
uint8_t naturalWireType(int type);

/// The raw value written for `value` in a field of `type` (varint value, or
/// the bits of a fixed-width value).
uint64_t rawFor(int type, const Number& value);
/// The value of a raw record of wire type `wire` read for a field of `type`.
/// Numeric wire types are not checked against the declared type.
Number interpret(int type, uint64_t raw, uint8_t wire);
/// The value an absent numeric field reads as (the enum default's number for
/// enums).
Number defaultNumber(const Schema& schema, const Field& field);

/// Appends one value: tag and value, or only the value inside a packed payload.
void appendRaw(std::string& out, const Field& field, int type, uint64_t raw, bool packedElement);

} // namespace protobuf_c

/*
 * Converts scalar values between the Number form scripts use and raw wire values. rawFor turns a
 * Number into the bits or varint value a field type writes, appendRaw puts that on the wire with
 * or without a tag, and interpret reverses rawFor for a record read back. defaultNumber gives the
 * value of an absent field. The memcpy helpers reinterpret floating-point bits, and
 * double-to-integer conversions go through the saturating helpers, so out-of-range Lua numbers
 * give a bounded result.
 */
#include "lua-modules/protobuf/Codec.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "lua-modules/protobuf/Wire.h"

namespace protobuf_c {

namespace {

uint64_t doubleBits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double bitsToDouble(uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint32_t floatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float bitsToFloat(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

int64_t saturateToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    // 2^63 is the first double above INT64_MAX, and casting it or anything larger would be
    // undefined, so the result clamps; -2^63 is exactly INT64_MIN.
    if (v >= 9223372036854775808.0)
        return INT64_MAX;
    if (v <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

uint64_t saturateToUint64(double v)
{
    if (std::isnan(v) || v <= 0)
        return 0;
    if (v >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<uint64_t>(v);
}

int32_t narrowToInt32(double v)
{
    // Saturates to 64 bits and keeps the low 32: 4294967297.0 gives 1, and -1.0 gives -1 by way of
    // 0xFFFFFFFF.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(saturateToInt64(v))));
}

float toFloat(double v)
{
    // Casting a finite double outside the float range would be undefined, so it becomes an
    // infinity of the same sign; NaN and infinities convert as they are.
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
        return v > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(v);
}

int64_t Number::toInt64() const
{
    return kind == kReal ? saturateToInt64(d) : i;
}

uint64_t Number::toUint64() const
{
    if (kind != kReal)
        return u;
    // A negative real wraps through int64 as two's complement, so -1.0 gives UINT64_MAX, the same
    // as a signed -1 gives through u.
    return d >= 0 ? saturateToUint64(d) : static_cast<uint64_t>(saturateToInt64(d));
}

double Number::toDouble() const
{
    switch (kind) {
    case kReal:
        return d;
    case kUnsigned:
        return static_cast<double>(u);
    default:
        return static_cast<double>(i);
    }
}

bool Number::toBool() const
{
    // For signed numbers, u holds the bits of i, so it is zero exactly when i is.
    return kind == kReal ? d != 0 : u != 0;
}

bool isNumericType(int type)
{
    return type >= kTypeDouble && type <= kTypeSint64 && !isLengthType(type) && type != kTypeGroup;
}

bool isLengthType(int type)
{
    return type == kTypeString || type == kTypeBytes || type == kTypeMessage;
}

uint8_t naturalWireType(int type)
{
    switch (type) {
    case kTypeDouble:
    case kTypeFixed64:
    case kTypeSfixed64:
        return kWireFixed64;
    case kTypeFloat:
    case kTypeFixed32:
    case kTypeSfixed32:
        return kWireFixed32;
    case kTypeString:
    case kTypeBytes:
    case kTypeMessage:
        return kWireLength;
    default:
        return kWireVarint;
    }
}

uint64_t rawFor(int type, const Number& value)
{
    switch (type) {
    case kTypeDouble:
        return doubleBits(value.toDouble());
    case kTypeFloat:
        return floatBits(toFloat(value.toDouble()));
    case kTypeInt32:
    case kTypeEnum: // sign-extended, as protocol buffers write negative int32
        // -1 becomes 0xFFFFFFFFFFFFFFFF, which appendRaw writes as a ten-byte varint.
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value.toUint64())));
    case kTypeSint32:
        return zigzag32(static_cast<int32_t>(value.toUint64()));
    case kTypeSint64:
        return zigzag64(value.toInt64());
    case kTypeUint32:
    case kTypeFixed32:
    case kTypeSfixed32:
        // Only the low 32 bits are kept: 4294967301 (2^32 + 5) writes 5.
        return static_cast<uint32_t>(value.toUint64());
    case kTypeBool:
        return value.toBool() ? 1 : 0;
    default: // int64, uint64, fixed64, sfixed64
        return value.toUint64();
    }
}

Number interpret(int type, uint64_t raw, uint8_t wire)
{
    switch (type) {
    case kTypeDouble:
        // A double field also accepts a fixed32 record, which is read as float bits and widened;
        // every other wire type is read as double bits, and float fields mirror this.
        return Number::fromReal(wire == kWireFixed32 ? bitsToFloat(static_cast<uint32_t>(raw)) : bitsToDouble(raw));
    case kTypeFloat:
        return Number::fromReal(wire == kWireFixed64 ? bitsToDouble(raw) : bitsToFloat(static_cast<uint32_t>(raw)));
    case kTypeInt32:
    case kTypeSfixed32:
    case kTypeEnum:
        return Number::fromSigned(static_cast<int32_t>(static_cast<uint32_t>(raw)));
    case kTypeSint32:
        return Number::fromSigned(unzigzag32(static_cast<uint32_t>(raw)));
    case kTypeSint64:
        return Number::fromSigned(unzigzag64(raw));
    case kTypeInt64:
    case kTypeSfixed64:
        return Number::fromSigned(static_cast<int64_t>(raw));
    case kTypeUint32:
    case kTypeFixed32:
        return Number::fromUnsigned(static_cast<uint32_t>(raw));
    case kTypeBool:
        // Any nonzero raw value reads as true, not only 1.
        return Number::fromSigned(raw != 0 ? 1 : 0);
    default: // uint64, fixed64
        return Number::fromUnsigned(raw);
    }
}

Number defaultNumber(const Schema& schema, const Field& field)
{
    const DefaultValue& d = field.defaults;
    switch (schema.typeOf(field)) {
    case kTypeDouble:
    case kTypeFloat:
        return Number::fromReal(d.d);
    case kTypeEnum: {
        const EnumValue* v = schema.enumDefault(field);
        // An enum with no default value reads as 0.
        return Number::fromSigned(v ? v->number : 0);
    }
    case kTypeUint32:
    case kTypeUint64:
    case kTypeFixed32:
    case kTypeFixed64:
        return Number::fromUnsigned(d.u);
    case kTypeBool:
        return Number::fromSigned(d.b ? 1 : 0);
    default:
        return Number::fromSigned(d.i);
    }
}

void appendRaw(std::string& out, const Field& field, int type, uint64_t raw, bool packedElement)
{
    const uint8_t wire = naturalWireType(type);
    // In a packed payload, the one length-delimited record already carries the tag, so its
    // elements are written bare.
    if (!packedElement)
        appendTag(out, static_cast<uint32_t>(field.number), wire);
    if (wire == kWireFixed32)
        appendFixed32(out, static_cast<uint32_t>(raw));
    else if (wire == kWireFixed64)
        appendFixed64(out, raw);
    else
        appendVarint(out, raw);
}

} // namespace protobuf_c

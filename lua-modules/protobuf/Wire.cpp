/*
 * Encodes and decodes the protocol-buffer wire format: varints, little-endian fixed-width values,
 * tags and length-delimited records. WireCursor::next walks one message with a private position.
 * It reads each key varint, then either a length and a payload span or, through readElement, a
 * scalar value. readElement also serves elements of packed payloads. The append functions write
 * the same forms into a growing string, and a length-delimited record takes its payload already
 * encoded.
 */
#include "lua-modules/protobuf/Wire.h"

#include <cstring>

namespace protobuf_c {

// Accumulates 7 bits per byte, lowest group first, until a byte without the 0x80 continuation bit;
// for example 0xAC 0x02 gives 0x2C | (0x02 << 7) = 300. On false, pos may already have moved past
// the bytes read.
bool readVarint(std::string_view data, size_t& pos, uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 70; shift += 7) {
        if (pos >= data.size())
            return false;
        const auto byte = static_cast<uint8_t>(data[pos++]);
        // The tenth byte (shift 63) keeps only its lowest bit, and nothing is shifted by 64 or
        // more, which would be undefined.
        if (shift < 64)
            value |= static_cast<uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false; // more than ten bytes
}

bool WireCursor::readElement(std::string_view payload, size_t& pos, uint8_t wireType, uint64_t& value)
{
    switch (wireType) {
    case kWireVarint:
        return readVarint(payload, pos, value);
    case kWireFixed32:
        if (payload.size() - pos < 4)
            return false;
        value = 0;
        // Assembles the four bytes little-endian, starting from the last one.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<uint8_t>(payload[pos + i]);
        pos += 4;
        return true;
    case kWireFixed64:
        if (payload.size() - pos < 8)
            return false;
        value = loadLittleEndian64(payload.data() + pos);
        pos += 8;
        return true;
    default:
        return false;
    }
}

WireCursor::Status WireCursor::next(WireRecord& record)
{
    if (_pos >= _data.size())
        return kEnd;
    uint64_t key;
    // Limiting the key to 32 bits keeps the field number within 29 bits after the shift by 3.
    if (!readVarint(_data, _pos, key) || key > 0xffffffffu)
        return kMalformed;
    record.number = static_cast<uint32_t>(key >> 3);
    record.wireType = static_cast<uint8_t>(key & 7);
    record.value = 0;
    record.offset = record.size = 0;
    if (record.number == 0)
        return kMalformed;
    if (record.wireType == kWireLength) {
        uint64_t length;
        // The length is compared with the bytes left rather than added to the position, so a huge
        // varint cannot wrap the check. The payload is skipped, and only its offset and size are
        // recorded.
        if (!readVarint(_data, _pos, length) || length > _data.size() - _pos)
            return kMalformed;
        record.offset = _pos;
        record.size = static_cast<size_t>(length);
        _pos += record.size;
        return kRecord;
    }
    // Wire types 3, 4, 6 and 7 reach readElement's default and are reported as malformed.
    return readElement(_data, _pos, record.wireType, record.value) ? kRecord : kMalformed;
}

void appendVarint(std::string& out, uint64_t value)
{
    // Writes the low 7 bits with the continuation bit until the rest fits in one byte; 300 becomes
    // 0xAC 0x02.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void appendFixed32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void appendFixed64(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void appendTag(std::string& out, uint32_t number, uint8_t wireType)
{
    appendVarint(out, (static_cast<uint64_t>(number) << 3) | wireType);
}

void appendLengthRecord(std::string& out, uint32_t number, std::string_view payload)
{
    appendTag(out, number, kWireLength);
    appendVarint(out, payload.size());
    out.append(payload.data(), payload.size());
}

uint64_t loadLittleEndian64(const char* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    return value;
}

std::string littleEndian64(uint64_t value)
{
    std::string out;
    appendFixed64(out, value);
    return out;
}

} // namespace protobuf_c

#pragma once
// Reading one message's records as values of its known fields.
//
// Unknown field numbers are skipped. String, bytes and message fields need a
// length-delimited record. Numeric wire types are not checked against the
// declared type. A repeated numeric field takes its values packed or one per
// record, whichever the sender chose (protocol buffers allow both); a packed
// record for a singular field is malformed.
#include <cstdint>
#include <string_view>

#include "lua-modules/protobuf/Codec.h"
#include "lua-modules/protobuf/Schema.h"
#include "lua-modules/protobuf/Wire.h"

namespace protobuf_c {

/// One value: `raw` and `wire` for numbers; `offset`/`size` locate the
/// payload of a string, bytes or message value inside the message.
struct Element {
    uint64_t raw = 0;
    uint8_t wire = 0;
    size_t offset = 0;
    size_t size = 0;
};

/// Nesting deeper than this is refused rather than risking the stack.
constexpr int kMaxNesting = 100;

/// How a walk over a message's records ended.
enum class Walk {
    kDone,
    kMalformed,     // damaged records, or onElement refused a value
    kWrongWireType, // a known field's record has a wire type it does not take
};

/// Calls onElement(field, type, element) for each value of a known field, in
/// wire order. Values before a fault have been delivered when the walk ends
/// otherwise than kDone; onElement returning false ends it as kMalformed.
template <class OnElement>
Walk forEachElement(const Schema& schema, const MessageType& message, std::string_view data, OnElement&& onElement)
{
    WireCursor cursor(data);
    WireRecord record;
    for (;;) {
        switch (cursor.next(record)) {
        case WireCursor::kEnd:
            return Walk::kDone;
        case WireCursor::kMalformed:
            return Walk::kMalformed;
        case WireCursor::kRecord:
            break;
        }
        const Field* field = message.fieldByNumber(static_cast<int32_t>(record.number));
        if (!field)
            continue;
        const int type = schema.typeOf(*field);
        if (!isLengthType(type) && !isNumericType(type))
            continue; // groups and unresolved names
        if (isLengthType(type)) {
            if (record.wireType != kWireLength)
                return Walk::kWrongWireType;
            if (!onElement(*field, type, Element{0, kWireLength, record.offset, record.size}))
                return Walk::kMalformed;
            continue;
        }
        if (record.wireType != kWireLength) {
            if (!onElement(*field, type, Element{record.value, record.wireType, 0, 0}))
                return Walk::kMalformed;
            continue;
        }
        if (!field->repeated())
            return Walk::kWrongWireType; // a packed record for a single number
        const std::string_view payload = data.substr(record.offset, record.size);
        const uint8_t wire = naturalWireType(type);
        for (size_t pos = 0; pos < payload.size();) {
            uint64_t value;
            if (!WireCursor::readElement(payload, pos, wire, value))
                return Walk::kMalformed;
            if (!onElement(*field, type, Element{value, wire, 0, 0}))
                return Walk::kMalformed;
        }
    }
}

} // namespace protobuf_c

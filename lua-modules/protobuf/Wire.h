#pragma once
// The protocol-buffer wire format, written here rather than taken from
// libprotobuf: the module's coding rules (which fields are omitted, the order
// of records, enums by name, tolerance of packed and unpacked input) are its
// own, and libprotobuf only codes messages it has compiled descriptors for.
// libprotobuf reads the descriptor sets (Schema.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace protobuf_c {

enum WireType : uint8_t {
    kWireVarint = 0,
    kWireFixed64 = 1,
    kWireLength = 2,
    kWireFixed32 = 5,
};

/// One record of a message: its field number and wire type; `value` holds a
/// varint or fixed-width value, `offset`/`size` the payload of a
/// length-delimited record (relative to the start of the message).
struct WireRecord {
    uint32_t number = 0;
    uint8_t wireType = 0;
    uint64_t value = 0;
    size_t offset = 0;
    size_t size = 0;
};

/// Walks the records of one message. Groups, keys wider than 32 bits, field
/// number 0, unknown wire types and truncation are malformed.
class WireCursor {
public:
    enum Status { kRecord, kEnd, kMalformed };

    explicit WireCursor(std::string_view data) : _data(data) {}
    Status next(WireRecord& record);
    /// Reads one element of a packed payload in the given wire type.
    static bool readElement(std::string_view payload, size_t& pos, uint8_t wireType, uint64_t& value);

private:
    std::string_view _data;
    size_t _pos = 0;
};

bool readVarint(std::string_view data, size_t& pos, uint64_t& value);

void appendVarint(std::string& out, uint64_t value);
void appendFixed32(std::string& out, uint32_t value);
void appendFixed64(std::string& out, uint64_t value);
void appendTag(std::string& out, uint32_t number, uint8_t wireType);
void appendLengthRecord(std::string& out, uint32_t number, std::string_view payload);

uint64_t loadLittleEndian64(const char* bytes);
std::string littleEndian64(uint64_t value);

inline uint32_t zigzag32(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }
inline uint64_t zigzag64(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
inline int32_t unzigzag32(uint32_t v) { return static_cast<int32_t>((v >> 1) ^ (~(v & 1) + 1)); }
inline int64_t unzigzag64(uint64_t v) { return static_cast<int64_t>((v >> 1) ^ (~(v & 1) + 1)); }

} // namespace protobuf_c

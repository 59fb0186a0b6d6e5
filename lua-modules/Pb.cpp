// "pb": the native helpers of the Lua protocol-buffer runtime, and its byte
// buffer type "protobuf.IOString".
//
// Wire format: base-128 varints (least significant group first), zig-zag for
// signed values, little-endian fixed32/fixed64/float/double. Calling
// conventions of the runtime's Lua code: encoders take a write function and a
// value and call write once with the encoded bytes; decoders take the buffer
// and a 0-based byte offset and return the value and the offset after it.
// Numbers are Lua numbers (doubles), so 64-bit values beyond 2^53 are rounded.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lua-modules/LuaModules.h"

namespace {

const char kIOStringMeta[] = "protobuf.IOString";
constexpr size_t kMaxVarintBytes = 10;

// Out-of-range numbers saturate instead of invoking undefined conversions.
std::int64_t toInt64(lua_Number value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return INT64_MAX;
    if (value < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

// Negative values wrap to their two's complement, as a C cast would.
std::uint64_t toUInt64(lua_Number value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 18446744073709551616.0)
        return UINT64_MAX;
    if (value < 0)
        return static_cast<std::uint64_t>(toInt64(value));
    return static_cast<std::uint64_t>(value);
}

// Wraps to 32 bits like the runtime's int32 fields do.
std::uint32_t toUInt32Bits(lua_Number value)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(toInt64(value)));
}

void callWrite(lua_State* L, const char* bytes, size_t size)
{
    lua_pushvalue(L, 1);
    lua_pushlstring(L, bytes, size);
    lua_call(L, 1, 0);
}

void writeVarint(lua_State* L, std::uint64_t value)
{
    char bytes[kMaxVarintBytes];
    size_t n = 0;
    do {
        const unsigned char group = value & 0x7f;
        value >>= 7;
        bytes[n++] = static_cast<char>(value ? group | 0x80 : group);
    } while (value);
    callWrite(L, bytes, n);
}

// varint_encoder (write, value)
int varintEncoder(lua_State* L)
{
    luaL_checkany(L, 1);
    writeVarint(L, toUInt64(luaL_checknumber(L, 2)));
    return 0;
}

// signed_varint_encoder (write, value): negative values take ten bytes.
int signedVarintEncoder(lua_State* L)
{
    luaL_checkany(L, 1);
    writeVarint(L, static_cast<std::uint64_t>(toInt64(luaL_checknumber(L, 2))));
    return 0;
}

// Reads the buffer and 0-based offset of a decoder call; checks the offset.
const char* bufferAt(lua_State* L, int bufferArg, int posArg, size_t* pos, size_t* available)
{
    size_t len;
    const char* buffer = luaL_checklstring(L, bufferArg, &len);
    const lua_Integer at = luaL_checkinteger(L, posArg);
    if (at < 0 || static_cast<size_t>(at) > len)
        luaL_error(L, "position %d out of range (buffer of %d bytes)", static_cast<int>(at), static_cast<int>(len));
    *pos = static_cast<size_t>(at);
    *available = len - *pos;
    return buffer + *pos;
}

// Length of the varint at p, or 0 when it is unterminated or too long.
size_t varintSize(const char* p, size_t available)
{
    const size_t limit = available < kMaxVarintBytes ? available : kMaxVarintBytes;
    for (size_t k = 0; k < limit; ++k) {
        if (!(static_cast<unsigned char>(p[k]) & 0x80))
            return k + 1;
    }
    return 0;
}

size_t checkVarint(lua_State* L, const char* p, size_t available, size_t pos)
{
    const size_t size = varintSize(p, available);
    if (size == 0)
        luaL_error(L, "bad varint at position %d", static_cast<int>(pos));
    return size;
}

std::uint64_t readVarint(const char* p, size_t size)
{
    std::uint64_t value = 0;
    for (size_t k = 0; k < size; ++k)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[k]) & 0x7f) << (7 * k);
    return value;
}

// varint_decoder (buffer, pos) -> value, pos after it
int varintDecoder(lua_State* L)
{
    size_t pos, available;
    const char* p = bufferAt(L, 1, 2, &pos, &available);
    const size_t size = checkVarint(L, p, available, pos);
    lua_pushnumber(L, static_cast<lua_Number>(readVarint(p, size)));
    lua_pushinteger(L, static_cast<lua_Integer>(pos + size));
    return 2;
}

// signed_varint_decoder (buffer, pos) -> value, pos after it
int signedVarintDecoder(lua_State* L)
{
    size_t pos, available;
    const char* p = bufferAt(L, 1, 2, &pos, &available);
    const size_t size = checkVarint(L, p, available, pos);
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::int64_t>(readVarint(p, size))));
    lua_pushinteger(L, static_cast<lua_Integer>(pos + size));
    return 2;
}

// read_tag (buffer, pos) -> the tag's bytes, pos after them
int readTag(lua_State* L)
{
    size_t pos, available;
    const char* p = bufferAt(L, 1, 2, &pos, &available);
    const size_t size = checkVarint(L, p, available, pos);
    lua_pushlstring(L, p, size);
    lua_pushinteger(L, static_cast<lua_Integer>(pos + size));
    return 2;
}

int zigZagEncode32(lua_State* L)
{
    const std::uint32_t n = toUInt32Bits(luaL_checknumber(L, 1));
    const std::uint32_t sign = (n >> 31) ? 0xffffffffu : 0u;
    lua_pushnumber(L, static_cast<lua_Number>((n << 1) ^ sign));
    return 1;
}

int zigZagDecode32(lua_State* L)
{
    const std::uint32_t n = toUInt32Bits(luaL_checknumber(L, 1));
    const std::uint32_t bits = (n >> 1) ^ (0u - (n & 1));
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::int32_t>(bits)));
    return 1;
}

int zigZagEncode64(lua_State* L)
{
    const std::uint64_t n = static_cast<std::uint64_t>(toInt64(luaL_checknumber(L, 1)));
    const std::uint64_t sign = (n >> 63) ? UINT64_MAX : 0u;
    lua_pushnumber(L, static_cast<lua_Number>((n << 1) ^ sign));
    return 1;
}

int zigZagDecode64(lua_State* L)
{
    const std::uint64_t n = toUInt64(luaL_checknumber(L, 1));
    const std::uint64_t bits = (n >> 1) ^ (0u - (n & 1));
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::int64_t>(bits)));
    return 1;
}

void littleEndian(std::uint64_t bits, unsigned size, char* out)
{
    for (unsigned k = 0; k < size; ++k)
        out[k] = static_cast<char>(bits >> (8 * k));
}

std::uint64_t fromLittleEndian(const char* p, unsigned size)
{
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < size; ++k)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
    return bits;
}

// Size in bytes of a struct format code ('i', 'I', 'f': 4; 'q', 'Q', 'd': 8).
unsigned structSize(lua_State* L, int format)
{
    switch (format) {
    case 'i': case 'I': case 'f': return 4;
    case 'q': case 'Q': case 'd': return 8;
    default:
        return static_cast<unsigned>(luaL_error(L, "unknown struct format %d", format));
    }
}

// struct_pack (write, format, value): format is the byte of a letter.
int structPack(lua_State* L)
{
    luaL_checkany(L, 1);
    const int format = static_cast<int>(luaL_checkinteger(L, 2));
    const lua_Number value = luaL_checknumber(L, 3);
    const unsigned size = structSize(L, format);
    std::uint64_t bits = 0;
    switch (format) {
    case 'i': case 'q': bits = static_cast<std::uint64_t>(toInt64(value)); break;
    case 'I': case 'Q': bits = toUInt64(value); break;
    case 'f': {
        const float f = static_cast<float>(value);
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        bits = u;
        break;
    }
    case 'd': std::memcpy(&bits, &value, 8); break;
    }
    char bytes[8];
    littleEndian(bits, size, bytes);
    callWrite(L, bytes, size);
    return 0;
}

// struct_unpack (format, buffer, pos) -> value
int structUnpack(lua_State* L)
{
    const int format = static_cast<int>(luaL_checkinteger(L, 1));
    const unsigned size = structSize(L, format);
    size_t pos, available;
    const char* p = bufferAt(L, 2, 3, &pos, &available);
    if (available < size)
        luaL_error(L, "%d bytes needed at position %d, %d left", static_cast<int>(size), static_cast<int>(pos),
                   static_cast<int>(available));
    const std::uint64_t bits = fromLittleEndian(p, size);
    lua_Number value = 0;
    switch (format) {
    case 'i': value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); break;
    case 'I': value = static_cast<std::uint32_t>(bits); break;
    case 'q': value = static_cast<lua_Number>(static_cast<std::int64_t>(bits)); break;
    case 'Q': value = static_cast<lua_Number>(bits); break;
    case 'f': {
        const std::uint32_t u = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &u, 4);
        value = f;
        break;
    }
    case 'd': std::memcpy(&value, &bits, 8); break;
    }
    lua_pushnumber(L, value);
    return 1;
}

// The buffer behind an IOString userdata; grows as bytes are written.
struct IOString {
    char* data;
    size_t size;
    size_t capacity;
};

IOString* checkIOString(lua_State* L)
{
    return static_cast<IOString*>(luaL_checkudata(L, 1, kIOStringMeta));
}

int newIOString(lua_State* L)
{
    auto* io = static_cast<IOString*>(lua_newuserdata(L, sizeof(IOString)));
    io->data = nullptr;
    io->size = 0;
    io->capacity = 0;
    luaL_getmetatable(L, kIOStringMeta);
    lua_setmetatable(L, -2);
    return 1;
}

int ioStringGc(lua_State* L)
{
    IOString* io = checkIOString(L);
    std::free(io->data);
    io->data = nullptr;
    io->size = io->capacity = 0;
    return 0;
}

// write (self, bytes): appends.
int ioStringWrite(lua_State* L)
{
    IOString* io = checkIOString(L);
    size_t len;
    const char* bytes = luaL_checklstring(L, 2, &len);
    if (len > io->capacity - io->size) {
        size_t capacity = io->capacity ? io->capacity : 64;
        while (capacity - io->size < len) {
            if (capacity > SIZE_MAX / 2)
                return luaL_error(L, "IOString too large");
            capacity *= 2;
        }
        char* grown = static_cast<char*>(std::realloc(io->data, capacity));
        if (!grown)
            return luaL_error(L, "not enough memory");
        io->data = grown;
        io->capacity = capacity;
    }
    if (len)
        std::memcpy(io->data + io->size, bytes, len);
    io->size += len;
    return 0;
}

// sub (self [, begin [, end]]): bytes begin..end, 1-based and inclusive.
int ioStringSub(lua_State* L)
{
    IOString* io = checkIOString(L);
    const lua_Integer size = static_cast<lua_Integer>(io->size);
    const lua_Integer begin = luaL_optinteger(L, 2, 1);
    const lua_Integer end = luaL_optinteger(L, 3, size);
    // begin == end + 1 is the empty range (of an empty buffer, too).
    if (begin < 1 || end > size || begin > end + 1)
        return luaL_error(L, "Out of range");
    lua_pushlstring(L, io->data ? io->data + begin - 1 : "", static_cast<size_t>(end - begin + 1));
    return 1;
}

int ioStringClear(lua_State* L)
{
    checkIOString(L)->size = 0;
    return 0;
}

int ioStringLen(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(checkIOString(L)->size));
    return 1;
}

int ioStringToString(lua_State* L)
{
    IOString* io = checkIOString(L);
    lua_pushlstring(L, io->data ? io->data : "", io->size);
    return 1;
}

} // namespace

extern "C" int luaopen_pb(lua_State* L)
{
    static const luaL_Reg ioStringMethods[] = {
        {"__gc", ioStringGc},
        {"__len", ioStringLen},
        {"__tostring", ioStringToString},
        {"write", ioStringWrite},
        {"sub", ioStringSub},
        {"clear", ioStringClear},
        {nullptr, nullptr},
    };
    static const luaL_Reg functions[] = {
        {"varint_encoder", varintEncoder},
        {"signed_varint_encoder", signedVarintEncoder},
        {"read_tag", readTag},
        {"struct_pack", structPack},
        {"struct_unpack", structUnpack},
        {"varint_decoder", varintDecoder},
        {"signed_varint_decoder", signedVarintDecoder},
        {"zig_zag_decode32", zigZagDecode32},
        {"zig_zag_encode32", zigZagEncode32},
        {"zig_zag_decode64", zigZagDecode64},
        {"zig_zag_encode64", zigZagEncode64},
        {"new_iostring", newIOString},
        {nullptr, nullptr},
    };
    luaL_newmetatable(L, kIOStringMeta);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, ioStringMethods);
    lua_pop(L, 1);
    luaL_register(L, "pb", functions);
    return 1;
}

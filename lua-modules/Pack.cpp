// "pack": string.pack (format, ...) and string.unpack (s, format [, init]).
//
// Format letters: "<" little-endian, ">" big-endian, "=" native order;
// "z" zero-terminated string (in unpack the data's last one may lack the
// zero), "p" string after a 1-byte length, "P" after a 2-byte length, "a"
// after a 4-byte length, "A" plain string; "f" float, "d" double, "n" Lua
// number; "c" char, "b" unsigned char, "h"/"H" short, "i"/"I" int, "l"/"L"
// long. A number after a letter repeats it; after "A" in unpack it is the
// string's length. Spaces and commas are ignored.
//
// The sizes are those of the 32-bit Windows build the game's data was written
// with, whatever the host: "l", "L" and the length before "a" are 4 bytes.
#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "lua-modules/LuaModules.h"

namespace {

enum class ByteOrder { Little, Big };

ByteOrder hostOrder()
{
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first ? ByteOrder::Little : ByteOrder::Big;
}

struct IntegerCode {
    char letter;
    unsigned size;
    bool isSigned;
};

const IntegerCode kIntegerCodes[] = {
    {'c', 1, true}, {'b', 1, false}, {'h', 2, true}, {'H', 2, false},
    {'i', 4, true}, {'I', 4, false}, {'l', 4, true}, {'L', 4, false},
};

const IntegerCode* findIntegerCode(int letter)
{
    for (const IntegerCode& code : kIntegerCodes) {
        if (code.letter == letter)
            return &code;
    }
    return nullptr;
}

// Size of the length that precedes a "p", "P" or "a" string; 0 for others.
unsigned lengthPrefixSize(int letter)
{
    switch (letter) {
    case 'p': return 1;
    case 'P': return 2;
    case 'a': return 4;
    default: return 0;
    }
}

// Converts a Lua number to the two's-complement bits of an integer field.
// Out-of-range values saturate instead of invoking undefined conversions;
// values that fit 64 bits keep their low bytes, so 4294967295 packs as "i"
// to FF FF FF FF.
std::uint64_t integerBits(lua_Number value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return static_cast<std::uint64_t>(INT64_MAX);
    if (value < -9223372036854775808.0)
        return static_cast<std::uint64_t>(INT64_MIN);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

void addInteger(luaL_Buffer* b, std::uint64_t bits, unsigned size, ByteOrder order)
{
    unsigned char bytes[8];
    for (unsigned k = 0; k < size; ++k) {
        const unsigned char byte = static_cast<unsigned char>(bits >> (8 * k));
        bytes[order == ByteOrder::Little ? k : size - 1 - k] = byte;
    }
    luaL_addlstring(b, reinterpret_cast<const char*>(bytes), size);
}

std::uint64_t readInteger(const char* s, unsigned size, ByteOrder order)
{
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < size; ++k) {
        const unsigned char byte = static_cast<unsigned char>(s[order == ByteOrder::Little ? k : size - 1 - k]);
        bits |= static_cast<std::uint64_t>(byte) << (8 * k);
    }
    return bits;
}

lua_Number integerValue(std::uint64_t bits, const IntegerCode& code)
{
    if (code.isSigned && code.size < 8 && (bits >> (8 * code.size - 1)) & 1)
        return static_cast<lua_Number>(static_cast<std::int64_t>(bits) - (static_cast<std::int64_t>(1) << (8 * code.size)));
    return static_cast<lua_Number>(bits);
}

// Copies a float or double in the requested byte order.
void addFloating(luaL_Buffer* b, const void* value, unsigned size, ByteOrder order)
{
    unsigned char bytes[8];
    std::memcpy(bytes, value, size);
    if (order != hostOrder()) {
        for (unsigned k = 0; k < size / 2; ++k) {
            const unsigned char t = bytes[k];
            bytes[k] = bytes[size - 1 - k];
            bytes[size - 1 - k] = t;
        }
    }
    luaL_addlstring(b, reinterpret_cast<const char*>(bytes), size);
}

lua_Number readFloating(const char* s, unsigned size, ByteOrder order)
{
    unsigned char bytes[8];
    std::memcpy(bytes, s, size);
    if (order != hostOrder()) {
        for (unsigned k = 0; k < size / 2; ++k) {
            const unsigned char t = bytes[k];
            bytes[k] = bytes[size - 1 - k];
            bytes[size - 1 - k] = t;
        }
    }
    if (size == 4) {
        float f;
        std::memcpy(&f, bytes, 4);
        return f;
    }
    double d;
    std::memcpy(&d, bytes, 8);
    return d;
}

// One letter of a format with its optional count.
struct FormatItem {
    int letter;
    int count;
    bool hasCount;
};

// Reads the next letter and the number after it; false at the end.
bool nextItem(lua_State* L, int formatArg, const char*& f, FormatItem* item)
{
    if (*f == '\0')
        return false;
    item->letter = static_cast<unsigned char>(*f++);
    item->count = 1;
    item->hasCount = false;
    if (*f >= '0' && *f <= '9') {
        item->hasCount = true;
        item->count = 0;
        while (*f >= '0' && *f <= '9') {
            if (item->count > (INT_MAX - 9) / 10)
                luaL_argerror(L, formatArg, "repeat count too large");
            item->count = item->count * 10 + (*f++ - '0');
        }
    }
    return true;
}

bool isOrderLetter(int letter, ByteOrder* order)
{
    switch (letter) {
    case '<': *order = ByteOrder::Little; return true;
    case '>': *order = ByteOrder::Big; return true;
    case '=': *order = hostOrder(); return true;
    default: return false;
    }
}

int badCode(lua_State* L, int formatArg, int letter)
{
    return luaL_argerror(L, formatArg, lua_pushfstring(L, "bad code '%c' in format", letter));
}

int pack(lua_State* L)
{
    const char* f = luaL_checkstring(L, 1);
    int arg = 2;
    ByteOrder order = hostOrder();
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    FormatItem item;
    while (nextItem(L, 1, f, &item)) {
        if (isOrderLetter(item.letter, &order) || item.letter == ' ' || item.letter == ',')
            continue;
        for (int n = 0; n < item.count; ++n) {
            if (const IntegerCode* code = findIntegerCode(item.letter)) {
                addInteger(&b, integerBits(luaL_checknumber(L, arg++)), code->size, order);
                continue;
            }
            switch (item.letter) {
            case 'f': {
                const float v = static_cast<float>(luaL_checknumber(L, arg++));
                addFloating(&b, &v, 4, order);
                break;
            }
            case 'd':
            case 'n': {
                const double v = luaL_checknumber(L, arg++);
                addFloating(&b, &v, 8, order);
                break;
            }
            case 'z':
            case 'A': {
                size_t len;
                const char* s = luaL_checklstring(L, arg++, &len);
                luaL_addlstring(&b, s, len);
                if (item.letter == 'z')
                    luaL_addchar(&b, '\0');
                break;
            }
            case 'p':
            case 'P':
            case 'a': {
                const unsigned prefix = lengthPrefixSize(item.letter);
                size_t len;
                const char* s = luaL_checklstring(L, arg, &len);
                // A length that does not fit its prefix would be cut and the
                // bytes after it read back as the next fields.
                if (prefix < 8 && len >> (8 * prefix) != 0)
                    luaL_argerror(L, arg, lua_pushfstring(L, "string too long for '%c'", item.letter));
                ++arg;
                addInteger(&b, len, prefix, order);
                luaL_addlstring(&b, s, len);
                break;
            }
            default:
                return badCode(L, 1, item.letter);
            }
        }
    }
    luaL_pushresult(&b);
    return 1;
}

int unpack(lua_State* L)
{
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* f = luaL_checkstring(L, 2);
    const lua_Integer init = luaL_optinteger(L, 3, 1);
    luaL_argcheck(L, init >= 1, 3, "position must be 1 or more");
    size_t pos = static_cast<size_t>(init - 1);
    ByteOrder order = hostOrder();
    int results = 0;
    lua_settop(L, 3);
    lua_pushnil(L); // becomes the position after the last byte read

    auto remaining = [&]() -> size_t { return pos <= len ? len - pos : 0; };
    auto push = [&]() { luaL_checkstack(L, 1, "too many results to unpack"); ++results; };

    FormatItem item;
    while (nextItem(L, 2, f, &item)) {
        if (isOrderLetter(item.letter, &order) || item.letter == ' ' || item.letter == ',')
            continue;
        if (item.letter == 'A') {
            // The number after "A" is the length of one string.
            const size_t n = item.hasCount ? static_cast<size_t>(item.count) : 1;
            if (remaining() < n)
                goto done;
            push();
            lua_pushlstring(L, s + pos, n);
            pos += n;
            continue;
        }
        for (int n = 0; n < item.count; ++n) {
            if (const IntegerCode* code = findIntegerCode(item.letter)) {
                if (remaining() < code->size)
                    goto done;
                push();
                lua_pushnumber(L, integerValue(readInteger(s + pos, code->size, order), *code));
                pos += code->size;
                continue;
            }
            switch (item.letter) {
            case 'f':
            case 'd':
            case 'n': {
                const unsigned size = item.letter == 'f' ? 4 : 8;
                if (remaining() < size)
                    goto done;
                push();
                lua_pushnumber(L, readFloating(s + pos, size, order));
                pos += size;
                break;
            }
            case 'z': {
                // The last string of the data may lack its zero: it runs to
                // the end, and the position still steps over one zero.
                if (!remaining())
                    goto done;
                const void* end = std::memchr(s + pos, '\0', remaining());
                const size_t n = end ? static_cast<const char*>(end) - (s + pos) : remaining();
                push();
                lua_pushlstring(L, s + pos, n);
                pos += n + 1;
                break;
            }
            case 'p':
            case 'P':
            case 'a': {
                const unsigned prefix = lengthPrefixSize(item.letter);
                if (remaining() < prefix)
                    goto done;
                const std::uint64_t n = readInteger(s + pos, prefix, order);
                if (remaining() - prefix < n)
                    goto done;
                push();
                lua_pushlstring(L, s + pos + prefix, static_cast<size_t>(n));
                pos += prefix + static_cast<size_t>(n);
                break;
            }
            default:
                return badCode(L, 2, item.letter);
            }
        }
    }
done:
    lua_pushnumber(L, static_cast<lua_Number>(pos) + 1);
    lua_replace(L, -results - 2);
    return results + 1;
}

} // namespace

extern "C" int luaopen_pack(lua_State* L)
{
    static const luaL_Reg functions[] = {
        {"pack", pack},
        {"unpack", unpack},
        {nullptr, nullptr},
    };
    lua_getglobal(L, LUA_STRLIBNAME);
    if (!lua_istable(L, -1))
        luaL_error(L, "the string library is not open");
    luaL_register(L, nullptr, functions);
    lua_pop(L, 1);
    return 0;
}

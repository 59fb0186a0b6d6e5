// Patterns: packing and unpacking one Lua value per field.
//
// The letters say what each value is in Lua: i integer (32-bit), u and d
// 64-bit unsigned and signed numbers, r real, b boolean, p light userdata
// holding a fixed32, x an 8-byte string holding a fixed64, s string, m a
// sub-message (packed: a string or {pointer, length}; unpacked:
// {pointer, length} into the input). Upper-case letters are arrays of these.
//
// Packed output is sorted by field number. Optional numbers and strings equal
// to their default are left out; optional bytes and sub-messages are always
// written. Unpacking gives every absent field its default ({} for arrays,
// {NULL, 0} for a message) and returns nothing for malformed data.
#include <cctype>
#include <stdexcept>

#include "lua-modules/protobuf/ProtobufBinding.h"
#include "lua-modules/protobuf/Wire.h"
#include "lua-modules/protobuf/Writer.h"

namespace protobuf_c {

namespace {

// The letters whose values go through Number; letterFor requires this class to match isNumericType
// of the field's type, so a number letter can never be paired with a string, bytes or message
// field.
bool isNumericLetter(char c)
{
    return c == 'i' || c == 'u' || c == 'd' || c == 'r' || c == 'b' || c == 'p' || c == 'x';
}

// Any other character in a format makes letterFor raise "unknown format".
bool isKnownLetter(char c)
{
    return isNumericLetter(c) || c == 's' || c == 'm';
}

// The letter of each pattern field, checked against the field.
char letterFor(lua_State* L, const Pattern& pattern, std::string_view letters, size_t index)
{
    // Letters are matched to fields by position in pattern.fields(), not by field number, so a
    // format follows the field order the pattern was made with even though packing walks fields by
    // number.
    const char upper = letters[index];
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(upper)));
    if (!isKnownLetter(letter))
        luaL_error(L, "unknown format %c", upper);
    const PatternField& pf = pattern.fields()[index];
    // Case says array or not: 'S' fits a repeated string field, while 's' on that field or 'i' on
    // a string field raises "does not fit".
    const bool array = std::isupper(static_cast<unsigned char>(upper)) != 0;
    if (array != pf.field->repeated() || isNumericLetter(letter) != isNumericType(pf.type))
        luaL_error(L, "format %c does not fit field '%s'", upper, pf.field->name.c_str());
    return letter;
}

void checkLetterCount(lua_State* L, const Pattern& pattern, std::string_view letters)
{
    // Runs before any letter is read, which keeps letters[index] in letterFor within range.
    if (letters.size() != pattern.fields().size())
        luaL_error(L, "format '%s' has %d letters for %d fields", std::string(letters).c_str(),
                   static_cast<int>(letters.size()), static_cast<int>(pattern.fields().size()));
}

// Element 0 means the argument itself; otherwise the bad element is the value on top of the stack,
// pushed there by lua_rawgeti. Both Lua error calls unwind, so the throw only satisfies the
// [[noreturn]] declaration.
[[noreturn]] void raiseBadValue(lua_State* L, int arg, int element, const char* expected)
{
    if (element == 0)
        luaL_typerror(L, arg, expected);
    else
        luaL_error(L, "bad element %d of argument #%d (%s expected, got %s)", element, arg, expected,
                   luaL_typename(L, -1));
    throw std::logic_error("not reached");
}

// ---- packing -------------------------------------------------------------------

// The value at `index` (argument `arg`, or element `element` of it) as a number.
Number numberValue(lua_State* L, int index, int arg, int element, char letter)
{
    // These three letters do not take plain numbers: 'b' follows Lua truth, so nil packs as 0, 'p'
    // packs anything but light userdata as 0, and 'x' must be exactly 8 bytes.
    switch (letter) {
    case 'b':
        return Number::fromSigned(lua_toboolean(L, index) ? 1 : 0);
    case 'p':
        return Number::fromUnsigned(static_cast<uint32_t>(
            lua_islightuserdata(L, index) ? reinterpret_cast<uintptr_t>(lua_touserdata(L, index)) : 0));
    case 'x': {
        size_t size = 0;
        const char* bytes = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &size) : nullptr;
        if (!bytes || size != 8)
            raiseBadValue(L, arg, element, "8-byte string");
        // Same byte order that pushFixed64 writes, so an 'x' value unpacked from a message packs
        // back unchanged.
        return Number::fromUnsigned(loadLittleEndian64(bytes));
    }
    default:
        break;
    }
    // lua_isnumber also accepts numeric strings such as "12".
    if (!lua_isnumber(L, index))
        raiseBadValue(L, arg, element, "number");
    const lua_Number n = lua_tonumber(L, index);
    switch (letter) {
    case 'i':
        return Number::fromSigned(narrowToInt32(n));
    case 'u':
        // A negative value raises rather than being converted, e.g. -1 gives "negative number :
        // -1.000000 passed to unsigned field".
        if (n < 0)
            luaL_error(L, "negative number : %f passed to unsigned field", n);
        return Number::fromUnsigned(saturateToUint64(n));
    case 'd':
        return Number::fromSigned(saturateToInt64(n));
    default: // 'r'
        return Number::fromReal(n);
    }
}

// A string, or for 'm' also {pointer, length} into a buffer this module keeps.
std::string_view bytesValue(lua_State* L, int index, int arg, int element, char letter)
{
    // For 's' a number is turned into its text, so 3 packs as "3"; lua_tolstring changes that
    // stack slot into a string in place.
    if (lua_type(L, index) == LUA_TSTRING || (letter == 's' && lua_type(L, index) == LUA_TNUMBER)) {
        size_t size;
        const char* bytes = lua_tolstring(L, index, &size);
        return {bytes, size};
    }
    if (letter != 'm' || !lua_istable(L, index))
        raiseBadValue(L, arg, element, letter == 'm' ? "string or {pointer, length}" : "string");
    // The relative index is made absolute because the two pushes below would shift it: index -1
    // would then name the pushed length instead of the table.
    const int table = index < 0 ? lua_gettop(L) + index + 1 : index;
    lua_rawgeti(L, table, 1);
    lua_rawgeti(L, table, 2);
    // The pointer is at top-1 and its length at top, the pair checkData reads; light userdata
    // passes only inside a region registered by an unpack slice.
    const std::string_view bytes = checkData(L, lua_gettop(L) - 1);
    lua_pop(L, 2); // the table keeps the anchor of the bytes
    return bytes;
}

void packNumbers(lua_State* L, std::string& out, const Env& env, const PatternField& pf, char letter, int arg,
                 bool array)
{
    const Field& field = *pf.field;
    if (!array) {
        // Singular numbers equal to their default may be left out, as omitsNumber decides for this
        // field.
        const uint64_t raw = rawFor(pf.type, numberValue(L, arg, arg, 0, letter));
        if (!omitsNumber(env.schema, field, pf.type, raw))
            appendRaw(out, field, pf.type, raw, false);
        return;
    }
    const int count = static_cast<int>(lua_objlen(L, arg));
    std::string packed;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, arg, i);
        const uint64_t raw = rawFor(pf.type, numberValue(L, -1, arg, i, letter));
        lua_pop(L, 1);
        // A packed field gathers every element into one buffer that becomes a single
        // length-delimited record; otherwise each element is appended to out as its own record.
        appendRaw(field.packed ? packed : out, field, pf.type, raw, field.packed);
    }
    // An empty packed array writes nothing at all, not even an empty record.
    if (field.packed && count > 0)
        appendLengthRecord(out, static_cast<uint32_t>(field.number), packed);
}

void packBytes(lua_State* L, std::string& out, const PatternField& pf, char letter, int arg, bool array)
{
    const Field& field = *pf.field;
    const auto number = static_cast<uint32_t>(field.number);
    if (!array) {
        const std::string_view bytes = bytesValue(L, arg, arg, 0, letter);
        // Only optional strings are compared with their default; bytes, sub-messages and required
        // strings are written even when empty.
        const bool omitted = field.label == kLabelOptional && pf.type == kTypeString && bytes == field.defaults.s;
        if (!omitted)
            appendLengthRecord(out, number, bytes);
        return;
    }
    const int count = static_cast<int>(lua_objlen(L, arg));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, arg, i);
        appendLengthRecord(out, number, bytesValue(L, -1, arg, i, letter));
        lua_pop(L, 1);
    }
}

// Arguments: pattern, letters, size, then one value per pattern field from argument 4 on in
// creation order; walking byNumber() keeps the output sorted by field number.
int patternPack(lua_State* L)
{
    Env* env = nullptr;
    const Pattern& pattern = checkPattern(L, 1, &env);
    const std::string_view letters = checkName(L, 2);
    luaL_checknumber(L, 3); // the size _pattern_size gave; nothing depends on it here
    checkLetterCount(L, pattern, letters);
    // Each step pushes at most two values (an element, then a pointer and length), well within
    // eight slots.
    luaL_checkstack(L, 8, "pattern pack");
    std::string out;
    for (size_t index : pattern.byNumber()) {
        const PatternField& pf = pattern.fields()[index];
        const char letter = letterFor(L, pattern, letters, index);
        const int arg = 4 + static_cast<int>(index);
        const bool array = pf.field->repeated();
        // A repeated field needs a table even when it would be empty.
        if (array && !lua_istable(L, arg))
            return luaL_error(L, "need table for array type");
        if (isNumericLetter(letter))
            packNumbers(L, out, *env, pf, letter, arg, array);
        else
            packBytes(L, out, pf, letter, arg, array);
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// ---- unpacking -----------------------------------------------------------------

struct UnpackContext {
    const Env* env;
    const Reader* reader;
    int dataIndex;      // the input string
    int sliceMeta = 0;  // the metatable of {pointer, length} results, made on first use
};

void pushNumberAs(lua_State* L, char letter, const Number& n)
{
    switch (letter) {
    case 'i':
        // Keeps only the low 32 bits as signed, so a uint32 of 4294967295 comes back as -1.
        lua_pushinteger(L, static_cast<int32_t>(static_cast<uint32_t>(n.toUint64())));
        break;
    case 'u':
        // Past 2^53 the double cannot hold every integer, so large 64-bit values lose their low
        // digits.
        lua_pushnumber(L, static_cast<lua_Number>(n.toUint64()));
        break;
    case 'd':
        lua_pushnumber(L, static_cast<lua_Number>(n.toInt64()));
        break;
    case 'b':
        lua_pushboolean(L, n.toBool());
        break;
    case 'p':
        pushFixed32(L, static_cast<uint32_t>(n.toUint64()));
        break;
    case 'x':
        pushFixed64(L, n.toUint64());
        break;
    default: // 'r'
        lua_pushnumber(L, n.toDouble());
        break;
    }
}

// The first slice builds one metatable whose anchor keeps the input string alive and registers its
// bytes as readable; every later slice of this call shares it.
void pushSlice(lua_State* L, UnpackContext& context, const char* pointer, size_t size)
{
    if (context.sliceMeta == 0) {
        pushSliceMetatable(L, context.dataIndex);
        // Slot 5 is the nil placeholder patternUnpack pushed; lua_replace moves the metatable
        // there, so results above it stay in order.
        lua_replace(L, context.sliceMeta = context.dataIndex + 1);
    }
    lua_createtable(L, 2, 0);
    lua_pushlightuserdata(L, const_cast<char*>(pointer));
    lua_rawseti(L, -2, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(size));
    lua_rawseti(L, -2, 2);
    lua_pushvalue(L, context.sliceMeta);
    lua_setmetatable(L, -2);
}

void pushElement(lua_State* L, UnpackContext& context, const PatternField& pf, char letter, const Element* e)
{
    const Field& field = *pf.field;
    if (isNumericLetter(letter)) {
        const Number n = e ? interpret(pf.type, e->raw, e->wire) : defaultNumber(context.env->schema, field);
        pushNumberAs(L, letter, n);
        return;
    }
    // A sub-message is returned as a slice into the input rather than a copy; strings and bytes
    // are copied into new Lua strings.
    if (e) {
        const std::string_view bytes = context.reader->bytes(*e);
        if (letter == 'm')
            pushSlice(L, context, bytes.data(), bytes.size());
        else
            lua_pushlstring(L, bytes.data(), bytes.size());
        return;
    }
    // An absent sub-message gives {NULL, 0} without a metatable, which checkData accepts only
    // because its length is zero.
    if (letter == 'm') {
        lua_createtable(L, 2, 0);
        lua_pushlightuserdata(L, nullptr);
        lua_rawseti(L, -2, 1);
        lua_pushinteger(L, 0);
        lua_rawseti(L, -2, 2);
    } else if (pf.type == kTypeString) {
        lua_pushlstring(L, field.defaults.s.data(), field.defaults.s.size());
    } else {
        lua_pushliteral(L, "");
    }
}

// Returns one value per pattern field in creation order, or nothing when the data cannot be
// decoded.
int patternUnpack(lua_State* L)
{
    Env* env = nullptr;
    const Pattern& pattern = checkPattern(L, 1, &env);
    const std::string_view letters = checkName(L, 2);
    luaL_checknumber(L, 3);
    checkLetterCount(L, pattern, letters);
    // Results point into a string that the slice tables keep alive: data
    // given as a pointer is copied into one.
    std::string_view data = checkData(L, 4, nullptr, "Need a userdata");
    // Pointer input is copied into a Lua string so slices point into memory the anchor can keep
    // alive; the empty check avoids handing a null pointer to lua_pushlstring.
    if (lua_type(L, 4) != LUA_TSTRING) {
        lua_pushlstring(L, data.empty() ? "" : data.data(), data.size());
        lua_replace(L, 4);
    }
    // Dropping extra arguments fixes the layout: 4 is the data, 5 the slice metatable, results
    // start at 6.
    lua_settop(L, 4);
    lua_pushnil(L); // 5: the metatable of slice results, once made
    size_t size;
    // The view is rebuilt from the string now in slot 4, since the earlier view could point at the
    // caller's pointer buffer.
    const char* bytes = lua_tolstring(L, 4, &size);
    data = std::string_view(bytes, size);

    // decodeView keeps pointing into data, which stays valid because the string remains in slot 4
    // until this returns.
    const std::unique_ptr<Reader> reader = Reader::decodeView(env->schema, pattern.type(), data);
    if (!reader)
        return 0;
    UnpackContext context{env, reader.get(), 4};
    luaL_checkstack(L, static_cast<int>(letters.size()) + 8, "pattern unpack");
    for (size_t index = 0; index < pattern.fields().size(); ++index) {
        const PatternField& pf = pattern.fields()[index];
        const char letter = letterFor(L, pattern, letters, index);
        const Reader::Values* values = reader->values(*pf.field);
        if (!pf.field->repeated()) {
            // A singular field seen more than once yields its last occurrence.
            pushElement(L, context, pf, letter, values ? &values->elements.back() : nullptr);
            continue;
        }
        const size_t count = values ? values->elements.size() : 0;
        // An absent repeated field yields an empty table.
        lua_createtable(L, static_cast<int>(count), 0);
        for (size_t i = 0; i < count; ++i) {
            pushElement(L, context, pf, letter, &values->elements[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
    return static_cast<int>(pattern.fields().size());
}

// ---- handles ---------------------------------------------------------------------

int patternNew(lua_State* L)
{
    Env& env = checkEnv(L, 1);
    const std::string_view message = checkName(L, 2);
    const std::string_view format = checkName(L, 3);
    Pattern::Error error = Pattern::Error::kNone;
    std::unique_ptr<Pattern> pattern = Pattern::create(env.schema, message, format, error);
    if (!pattern) {
        switch (error) {
        case Pattern::Error::kNoProto:
            env.lastError = "Pattern new can't find proto";
            break;
        case Pattern::Error::kNoField:
            env.lastError = "Pattern @new query none exist field";
            break;
        case Pattern::Error::kBadCtype:
            env.lastError = "Pattern @new use an invalid ctype";
            break;
        default:
            env.lastError = "Pattern @new ctype check error";
            break;
        }
        // lastError holds the reason; this raised message only names the type and format.
        return luaL_error(L, "create patten %s (%s) failed", lua_tostring(L, 2), lua_tostring(L, 3));
    }
    // The module state takes ownership under env; the light userdata pushed is the handle
    // checkPattern later looks up.
    lua_pushlightuserdata(L, moduleState(L).adoptPattern(env, std::move(pattern)));
    return 1;
}

int patternDelete(lua_State* L)
{
    // A NULL light userdata is ignored; any other value that is not a live pattern raises through
    // checkPattern.
    if (lua_islightuserdata(L, 1) && !lua_touserdata(L, 1))
        return 0;
    moduleState(L).deletePattern(&checkPattern(L, 1));
    return 0;
}

// What each letter's value takes in the C layout; only handed back to pack
// and unpack, which do not depend on it.
int patternSize(lua_State* L)
{
    // Only lower-case letters are sized; upper-case letters and other characters add 64, so "iS"
    // gives 68 and "iis" gives 24 where pointers are 8 bytes.
    int size = 0;
    for (const char c : checkName(L, 1)) {
        if (c == 'i' || c == 'b' || c == 'p')
            size += 4;
        else if (c == 'r' || c == 'x' || c == 'u' || c == 'd')
            size += 8;
        else if (c == 's' || c == 'm')
            size += static_cast<int>(2 * sizeof(void*));
        else
            size += 64;
    }
    lua_pushinteger(L, size);
    return 1;
}

} // namespace

const luaL_Reg kPatternFunctions[] = {
    {"_pattern_new", patternNew},
    {"_pattern_delete", patternDelete},
    {"_pattern_size", patternSize},
    {"_pattern_pack", patternPack},
    {"_pattern_unpack", patternUnpack},
    {nullptr, nullptr},
};

} // namespace protobuf_c

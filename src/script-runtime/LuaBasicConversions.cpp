/*
 * Converts values between a Lua stack and engine types, in both directions, for script bindings.
 * Readers take a stack index and check the argument, logging a mismatch through
 * reportConversionError. They fill an out-parameter and return false when they refuse. Fixed-key
 * structs come from named table fields and arrays from elements 1..n, while generic engine values
 * are walked recursively, with ValueWalk limiting depth and refusing cycles. Writers push one new
 * table or value on top of the stack using raw sets, with the same keys the readers look up, so a
 * pushed value reads back. Number narrowing goes through truncateNumber and lowInt32, which decide
 * what NaN, fractions and out-of-range values become.
 */
#include "src/script-runtime/LuaBasicConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"

namespace {

// Asserted by readValue both for a type with no engine value and for a table it refuses to enter.
const char* const kNotSupported = "not supported type";

// Absolute stack index, so that pushing does not move what `lo` names.
int absIndex(lua_State* L, int lo) { return (lo < 0 && lo > LUA_REGISTRYINDEX) ? lua_gettop(L) + lo + 1 : lo; }

// Truncates toward zero; NaN reads 0 and values beyond 64 bits saturate, so the
// narrower readers below keep the low bits of a well-defined integer.
int64_t truncateNumber(double d) {
    // NaN compares false with every bound, so it has to be caught before the range checks.
    if (std::isnan(d)) return 0;
    // 9223372036854775807.0 rounds to 2^63 as a double, so the final cast only sees values it can
    // represent; 3.9 gives 3 and -3.9 gives -3.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Going through uint32_t keeps only the low 32 bits: 4294967301 (2^32 + 5) gives 5 and 4294967295
// gives -1, whereas a direct double-to-int conversion of an out-of-range value is undefined.
int32_t lowInt32(double d) { return static_cast<int32_t>(static_cast<uint32_t>(truncateNumber(d))); }

// Returns `ok` unchanged so a check can be chained; on failure it logs with the "#ferror:" prefix,
// which reportConversionError prints as an argument error.
bool reportIfNot(lua_State* L, bool ok, tolua_Error* err, const char* functionName) {
    if (!ok) reportConversionError(L, "#ferror:", err, functionName);
    return ok;
}

// The argument must be a table; the reader then needs a few stack slots for
// its fields (and a nested table's fields).
bool checkTable(lua_State* L, int lo, const char* functionName) {
    tolua_Error err;
    if (!reportIfNot(L, tolua_istable(L, lo, 0, &err) != 0, &err, functionName)) return false;
    // A stack that cannot grow refuses the argument without a log entry, unlike the type check
    // above.
    return lua_checkstack(L, 4) != 0;
}

bool checkNumber(lua_State* L, int lo, const char* functionName) {
    tolua_Error err;
    return reportIfNot(L, tolua_isnumber(L, lo, 0, &err) != 0, &err, functionName);
}

// Pushes t[key] (metamethods apply, as for `t.key` in a script).
int pushField(lua_State* L, int t, const char* key) {
    lua_pushstring(L, key);
    lua_gettable(L, t);
    return lua_type(L, -1);
}

// A nil field gives `missing`; any other non-number reads 0 through lua_tonumber, while a numeric
// string converts. The stack is left as it was found.
double numberField(lua_State* L, int t, const char* key, double missing = 0.0) {
    pushField(L, t, key);
    double v = lua_isnil(L, -1) ? missing : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

// The field when it is a number, truncated; else `otherwise`.
int intField(lua_State* L, int t, const char* key, int otherwise) {
    pushField(L, t, key);
    // lua_isnumber also accepts numeric strings, so "12.9" gives 12.
    int v = lua_isnumber(L, -1) ? lowInt32(lua_tonumber(L, -1)) : otherwise;
    lua_pop(L, 1);
    return v;
}

// The field when it is a string (or number); else `otherwise`.
std::string stringField(lua_State* L, int t, const char* key, const std::string& otherwise) {
    pushField(L, t, key);
    // Starts from `otherwise`, so a missing or non-string field keeps the default.
    std::string v = otherwise;
    if (lua_isstring(L, -1)) {
        size_t length = 0;
        // Converts the pushed copy in place, so a number field stays a number in the table; 3
        // gives "3".
        const char* s = lua_tolstring(L, -1, &length);
        v.assign(s, length);
    }
    lua_pop(L, 1);
    return v;
}

// Reads a nested {…} field with `reader` when the field is a table.
template <class T>
void tableField(lua_State* L, int t, const char* key, T* out,
                bool (*reader)(lua_State*, int, T*, const char*)) {
    // The nested reader gets an empty function name and its result is ignored; a field that is not
    // a table leaves `out` untouched.
    if (pushField(L, t, key) == LUA_TTABLE) reader(L, lua_gettop(L), out, "");
    lua_pop(L, 1);
}

// ---------------------------------------------------------------------------
// Engine values. Nesting is bounded: a table met again on its own path (a
// cycle) or deeper than kLuaValueMaxNesting is not a value.

struct ValueWalk {
    std::vector<const void*> open;  // tables being read, outermost first

    // Refuses a table already on the current path, or one past the nesting limit, and reserves
    // stack slots for reading it. The table is recorded only on success, so each true result needs
    // a matching leave(). Identity decides: one table reached through two sibling fields is read
    // twice, while a table that holds itself is refused.
    bool enter(lua_State* L, int t) {
        const void* p = lua_topointer(L, t);
        if (open.size() >= kLuaValueMaxNesting || std::find(open.begin(), open.end(), p) != open.end()) return false;
        if (!lua_checkstack(L, 4)) return false;
        open.push_back(p);
        return true;
    }
    void leave() { open.pop_back(); }
};

// Declared ahead because readValue and these readers call one another for nested tables.
void readVectorElements(lua_State* L, int t, engine::ValueVector* out, ValueWalk& walk);
void readMapEntries(lua_State* L, int t, engine::ValueMap* out, ValueWalk& walk);
void readIntKeyMapEntries(lua_State* L, int t, engine::ValueMapIntKey* out, ValueWalk& walk);

// Reads the value on top of the stack. False (after the assert) for a type
// that has no engine value.
bool readValue(lua_State* L, engine::Value* out, ValueWalk& walk) {
    // The value must be on top; each case reads it without popping and leaves the pop to the
    // caller.
    switch (lua_type(L, -1)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* s = lua_tolstring(L, -1, &length);
            *out = engine::Value(std::string(s, length));
            return true;
        }
        case LUA_TBOOLEAN:
            *out = engine::Value(lua_toboolean(L, -1) != 0);
            return true;
        // Every number becomes a double, so an integer-valued 3 read here is a double engine
        // value.
        case LUA_TNUMBER:
            *out = engine::Value(static_cast<double>(lua_tonumber(L, -1)));
            return true;
        case LUA_TTABLE: {
            // The table is on top, so its absolute index stays valid while fields are pushed above
            // it.
            int t = lua_gettop(L);
            // A refused table (cycle, too deep or no stack room) falls through to the assert
            // below, and the caller drops it.
            if (!walk.enter(L, t)) break;
            // A non-nil raw t[1] decides the shape: {10, 20} becomes a vector, while {x = 1} and
            // {[2] = 5} become maps because t[1] is nil in both.
            lua_rawgeti(L, t, 1);
            bool isArray = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (isArray) {
                engine::ValueVector vector;
                readVectorElements(L, t, &vector, walk);
                *out = engine::Value(std::move(vector));
            } else {
                engine::ValueMap map;
                readMapEntries(L, t, &map, walk);
                *out = engine::Value(std::move(map));
            }
            // Balances the enter above on the success path; the refused path never entered.
            walk.leave();
            return true;
        }
        default:
            break;
    }
    // Nil, functions, userdata and threads land here, as do refused tables.
    engine::assertScriptCompatible(kNotSupported);
    return false;
}

void readVectorElements(lua_State* L, int t, engine::ValueVector* out, ValueWalk& walk) {
    // Reads elements 1..lua_objlen raw. Nils and elements that readValue refuses are skipped
    // without leaving a gap, so later elements move down in `out`.
    size_t n = lua_objlen(L, t);
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, t, static_cast<int>(i));
        if (!lua_isnil(L, -1)) {
            engine::Value v;
            if (readValue(L, &v, walk)) out->push_back(std::move(v));
        }
        lua_pop(L, 1);
    }
}

// With the pair of a table walk on the stack (key at -2, value at -1): the
// key's text when it is a string or a number, read from a copy so that
// lua_next still sees the original key.
bool keyText(lua_State* L, std::string* key) {
    // Other key types, such as booleans or tables, make the caller skip the pair.
    int type = lua_type(L, -2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    // Number key 7 yields "7" and 2.5 yields "2.5", taken from the copy pushed here.
    lua_pushvalue(L, -2);
    size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    key->assign(s, length);
    lua_pop(L, 1);
    return true;
}

template <class Store>
void readEntries(lua_State* L, int t, ValueWalk& walk, Store store) {
    // Starts the walk at nil. Each pass leaves key and value on the stack, and the pop below drops
    // only the value, so the key drives the next lua_next.
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        std::string key;
        engine::Value v;
        // Pairs with an unusable key or value are skipped; entries come in lua_next order, which
        // is unspecified.
        if (keyText(L, &key) && readValue(L, &v, walk)) store(key, std::move(v));
        lua_pop(L, 1);
    }
}

void readMapEntries(lua_State* L, int t, engine::ValueMap* out, ValueWalk& walk) {
    // An existing entry with the same key is replaced; the map is not cleared first.
    readEntries(L, t, walk, [out](const std::string& key, engine::Value&& v) { (*out)[key] = std::move(v); });
}

void readIntKeyMapEntries(lua_State* L, int t, engine::ValueMapIntKey* out, ValueWalk& walk) {
    // atoi turns "12" into 12, "2.5" into 2 and a non-numeric key such as "name" into 0, so keys
    // that reach the same integer overwrite one another in lua_next order.
    readEntries(L, t, walk,
                [out](const std::string& key, engine::Value&& v) { (*out)[atoi(key.c_str())] = std::move(v); });
}

// Shared start of the three value-container readers: checks, then walks the
// table at `lo` with `read`.
template <class Out>
bool readValueContainer(lua_State* L, int lo, Out* outValue, const char* functionName,
                        void (*read)(lua_State*, int, Out*, ValueWalk&)) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    ValueWalk walk;
    // A fresh walk per call enters the root first, so a nested reference back to the root counts
    // as a cycle.
    if (!walk.enter(L, lo)) return false;
    read(L, lo, outValue, walk);
    return true;
}

// ---------------------------------------------------------------------------
// Writers' helpers: each adds one field to the table on top of the stack.

void setNumber(lua_State* L, const char* key, double value) {
    // The raw set on the table at -3 (below key and value) bypasses __newindex and consumes the
    // pair, leaving the table on top.
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

void setString(lua_State* L, const char* key, const std::string& value) {
    lua_pushstring(L, key);
    lua_pushlstring(L, value.data(), value.size());
    lua_rawset(L, -3);
}

void setBoolean(lua_State* L, const char* key, bool value) {
    lua_pushstring(L, key);
    lua_pushboolean(L, value);
    lua_rawset(L, -3);
}

// Starts a writer's table, after making room for it and a few fields.
void newTable(lua_State* L) {
    // luaL_checkstack raises a Lua error with this message when the stack cannot grow, rather than
    // returning.
    luaL_checkstack(L, 4, "no room on the Lua stack for a value");
    lua_newtable(L);
}

// Pushes a value of a kind Lua uses and returns true; pushes nothing and
// returns false for the others.
bool pushSupportedValue(lua_State* L, const engine::Value& value) {
    using Type = engine::Value::Type;
    // Nested containers recurse through the public writers, each pushing one table. Any other type
    // returns false, so the caller decides between pushing nil and skipping.
    switch (value.getType()) {
        case Type::INTEGER:
            // Integers stay integers through lua_pushinteger, while FLOAT and DOUBLE both push as
            // Lua numbers.
            lua_pushinteger(L, value.asInt());
            return true;
        case Type::FLOAT:
        case Type::DOUBLE:
            lua_pushnumber(L, value.asDouble());
            return true;
        case Type::BOOLEAN:
            lua_pushboolean(L, value.asBool());
            return true;
        case Type::STRING: {
            std::string s = value.asString();
            lua_pushlstring(L, s.data(), s.size());
            return true;
        }
        case Type::VECTOR:
            valueVectorToLua(L, value.asValueVector());
            return true;
        case Type::MAP:
            valueMapToLua(L, value.asValueMap());
            return true;
        case Type::INT_KEY_MAP:
            valueMapIntKeyToLua(L, value.asIntKeyMap());
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void reportConversionError(lua_State* L, const char* message, tolua_Error* error, const char* functionName) {
    // Only messages shaped "#f…" (argument) or "#v…" (value) are logged, with their two leading
    // characters dropped, so "#ferror:" prints as "error:". Any other message, or a null pointer,
    // logs nothing.
    if (!L || !error || !message || message[0] != '#') return;
    const char kind = message[1];
    if (kind != 'f' && kind != 'v') return;
    const char* function = functionName ? functionName : "";
    const char* expected = error->type ? error->type : "";
    // The name is copied into a std::string before the pop, because the popped string may be
    // collected.
    std::string provided = tolua_typename(L, error->index);  // pushes the name
    lua_pop(L, 1);
    // error->array selects the "array of" wording for either kind.
    if (kind == 'f') {
        if (error->array)
            engine::log("%s\n     %s argument #%d is array of '%s'; array of '%s' expected.\n", message + 2, function,
                        error->index, provided.c_str(), expected);
        else
            engine::log("%s\n     %s argument #%d is '%s'; '%s' expected.\n", message + 2, function, error->index,
                        provided.c_str(), expected);
    } else {
        if (error->array)
            engine::log("%s\n     %s value is array of '%s'; array of '%s' expected.\n", message + 2, function,
                        provided.c_str(), expected);
        else
            engine::log("%s\n     %s value is '%s'; '%s' expected.\n", message + 2, function, provided.c_str(),
                        expected);
    }
}

// ---------------------------------------------------------------------------
// Tables with fixed keys.

bool luaToVec2(lua_State* L, int lo, engine::Vec2* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    // Missing fields read 0 through numberField, so {x = 5} gives (5, 0) and {} gives (0, 0).
    if (!checkTable(L, lo, functionName)) return false;
    outValue->x = static_cast<float>(numberField(L, lo, "x"));
    outValue->y = static_cast<float>(numberField(L, lo, "y"));
    return true;
}

bool luaToVec3(lua_State* L, int lo, engine::Vec3* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    outValue->x = static_cast<float>(numberField(L, lo, "x"));
    outValue->y = static_cast<float>(numberField(L, lo, "y"));
    outValue->z = static_cast<float>(numberField(L, lo, "z"));
    return true;
}

// Shared by the Vec4 and Quaternion overloads, which both expose float x, y, z and w.
template <class T>
static bool readXYZW(lua_State* L, int lo, T* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    outValue->x = static_cast<float>(numberField(L, lo, "x"));
    outValue->y = static_cast<float>(numberField(L, lo, "y"));
    outValue->z = static_cast<float>(numberField(L, lo, "z"));
    outValue->w = static_cast<float>(numberField(L, lo, "w"));
    return true;
}

bool luaToVec4(lua_State* L, int lo, engine::Vec4* outValue, const char* functionName) {
    return readXYZW(L, lo, outValue, functionName);
}

bool luaToVec4(lua_State* L, int lo, engine::Quaternion* outValue, const char* functionName) {
    return readXYZW(L, lo, outValue, functionName);
}

bool luaToSize(lua_State* L, int lo, engine::Size* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    outValue->width = static_cast<float>(numberField(L, lo, "width"));
    outValue->height = static_cast<float>(numberField(L, lo, "height"));
    return true;
}

bool luaToRect(lua_State* L, int lo, engine::Rect* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    // The table is flat: x and y fill origin, and width and height fill size, the layout rectToLua
    // writes.
    outValue->origin.x = static_cast<float>(numberField(L, lo, "x"));
    outValue->origin.y = static_cast<float>(numberField(L, lo, "y"));
    outValue->size.width = static_cast<float>(numberField(L, lo, "width"));
    outValue->size.height = static_cast<float>(numberField(L, lo, "height"));
    return true;
}

// Keeps the low 8 bits of the truncated number: 300 gives 44, 256 gives 0 and -1 gives 255.
static uint8_t byteField(lua_State* L, int t, const char* key, double missing = 0.0) {
    return static_cast<uint8_t>(truncateNumber(numberField(L, t, key, missing)));
}

bool luaToColor3B(lua_State* L, int lo, engine::Color3B* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    outValue->r = byteField(L, lo, "r");
    outValue->g = byteField(L, lo, "g");
    outValue->b = byteField(L, lo, "b");
    return true;
}

bool luaToColor4B(lua_State* L, int lo, engine::Color4B* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    outValue->r = byteField(L, lo, "r");
    outValue->g = byteField(L, lo, "g");
    outValue->b = byteField(L, lo, "b");
    // Only alpha defaults to 255 when absent, so {r = 1, g = 2, b = 3} is opaque; r, g and b
    // default to 0.
    outValue->a = byteField(L, lo, "a", 255);
    return true;
}

bool luaToColor4F(lua_State* L, int lo, engine::Color4F* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    outValue->r = static_cast<float>(numberField(L, lo, "r"));
    outValue->g = static_cast<float>(numberField(L, lo, "g"));
    outValue->b = static_cast<float>(numberField(L, lo, "b"));
    // Unlike Color4B, a missing alpha here reads 0.
    outValue->a = static_cast<float>(numberField(L, lo, "a"));
    return true;
}

bool luaToBlendFunc(lua_State* L, int lo, engine::BlendFunc* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    // Truncated, then cast to unsigned int, so -1 reads as 4294967295 where unsigned int is 32
    // bits.
    outValue->src = static_cast<unsigned int>(truncateNumber(numberField(L, lo, "src")));
    outValue->dst = static_cast<unsigned int>(truncateNumber(numberField(L, lo, "dst")));
    return true;
}

bool luaToAffineTransform(lua_State* L, int lo, engine::AffineTransform* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    // Pairs each key with its destination so that one loop reads all six.
    struct Field {
        const char* key;
        float* target;
    } fields[] = {{"a", &outValue->a},  {"b", &outValue->b},   {"c", &outValue->c},
                  {"d", &outValue->d},  {"tx", &outValue->tx}, {"ty", &outValue->ty}};
    for (const Field& f : fields) {
        pushField(L, lo, f.key);
        // Only nil counts as missing; a non-nil value that is not a number reads 0.
        bool missing = lua_isnil(L, -1);
        if (!missing) *f.target = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        // Stops with false at the first absent key, after earlier fields have been written, so
        // `outValue` may be partly updated: a table lacking "d" still sets a, b and c.
        if (missing) return false;
    }
    return true;
}

bool luaToMat4(lua_State* L, int lo, engine::Mat4* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    // Needs exactly 16 elements by lua_objlen, read raw from 1..16 into m[0..15], the layout
    // mat4ToLua writes; 15 or 17 elements refuse without a log entry.
    if (lua_objlen(L, lo) != 16) return false;
    for (int i = 0; i < 16; ++i) {
        lua_rawgeti(L, lo, i + 1);
        outValue->m[i] = static_cast<float>(lua_tonumber(L, -1));  // a non-number reads 0
        lua_pop(L, 1);
    }
    return true;
}

bool luaToAnimationInfo(lua_State* L, int lo, engine::AnimationInfo* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    // startIndex and endIndex fall back to 0 when absent or not numeric; 2.7 truncates to 2.
    outValue->name = stringField(L, lo, "name", "");
    outValue->startIndex = intField(L, lo, "startIndex", 0);
    outValue->endIndex = intField(L, lo, "endIndex", 0);
    return true;
}

bool luaToTTFConfig(lua_State* L, int lo, engine::TTFConfig* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    // Built in a local and moved out at the end, so `outValue` changes only after every field is
    // read.
    engine::TTFConfig config;
    config.fontFilePath = stringField(L, lo, "fontFilePath", "");
    // Read as an integer, so 12.5 becomes 12 before widening to float.
    config.fontSize = static_cast<float>(intField(L, lo, "fontSize", 0));
    // Defaults to 1 when absent; the number is cast straight to the enum.
    config.glyphs = static_cast<engine::GlyphCollection>(intField(L, lo, "glyphs", 1));
    // Copied: the Lua string may be collected while the engine keeps the configuration.
    config.customGlyphs = stringField(L, lo, "customGlyphs", "");
    pushField(L, lo, "distanceFieldEnabled");
    // Only a real boolean true enables it; 1 or "true" read as false.
    config.distanceFieldEnabled = lua_isboolean(L, -1) && lua_toboolean(L, -1);
    lua_pop(L, 1);
    config.outlineSize = intField(L, lo, "outlineSize", 0);
    *outValue = std::move(config);
    return true;
}

// A boolean field read with the boolean reader, so that a non-boolean is reported.
static bool booleanField(lua_State* L, int t, const char* key) {
    pushField(L, t, key);
    bool value = false;
    // The result is ignored: on refusal the value stays false.
    luaToBoolean(L, lua_gettop(L), &value, "");
    lua_pop(L, 1);
    return value;
}

bool luaToFontDefinition(lua_State* L, int lo, engine::FontDefinition* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;

    engine::FontDefinition def;
    // Defaults set before reading: no shadow, no stroke, white fill. A missing fontName gives
    // "Arial" and a missing fontSize gives 32.
    def._shadow._shadowEnabled = false;
    def._stroke._strokeEnabled = false;
    def._fontFillColor = engine::Color3B(255, 255, 255);

    def._fontName = stringField(L, lo, "fontName", "Arial");
    // Goes through lowInt32, so 24.9 gives 24 and NaN gives 0.
    def._fontSize = lowInt32(numberField(L, lo, "fontSize", 32));
    // Both alignment fields default to 0, and the number is cast straight to the enum.
    def._alignment = static_cast<engine::TextHAlignment>(lowInt32(numberField(L, lo, "fontAlignmentH")));
    def._vertAlignment = static_cast<engine::TextVAlignment>(lowInt32(numberField(L, lo, "fontAlignmentV")));
    // The fill colour keeps the white default unless the field is a table.
    tableField(L, lo, "fontFillColor", &def._fontFillColor, luaToColor3B);
    tableField(L, lo, "fontDimensions", &def._dimensions, luaToSize);

    def._shadow._shadowEnabled = booleanField(L, lo, "shadowEnabled");
    // Shadow fields are read only when enabled; otherwise they keep what constructing
    // FontDefinition gave them.
    if (def._shadow._shadowEnabled) {
        // Defaults of 1 are set first and then passed as the `missing` value, so an absent
        // shadowBlur or shadowOpacity stays 1.
        def._shadow._shadowBlur = 1.0f;
        def._shadow._shadowOpacity = 1.0f;
        tableField(L, lo, "shadowOffset", &def._shadow._shadowOffset, luaToSize);
        def._shadow._shadowBlur = static_cast<float>(numberField(L, lo, "shadowBlur", def._shadow._shadowBlur));
        def._shadow._shadowOpacity =
            static_cast<float>(numberField(L, lo, "shadowOpacity", def._shadow._shadowOpacity));
    }

    def._stroke._strokeEnabled = booleanField(L, lo, "strokeEnabled");
    if (def._stroke._strokeEnabled) {
        def._stroke._strokeSize = 1.0f;
        // The stroke colour defaults to (0, 0, 255) and the size to 1 when their fields are
        // absent.
        def._stroke._strokeColor = engine::Color3B(0, 0, 255);
        tableField(L, lo, "strokeColor", &def._stroke._strokeColor, luaToColor3B);
        def._stroke._strokeSize = static_cast<float>(numberField(L, lo, "strokeSize", def._stroke._strokeSize));
    }

    *outValue = std::move(def);
    return true;
}

// ---------------------------------------------------------------------------
// Plain values.

bool luaToNumber(lua_State* L, int lo, double* outValue, const char* functionName) {
    // The index is not made absolute, since nothing is pushed before it is read.
    if (!L || !outValue) return false;
    if (!checkNumber(L, lo, functionName)) return false;
    *outValue = lua_tonumber(L, lo);
    return true;
}

bool luaToInt32(lua_State* L, int lo, int* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    if (!checkNumber(L, lo, functionName)) return false;
    // Keeping the low 32 bits makes 2147483648 (0x80000000) read as INT_MIN,
    // as scripts that pass GL constants and colours in hex expect.
    *outValue = lowInt32(lua_tonumber(L, lo));
    return true;
}

bool luaToLong(lua_State* L, int lo, long* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    if (!checkNumber(L, lo, functionName)) return false;
    *outValue = static_cast<long>(lowInt32(lua_tonumber(L, lo)));
    return true;
}

bool luaToSsize(lua_State* L, int lo, ssize_t* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    if (!checkNumber(L, lo, functionName)) return false;
    *outValue = static_cast<ssize_t>(truncateNumber(lua_tonumber(L, lo)));
    return true;
}

bool luaToUint32(lua_State* L, int lo, uint32_t* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    if (!checkNumber(L, lo, functionName)) return false;
    *outValue = static_cast<uint32_t>(truncateNumber(lua_tonumber(L, lo)));
    return true;
}

bool luaToUshort(lua_State* L, int lo, unsigned short* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    if (!checkNumber(L, lo, functionName)) return false;
    *outValue = static_cast<unsigned short>(truncateNumber(lua_tonumber(L, lo)));
    return true;
}

bool luaToUint16(lua_State* L, int lo, uint16_t* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    if (!checkNumber(L, lo, functionName)) return false;
    *outValue = static_cast<uint16_t>(static_cast<uint8_t>(truncateNumber(lua_tonumber(L, lo))));
    return true;
}

bool luaToBoolean(lua_State* L, int lo, bool* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    tolua_Error err;
    if (!reportIfNot(L, tolua_isboolean(L, lo, 0, &err) != 0, &err, functionName)) return false;
    *outValue = lua_toboolean(L, lo) != 0;
    return true;
}

bool luaToStdString(lua_State* L, int lo, std::string* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    tolua_Error err;
    if (!reportIfNot(L, tolua_isstring(L, lo, 0, &err) != 0, &err, functionName)) return false;
    // A nil that passes the type check gives an empty string rather than a failure.
    if (lua_isnil(L, lo)) {
        outValue->clear();
        return true;
    }
    // From a copy: converting a number in place would change the argument.
    lua_pushvalue(L, lo);
    size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    outValue->assign(s, length);
    lua_pop(L, 1);
    return true;
}

bool luaToStringView(lua_State* L, int lo, std::string_view* outValue, const char* functionName) {
    // Zero and negative indices are refused outright, with no log entry.
    if (!L || !outValue || lo <= 0) return false;
    tolua_Error err;
    if (!reportIfNot(L, tolua_isstring(L, lo, 0, &err) != 0, &err, functionName)) return false;
    if (lua_isnil(L, lo)) {
        *outValue = std::string_view();
        return true;
    }
    size_t length = 0;
    const char* s = nullptr;
    if (lua_type(L, lo) == LUA_TSTRING) {
        s = lua_tolstring(L, lo, &length);
    } else {
        // A number converts in a copy (converting the argument would change
        // it); the copy stays on the stack for as long as the bytes are used.
        lua_pushvalue(L, lo);
        s = lua_tolstring(L, -1, &length);
    }
    *outValue = std::string_view(s, length);
    return true;
}

bool luaIsUsertypeOrNil(lua_State* L, int lo, const char* type, bool allowAbsent) {
    if (!L || !type) return false;
    // With allowAbsent, an index past the top counts as nil: with 2 values on the stack, lo 3 or
    // -3 returns true.
    if (allowAbsent && lua_gettop(L) < std::abs(lo)) return true;
    if (lua_isnil(L, lo)) return true;
    tolua_Error err;
    // A mismatch here is not logged; err is filled only for tolua_isusertype.
    return tolua_isusertype(L, lo, type, 0, &err) != 0;
}

// ---------------------------------------------------------------------------
// Containers.

bool luaToVec2Array(lua_State* L, int lo, engine::Vec2** points, int* numPoints, const char* functionName) {
    if (!L || !points || !numPoints) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    *points = nullptr;
    *numPoints = 0;
    size_t n = lua_objlen(L, lo);
    // An empty table succeeds with a null array and a count of 0.
    if (n == 0) return true;

    // Held so that it goes when a field's metamethod raises half-way.
    std::unique_ptr<engine::Vec2[]> array(new engine::Vec2[n]);
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, lo, static_cast<int>(i + 1));
        tolua_Error err;
        // Each element must itself be a table. The first one that is not is logged and ends the
        // read, leaving the outputs null and 0.
        if (!tolua_istable(L, lua_gettop(L), 0, &err)) {
            reportConversionError(L, "#ferror:", &err, functionName);
            lua_pop(L, 1);
            return false;
        }
        // Element fields are read as in luaToVec2, so a missing x or y reads 0.
        luaToVec2(L, lua_gettop(L), &array[i], "");
        lua_pop(L, 1);
    }
    *points = array.release();
    *numPoints = static_cast<int>(n);
    return true;
}

// Shared walk of the star readers over elements 1..n: `take` is called with
// the element on top of the stack and returns false to have it asserted with
// `message` and skipped.
template <class Take>
static bool readArray(lua_State* L, int lo, const char* functionName, const char* message, Take take) {
    // An index past the stack top refuses without a log entry.
    if (lua_gettop(L) < std::abs(lo)) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    size_t n = lua_objlen(L, lo);
    // Elements are appended to what `outValue` already holds. A wrong-typed element is asserted
    // and skipped, and the call still returns true.
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, lo, static_cast<int>(i));
        if (!take()) engine::assertScriptCompatible(message);
        lua_pop(L, 1);
    }
    return true;
}

bool luaToFloatVector(lua_State* L, int lo, std::vector<float>* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    return readArray(L, lo, functionName, "float type is needed", [&] {
        // lua_isnumber also accepts numeric strings, so "1.5" reads 1.5.
        if (!lua_isnumber(L, -1)) return false;
        outValue->push_back(static_cast<float>(lua_tonumber(L, -1)));
        return true;
    });
}

bool luaToIntVector(lua_State* L, int lo, std::vector<int>* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    return readArray(L, lo, functionName, "int type is needed", [&] {
        if (!lua_isnumber(L, -1)) return false;
        // Uses the same low-32-bit rule as luaToInt32.
        outValue->push_back(lowInt32(lua_tonumber(L, -1)));
        return true;
    });
}

bool luaToStringVector(lua_State* L, int lo, std::vector<std::string>* outValue, const char* functionName) {
    if (!L || !outValue) return false;
    return readArray(L, lo, functionName, "string type is needed", [&] {
        // Numbers pass lua_isstring and are converted on the pushed copy, so 3 becomes "3" without
        // changing the table.
        if (!lua_isstring(L, -1)) return false;
        size_t length = 0;
        const char* s = lua_tolstring(L, -1, &length);
        outValue->emplace_back(s, length);
        return true;
    });
}

bool luaToStringMap(lua_State* L, int lo, std::unordered_map<std::string, std::string>* outValue,
                    const char* functionName) {
    if (!L || !outValue) return false;
    if (lua_gettop(L) < std::abs(lo)) return false;
    lo = absIndex(L, lo);
    if (!checkTable(L, lo, functionName)) return false;
    // Key and value need two slots above the table, plus one for keyText's copy of the key.
    luaL_checkstack(L, 3, "no room on the Lua stack for a table walk");
    lua_pushnil(L);
    while (lua_next(L, lo) != 0) {
        std::string key;
        // The value is tested first. A pair whose value or key is not a string or number is
        // asserted and skipped, and existing entries with the same key are overwritten.
        if (lua_isstring(L, -1) && keyText(L, &key)) {
            size_t length = 0;
            const char* s = lua_tolstring(L, -1, &length);  // the value: converting it does not disturb lua_next
            (*outValue)[key].assign(s, length);
        } else {
            engine::assertScriptCompatible("string type is needed");
        }
        // Drops only the value, leaving the key for the next lua_next.
        lua_pop(L, 1);
    }
    return true;
}

bool luaToValueVector(lua_State* L, int lo, engine::ValueVector* outValue, const char* functionName) {
    // Appends to `outValue`, whereas the map readers below replace entries that have equal keys.
    return readValueContainer(L, lo, outValue, functionName, readVectorElements);
}

bool luaToValueMap(lua_State* L, int lo, engine::ValueMap* outValue, const char* functionName) {
    return readValueContainer(L, lo, outValue, functionName, readMapEntries);
}

// Each key's text goes through atoi, so {["7"] = true} and {[7] = true} both land at key 7.
bool luaToValueMapIntKey(lua_State* L, int lo, engine::ValueMapIntKey* outValue, const char* functionName) {
    return readValueContainer(L, lo, outValue, functionName, readIntKeyMapEntries);
}

bool luaArgumentsToValueVector(lua_State* L, int count, engine::ValueVector* outValue) {
    // Stack slot 1 is never read: arguments come from slot 2 up to slot count + 1, clipped to the
    // top. With count 2 and 5 values, slots 2 and 3 are read; with count 3 and 3 values, slots 2
    // and 3 as well.
    if (!L || !outValue || count <= 0) return false;
    // One walk serves all the arguments, and it is balanced after each, so a table passed twice is
    // read twice.
    ValueWalk walk;
    int top = lua_gettop(L);
    int last = count < top ? count + 1 : top;  // absent arguments read as nil
    for (int i = 2; i <= last; ++i) {
        // Copied to the top because readValue reads the top value.
        lua_pushvalue(L, i);
        // Nil arguments are skipped, so later values move down in `outValue`.
        if (!lua_isnil(L, -1)) {
            engine::Value v;
            if (readValue(L, &v, walk)) outValue->push_back(std::move(v));
        }
        lua_pop(L, 1);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writers.

void vec2ToLua(lua_State* L, const engine::Vec2& value) {
    // Like the other table writers, pushes one table on top (nothing when L is null), with keys
    // matching what the matching reader looks up.
    if (!L) return;
    newTable(L);
    setNumber(L, "x", value.x);
    setNumber(L, "y", value.y);
}

void vec3ToLua(lua_State* L, const engine::Vec3& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "x", value.x);
    setNumber(L, "y", value.y);
    setNumber(L, "z", value.z);
}

void vec4ToLua(lua_State* L, const engine::Vec4& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "x", value.x);
    setNumber(L, "y", value.y);
    setNumber(L, "z", value.z);
    setNumber(L, "w", value.w);
}

void sizeToLua(lua_State* L, const engine::Size& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "width", value.width);
    setNumber(L, "height", value.height);
}

void rectToLua(lua_State* L, const engine::Rect& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "x", value.origin.x);
    setNumber(L, "y", value.origin.y);
    setNumber(L, "width", value.size.width);
    setNumber(L, "height", value.size.height);
}

void color3BToLua(lua_State* L, const engine::Color3B& value) {
    if (!L) return;
    newTable(L);
    // Bytes are written as numbers 0..255, which luaToColor3B can read back.
    setNumber(L, "r", value.r);
    setNumber(L, "g", value.g);
    setNumber(L, "b", value.b);
}

void color4BToLua(lua_State* L, const engine::Color4B& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "r", value.r);
    setNumber(L, "g", value.g);
    setNumber(L, "b", value.b);
    setNumber(L, "a", value.a);
}

void color4FToLua(lua_State* L, const engine::Color4F& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "r", value.r);
    setNumber(L, "g", value.g);
    setNumber(L, "b", value.b);
    setNumber(L, "a", value.a);
}

void blendFuncToLua(lua_State* L, const engine::BlendFunc& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "src", value.src);
    setNumber(L, "dst", value.dst);
}

void affineTransformToLua(lua_State* L, const engine::AffineTransform& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "a", value.a);
    setNumber(L, "b", value.b);
    setNumber(L, "c", value.c);
    setNumber(L, "d", value.d);
    setNumber(L, "tx", value.tx);
    setNumber(L, "ty", value.ty);
}

void mat4ToLua(lua_State* L, const engine::Mat4& value) {
    if (!L) return;
    newTable(L);
    // Writes m[0..15] at raw indices 1..16, the order luaToMat4 reads.
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, value.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

void floatVectorToLua(lua_State* L, const std::vector<float>& value) {
    if (!L) return;
    newTable(L);
    // Elements go to 1..size in order, so the result is a sequence that the array readers walk in
    // full.
    int index = 1;
    for (float f : value) {
        lua_pushnumber(L, f);
        lua_rawseti(L, -2, index++);
    }
}

void intVectorToLua(lua_State* L, const std::vector<int>& value) {
    if (!L) return;
    newTable(L);
    int index = 1;
    for (int i : value) {
        lua_pushinteger(L, i);
        lua_rawseti(L, -2, index++);
    }
}

void stringVectorToLua(lua_State* L, const std::vector<std::string>& value) {
    if (!L) return;
    newTable(L);
    int index = 1;
    for (const std::string& s : value) {
        lua_pushlstring(L, s.data(), s.size());
        lua_rawseti(L, -2, index++);
    }
}

void stringMapToLua(lua_State* L, const std::unordered_map<std::string, std::string>& value) {
    if (!L) return;
    newTable(L);
    for (const auto& kv : value) {
        lua_pushlstring(L, kv.first.data(), kv.first.size());
        lua_pushlstring(L, kv.second.data(), kv.second.size());
        lua_rawset(L, -3);
    }
}

void valueToLua(lua_State* L, const engine::Value& value) {
    if (!L) return;
    // Reserves two slots, and unsupported types push nil, so exactly one value is added.
    luaL_checkstack(L, 2, "no room on the Lua stack for a value");
    if (!pushSupportedValue(L, value)) lua_pushnil(L);
}

void valueVectorToLua(lua_State* L, const engine::ValueVector& value) {
    if (!L) return;
    newTable(L);
    int index = 1;
    for (const engine::Value& v : value) {
        // Unsupported values are skipped without a hole: index advances only after a push, so
        // {integer, unsupported, string} becomes {[1] = integer, [2] = string}.
        if (pushSupportedValue(L, v)) lua_rawseti(L, -2, index++);
    }
}

void valueMapToLua(lua_State* L, const engine::ValueMap& value) {
    if (!L) return;
    newTable(L);
    for (const auto& kv : value) {
        lua_pushlstring(L, kv.first.data(), kv.first.size());
        // When nothing was pushed, only the key sits above the table and is popped, leaving the
        // table on top.
        if (pushSupportedValue(L, kv.second))
            lua_rawset(L, -3);
        else
            lua_pop(L, 1);
    }
}

void valueMapIntKeyToLua(lua_State* L, const engine::ValueMapIntKey& value) {
    if (!L) return;
    newTable(L);
    for (const auto& kv : value) {
        // Integer keys become string keys, 7 becoming "7"; luaToValueMapIntKey turns them back
        // with atoi.
        std::string key = std::to_string(kv.first);
        lua_pushlstring(L, key.data(), key.size());
        if (pushSupportedValue(L, kv.second))
            lua_rawset(L, -3);
        else
            lua_pop(L, 1);
    }
}

void fontDefinitionToLua(lua_State* L, const engine::FontDefinition& value) {
    if (!L) return;
    newTable(L);
    setString(L, "fontName", value._fontName);
    setNumber(L, "fontSize", value._fontSize);
    setNumber(L, "fontAlignmentH", static_cast<int>(value._alignment));
    setNumber(L, "fontAlignmentV", static_cast<int>(value._vertAlignment));
    // Each nested table is pushed after its key and set raw, which consumes both and leaves the
    // outer table on top.
    lua_pushstring(L, "fontFillColor");
    color3BToLua(L, value._fontFillColor);
    lua_rawset(L, -3);
    lua_pushstring(L, "fontDimensions");
    sizeToLua(L, value._dimensions);
    lua_rawset(L, -3);

    // Shadow and stroke fields are written even when disabled; luaToFontDefinition ignores them
    // unless the matching flag is true.
    setBoolean(L, "shadowEnabled", value._shadow._shadowEnabled);
    lua_pushstring(L, "shadowOffset");
    sizeToLua(L, value._shadow._shadowOffset);
    lua_rawset(L, -3);
    setNumber(L, "shadowBlur", value._shadow._shadowBlur);
    setNumber(L, "shadowOpacity", value._shadow._shadowOpacity);

    setBoolean(L, "strokeEnabled", value._stroke._strokeEnabled);
    lua_pushstring(L, "strokeColor");
    color3BToLua(L, value._stroke._strokeColor);
    lua_rawset(L, -3);
    setNumber(L, "strokeSize", value._stroke._strokeSize);
}

void ttfConfigToLua(lua_State* L, const engine::TTFConfig& value) {
    if (!L) return;
    newTable(L);
    setString(L, "fontFilePath", value.fontFilePath);
    // Written as a number, but luaToTTFConfig reads it back through intField, so 12.5 returns as
    // 12.
    setNumber(L, "fontSize", value.fontSize);
    setNumber(L, "glyphs", static_cast<int>(value.glyphs));
    setString(L, "customGlyphs", value.customGlyphs);
    setBoolean(L, "distanceFieldEnabled", value.distanceFieldEnabled);
    setNumber(L, "outlineSize", value.outlineSize);
}

void uniformToLua(lua_State* L, const engine::Uniform& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "location", value.location);
    setNumber(L, "size", value.size);
    setNumber(L, "type", value.type);
    setString(L, "name", value.name);
}

void vertexAttribToLua(lua_State* L, const engine::VertexAttrib& value) {
    if (!L) return;
    newTable(L);
    setNumber(L, "index", value.index);
    setNumber(L, "size", value.size);
    setNumber(L, "type", value.type);
    setString(L, "name", value.name);
}

void animationInfoToLua(lua_State* L, const engine::AnimationInfo& value) {
    if (!L) return;
    newTable(L);
    // Uses the same keys that luaToAnimationInfo reads, so the table converts back.
    setString(L, "name", value.name);
    setNumber(L, "startIndex", value.startIndex);
    setNumber(L, "endIndex", value.endIndex);
}

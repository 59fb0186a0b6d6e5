// ConversionReaders of single values and fixed-key tables: one table of cases, each with
// the Lua input, whether the reader succeeds, what it read and the exact log.
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "LuaFixture.h"
#include "src/script-runtime/LuaBasicConversions.h"

namespace conversions_test {
namespace reader_test {

// Every reader is handed this name, and argumentError puts it into each expected log line, so
// renaming it changes every expected error text in the tables below.
const char* const kFunction = "cc.Node:setThing";

// Formats with %.9g, which is enough significant digits to bring back any float exactly and prints
// integral values without a decimal point. For example, 1.5 gives "1.5" and the sentinel -7 gives
// "-7".
std::string f(double d) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.9g", d);
    return buffer;
}

// Converts every part to std::string so that char pointers and strings can be mixed, then
// separates the parts with single spaces. The separator is skipped while the output is still
// empty, so join("1", "2") gives "1 2".
template <class... T>
std::string join(T... parts) {
    std::string out;
    for (const std::string& p : {std::string(parts)...}) out += (out.empty() ? "" : " ") + p;
    return out;
}

// Each reader runs on the value at `lo` and describes what it left in its output.
using Reader = std::function<bool(lua_State*, int, std::string*)>;

// Built once, on first use, as a function-local static. The keys are the names that Case::reader
// refers to. Before reading, each lambda fills its output with a sentinel: -7 for signed and float
// fields, 7 for unsigned ones and bytes, and "untouched" for strings. A case's expected text
// therefore shows whether a failing reader wrote anything; a failed luaToNumber reads "-7".
const std::map<std::string, Reader>& readers() {
    static const std::map<std::string, Reader> table = {
        {"luaToNumber", [](lua_State* L, int lo, std::string* out) {
             double v = -7;
             bool ok = luaToNumber(L, lo, &v, kFunction);
             *out = f(v);
             return ok;
         }},
        {"luaToInt32", [](lua_State* L, int lo, std::string* out) {
             int v = -7;
             bool ok = luaToInt32(L, lo, &v, kFunction);
             *out = std::to_string(v);
             return ok;
         }},
        {"luaToLong", [](lua_State* L, int lo, std::string* out) {
             long v = -7;
             bool ok = luaToLong(L, lo, &v, kFunction);
             *out = std::to_string(v);
             return ok;
         }},
        {"luaToSsize", [](lua_State* L, int lo, std::string* out) {
             ssize_t v = -7;
             bool ok = luaToSsize(L, lo, &v, kFunction);
             *out = std::to_string(v);
             return ok;
         }},
        {"luaToUint32", [](lua_State* L, int lo, std::string* out) {
             // Unsigned outputs start at 7 rather than -7, so that the sentinel is not itself a
             // wrapped value.
             uint32_t v = 7;
             bool ok = luaToUint32(L, lo, &v, kFunction);
             *out = std::to_string(v);
             return ok;
         }},
        {"luaToUshort", [](lua_State* L, int lo, std::string* out) {
             unsigned short v = 7;
             bool ok = luaToUshort(L, lo, &v, kFunction);
             *out = std::to_string(v);
             return ok;
         }},
        {"luaToUint16", [](lua_State* L, int lo, std::string* out) {
             uint16_t v = 7;
             bool ok = luaToUint16(L, lo, &v, kFunction);
             *out = std::to_string(v);
             return ok;
         }},
        {"luaToBoolean", [](lua_State* L, int lo, std::string* out) {
             // Starting at true lets the expected text tell a read nil, which gives false, apart
             // from a refused value that leaves the output alone.
             bool v = true;
             bool ok = luaToBoolean(L, lo, &v, kFunction);
             *out = v ? "true" : "false";
             return ok;
         }},
        {"luaToStdString", [](lua_State* L, int lo, std::string* out) {
             // Quoting the result makes an empty read ("''") and embedded zero bytes visible in
             // the expected text.
             std::string v = "untouched";
             bool ok = luaToStdString(L, lo, &v, kFunction);
             *out = "'" + v + "'";
             return ok;
         }},
        {"luaToVec2", [](lua_State* L, int lo, std::string* out) {
             engine::Vec2 v(-7, -7);
             bool ok = luaToVec2(L, lo, &v, kFunction);
             *out = join(f(v.x), f(v.y));
             return ok;
         }},
        {"luaToVec3", [](lua_State* L, int lo, std::string* out) {
             engine::Vec3 v(-7, -7, -7);
             bool ok = luaToVec3(L, lo, &v, kFunction);
             *out = join(f(v.x), f(v.y), f(v.z));
             return ok;
         }},
        {"luaToVec4", [](lua_State* L, int lo, std::string* out) {
             engine::Vec4 v(-7, -7, -7, -7);
             bool ok = luaToVec4(L, lo, &v, kFunction);
             *out = join(f(v.x), f(v.y), f(v.z), f(v.w));
             return ok;
         }},
        {"luaToVec4(Quaternion)", [](lua_State* L, int lo, std::string* out) {
             // This calls the same luaToVec4 name with a Quaternion output; the distinct key
             // selects this lambda so that both overloads are covered.
             engine::Quaternion v(-7, -7, -7, -7);
             bool ok = luaToVec4(L, lo, &v, kFunction);
             *out = join(f(v.x), f(v.y), f(v.z), f(v.w));
             return ok;
         }},
        {"luaToSize", [](lua_State* L, int lo, std::string* out) {
             engine::Size v(-7, -7);
             bool ok = luaToSize(L, lo, &v, kFunction);
             *out = join(f(v.width), f(v.height));
             return ok;
         }},
        {"luaToRect", [](lua_State* L, int lo, std::string* out) {
             engine::Rect v(-7, -7, -7, -7);
             bool ok = luaToRect(L, lo, &v, kFunction);
             *out = join(f(v.origin.x), f(v.origin.y), f(v.size.width), f(v.size.height));
             return ok;
         }},
        {"luaToColor3B", [](lua_State* L, int lo, std::string* out) {
             engine::Color3B v(7, 7, 7);
             bool ok = luaToColor3B(L, lo, &v, kFunction);
             *out = join(f(v.r), f(v.g), f(v.b));
             return ok;
         }},
        {"luaToColor4B", [](lua_State* L, int lo, std::string* out) {
             engine::Color4B v(7, 7, 7, 7);
             bool ok = luaToColor4B(L, lo, &v, kFunction);
             *out = join(f(v.r), f(v.g), f(v.b), f(v.a));
             return ok;
         }},
        {"luaToColor4F", [](lua_State* L, int lo, std::string* out) {
             engine::Color4F v(7, 7, 7, 7);
             bool ok = luaToColor4F(L, lo, &v, kFunction);
             *out = join(f(v.r), f(v.g), f(v.b), f(v.a));
             return ok;
         }},
        {"luaToBlendFunc", [](lua_State* L, int lo, std::string* out) {
             engine::BlendFunc v;
             // The fields go through std::to_string, so a -1 read into dst shows as 4294967295, as
             // the FixedKeyTables case expects.
             bool ok = luaToBlendFunc(L, lo, &v, kFunction);
             *out = join(std::to_string(v.src), std::to_string(v.dst));
             return ok;
         }},
        {"luaToAffineTransform", [](lua_State* L, int lo, std::string* out) {
             engine::AffineTransform v = engine::AffineTransformMake(-7, -7, -7, -7, -7, -7);
             bool ok = luaToAffineTransform(L, lo, &v, kFunction);
             *out = join(f(v.a), f(v.b), f(v.c), f(v.d), f(v.tx), f(v.ty));
             return ok;
         }},
        {"luaToMat4", [](lua_State* L, int lo, std::string* out) {
             engine::Mat4 v;
             // Zeroing all sixteen entries first means that a failed read shows sixteen zeros, and
             // a partial read shows which entries were written.
             v.setZero();
             bool ok = luaToMat4(L, lo, &v, kFunction);
             // The loop below appends, so the output must start empty.
             out->clear();
             for (float x : v.m) *out += (out->empty() ? "" : " ") + f(x);
             return ok;
         }},
        {"luaToAnimationInfo", [](lua_State* L, int lo, std::string* out) {
             engine::AnimationInfo v("untouched", -7, -7);
             bool ok = luaToAnimationInfo(L, lo, &v, kFunction);
             *out = join("'" + v.name + "'", f(v.startIndex), f(v.endIndex));
             return ok;
         }},
        {"luaToTTFConfig", [](lua_State* L, int lo, std::string* out) {
             engine::TTFConfig v("untouched.ttf", 7);
             // glyphs is cast to int before formatting, so the expected text holds its number, for
             // example 1 for a table that leaves glyphs at its default.
             bool ok = luaToTTFConfig(L, lo, &v, kFunction);
             *out = join("'" + v.fontFilePath + "'", f(v.fontSize), f(static_cast<int>(v.glyphs)),
                         "'" + v.customGlyphs + "'", v.distanceFieldEnabled ? "true" : "false", f(v.outlineSize));
             return ok;
         }},
    };
    return table;
}

// Builds the exact two-line log a reader writes when the value has the wrong type. For example,
// argumentError("string", "number") gives "error:\n     cc.Node:setThing argument #1 is 'string';
// 'number' expected.\n". The argument is always #1 because check empties the stack before pushing
// the input.
std::string argumentError(const char* actual, const char* expected) {
    return std::string("error:\n     ") + kFunction + " argument #1 is '" + actual + "'; '" + expected +
           "' expected.\n";
}

// One row of a table: reader names an entry of readers(), ok is the expected return, read is the
// expected description of the output, and log is the exact expected log text, where an empty
// string means nothing was logged.
struct Case {
    const char* reader;
    const char* input;  // a Lua expression
    bool ok;
    std::string read;
    std::string log;
};

class ConversionReaders : public LuaFixture {
protected:
    // The steps run in a fixed order: find the reader, clear the log and the stack, push the input
    // so that it sits at index 1, then run the reader and compare. The final stack check requires
    // every reader to pop whatever it pushed while reading fields.
    void check(const Case& c) {
        SCOPED_TRACE(std::string(c.reader) + " of " + c.input);
        auto reader = readers().find(c.reader);
        // ASSERT ends this check on a misspelt reader name, instead of calling through the end
        // iterator.
        ASSERT_NE(reader, readers().end());
        log.clear();
        lua_settop(L, 0);
        int lo = push(c.input);
        std::string read;
        EXPECT_EQ(reader->second(L, lo, &read), c.ok);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(logText(), c.log);
        EXPECT_EQ(lua_gettop(L), 1) << "the reader changed the stack";
    }
};

// These rows fix the numeric rules. Fractions are cut toward zero (1.9 gives 1, -1.9 gives -1).
// Out-of-range values wrap: 2147483648 gives -2147483648, 4294967296 gives 0, 65537 gives 1, and
// 300 as uint16 gives 44. NaN from 0/0 reads as 0. nil reads as false and as an empty string, a
// number reads as a string, and a refused value leaves the sentinel.
TEST_F(ConversionReaders, PlainValues) {
    const Case cases[] = {
        {"luaToNumber", "0.25", true, "0.25", ""},
        {"luaToNumber", "'12.5'", true, "12.5", ""},  // the binding runtime's number test takes numeric strings
        {"luaToNumber", "'abc'", false, "-7", argumentError("string", "number")},
        {"luaToInt32", "2147483648", true, "-2147483648", ""},
        {"luaToInt32", "-1.9", true, "-1", ""},
        {"luaToInt32", "1.9", true, "1", ""},
        {"luaToInt32", "-2147483648", true, "-2147483648", ""},
        {"luaToInt32", "0/0", true, "0", ""},
        {"luaToInt32", "{}", false, "-7", argumentError("table", "number")},
        {"luaToLong", "2147483647", true, "2147483647", ""},
        {"luaToLong", "-3.5", true, "-3", ""},
        {"luaToSsize", "5e9", true, "5000000000", ""},
        {"luaToSsize", "-2.5", true, "-2", ""},
        {"luaToSsize", "nil", false, "-7", argumentError("nil", "number")},
        {"luaToSsize", "true", false, "-7", argumentError("boolean", "number")},
        {"luaToUint32", "-1", true, "4294967295", ""},
        {"luaToUint32", "4294967296", true, "0", ""},
        {"luaToUint32", "3000000000.7", true, "3000000000", ""},
        {"luaToUshort", "65535", true, "65535", ""},
        {"luaToUshort", "65537", true, "1", ""},
        {"luaToUint16", "300", true, "44", ""},
        {"luaToUint16", "255", true, "255", ""},
        {"luaToBoolean", "true", true, "true", ""},
        {"luaToBoolean", "nil", true, "false", ""},
        {"luaToBoolean", "1", false, "true", argumentError("number", "boolean")},
        {"luaToStdString", "'a\\0b'", true, std::string("'a\0b'", 5), ""},
        {"luaToStdString", "12", true, "'12'", ""},
        {"luaToStdString", "nil", true, "''", ""},
        {"luaToStdString", "{}", false, "'untouched'", argumentError("table", "string")},
    };
    // A failed EXPECT does not end the loop; SCOPED_TRACE inside check names the row that failed.
    for (const Case& c : cases) check(c);
}

// Missing or non-numeric fields read as 0 ("{x = 1}" gives "1 0"), numeric strings convert, and
// fields reached through an __index metatable count. Colour bytes wrap: -1 gives 255, 256 gives 0,
// 300 gives 44, and 255.9 is cut to 255. Color4B alpha defaults to 255. An affine transform with
// missing keys fails without logging and keeps the fields it did read. A Mat4 needs sixteen array
// entries: fifteen fail, while a non-number sixteenth reads as 0.
TEST_F(ConversionReaders, FixedKeyTables) {
    const Case cases[] = {
        {"luaToVec2", "{x = 1.5, y = -2}", true, "1.5 -2", ""},
        {"luaToVec2", "{x = 1}", true, "1 0", ""},
        {"luaToVec2", "{x = '3', y = 'abc'}", true, "3 0", ""},
        {"luaToVec2", "42", false, "-7 -7", argumentError("number", "table")},
        {"luaToVec2", "setmetatable({}, {__index = {x = 4, y = 5}})", true, "4 5", ""},
        {"luaToVec3", "{x = 1, y = 2, z = 3}", true, "1 2 3", ""},
        {"luaToVec4", "{x = 1, y = 2, z = 3, w = 4}", true, "1 2 3 4", ""},
        {"luaToVec4(Quaternion)", "{w = 1}", true, "0 0 0 1", ""},
        {"luaToSize", "{width = 640, height = 480}", true, "640 480", ""},
        {"luaToSize", "'640x480'", false, "-7 -7", argumentError("string", "table")},
        {"luaToRect", "{x = 1, y = 2, width = 3, height = 4}", true, "1 2 3 4", ""},
        {"luaToColor3B", "{r = -1, g = 255.9, b = 256}", true, "255 255 0", ""},
        {"luaToColor4B", "{r = 300}", true, "44 0 0 255", ""},
        {"luaToColor4B", "{r = 1, g = 2, b = 3, a = 4}", true, "1 2 3 4", ""},
        {"luaToColor4B", "nil", false, "7 7 7 7", argumentError("nil", "table")},
        {"luaToColor4F", "{r = 0.5}", true, "0.5 0 0 0", ""},
        {"luaToBlendFunc", "{src = 770, dst = -1}", true, "770 4294967295", ""},
        {"luaToAffineTransform", "{a = 1, b = 2, c = 3, d = 4, tx = 5, ty = 6}", true, "1 2 3 4 5 6", ""},
        {"luaToAffineTransform", "{a = 1, b = 2}", false, "1 2 -7 -7 -7 -7", ""},
        {"luaToMat4", "{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}", false, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", ""},
        {"luaToMat4", "{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,'x'}", true, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0",
         ""},
        {"luaToMat4", "true", false, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", argumentError("boolean", "table")},
        {"luaToAnimationInfo", "{name = 'walk', startIndex = 2.9, endIndex = 24}", true, "'walk' 2 24", ""},
        {"luaToAnimationInfo", "{name = {}, startIndex = 'x'}", true, "'' 0 0", ""},
        {"luaToAnimationInfo", "'walk'", false, "'untouched' -7 -7", argumentError("string", "table")},
        {"luaToTTFConfig", "{}", true, "'' 0 1 '' false 0", ""},
        {"luaToTTFConfig",
         "{fontFilePath = 'a.ttf', fontSize = 18.7, glyphs = 3, customGlyphs = 'xyz', distanceFieldEnabled = true, "
         "outlineSize = 2}",
         true, "'a.ttf' 18 3 'xyz' true 2", ""},
        {"luaToTTFConfig", "{distanceFieldEnabled = 1, fontSize = 'big'}", true, "'' 0 1 '' false 0", ""},
    };
    for (const Case& c : cases) check(c);
}

// The number at index 1 gives the "actual" type. The err values are the index 1, the array flag
// and the expected type "table". A message starting with "#f" produces the argument form, and "#v"
// produces the value form. The array flag wraps both types in "array of". A message without one of
// these prefixes, an empty message and a null message log nothing.
TEST_F(ConversionReaders, ConversionErrorReportForms) {
    push("42");
    struct {
        const char* message;
        int array;
        std::string line;  // empty: nothing is logged
    } cases[] = {
        {"#ferror:", 0, "error:\n     fn argument #1 is 'number'; 'table' expected.\n"},
        {"#ferror:", 1, "error:\n     fn argument #1 is array of 'number'; array of 'table' expected.\n"},
        {"#ferror in function 'X'.", 0, "error in function 'X'.\n     fn argument #1 is 'number'; 'table' expected.\n"},
        {"#vbad value:", 0, "bad value:\n     fn value is 'number'; 'table' expected.\n"},
        {"#vbad value:", 1, "bad value:\n     fn value is array of 'number'; array of 'table' expected.\n"},
        {"error:", 0, ""},
        {"", 0, ""},
        {nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        log.clear();
        // Rebuilt on each pass so that only the array flag changes between rows.
        tolua_Error err{1, c.array, "table"};
        reportConversionError(L, c.message, &err, "fn");
        EXPECT_EQ(logText(), c.line) << (c.message ? c.message : "(null)");
        EXPECT_EQ(lua_gettop(L), 1);
    }
    log.clear();
    // A null error record and a null state both have to return quietly, which the empty log
    // confirms afterwards.
    reportConversionError(L, "#ferror:", nullptr, "fn");
    tolua_Error err{1, 0, "table"};
    reportConversionError(nullptr, "#ferror:", &err, "fn");
    EXPECT_TRUE(log.lines().empty());
}

// Index -2 reaches the table underneath the string, showing that fixed-key readers accept relative
// indices while other values sit above them.
TEST_F(ConversionReaders, NegativeIndexNamesTheSameArgument) {
    push("{x = 1, y = 2}");
    push("'on top'");
    engine::Vec2 v;
    ASSERT_TRUE(luaToVec2(L, -2, &v, kFunction));
    EXPECT_EQ(v, engine::Vec2(1, 2));
    engine::FontDefinition font;
    // Popping the string puts the font table on top, at index 2, so -1 names it. The nested
    // fontFillColor table is then read from a relative start as well.
    lua_pop(L, 1);
    push("{fontName = 'Sans', fontFillColor = {r = 1, g = 2, b = 3}}");
    ASSERT_TRUE(luaToFontDefinition(L, -1, &font, kFunction));
    EXPECT_EQ(font._fontFillColor, engine::Color3B(1, 2, 3));
    // One pop and one push leave two values, so neither reader left anything behind.
    EXPECT_EQ(lua_gettop(L), 2);
}

// Each call gets either a null output or a null state and must return false, log nothing and leave
// the one pushed table in place. luaIsUsertypeOrNil with a null state is false even when
// allowAbsent is true.
TEST_F(ConversionReaders, NullStateOrOutputReadsNothing) {
    push("{x = 1}");
    engine::Vec2* noVec2 = nullptr;
    int* noInt = nullptr;
    std::string* noString = nullptr;
    engine::ValueMap* noMap = nullptr;
    engine::Vec2 v;
    EXPECT_FALSE(luaToVec2(L, 1, noVec2, kFunction));
    EXPECT_FALSE(luaToVec2(nullptr, 1, &v, kFunction));
    EXPECT_FALSE(luaToInt32(L, 1, noInt, kFunction));
    EXPECT_FALSE(luaToStdString(L, 1, noString, kFunction));
    EXPECT_FALSE(luaToValueMap(L, 1, noMap, kFunction));
    EXPECT_FALSE(luaIsUsertypeOrNil(nullptr, 1, "cc.Node", true));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(lua_gettop(L), 1);
}

// lua_tolstring converts a number in its slot into a string. The type check shows that the reader
// takes the text without changing the caller's argument.
TEST_F(ConversionReaders, StringReaderLeavesANumberArgumentANumber) {
    push("12");
    std::string s;
    ASSERT_TRUE(luaToStdString(L, 1, &s, kFunction));
    EXPECT_EQ(s, "12");
    EXPECT_EQ(lua_type(L, 1), LUA_TNUMBER);
}

// The fields set beforehand prove that an empty table resets every field rather than leaving it:
// "untouched" becomes "Arial", and 9x9 becomes 0x0.
TEST_F(ConversionReaders, FontDefinitionDefaultsAndReports) {
    engine::FontDefinition font;
    font._fontName = "untouched";
    font._dimensions = engine::Size(9, 9);

    push("{}");
    ASSERT_TRUE(luaToFontDefinition(L, 1, &font, kFunction));
    EXPECT_EQ(font._fontName, "Arial");
    EXPECT_EQ(font._fontSize, 32);
    EXPECT_EQ(font._alignment, engine::TextHAlignment::LEFT);
    EXPECT_EQ(font._vertAlignment, engine::TextVAlignment::TOP);
    EXPECT_EQ(font._fontFillColor, engine::Color3B(255, 255, 255));
    EXPECT_EQ(font._dimensions, engine::Size(0, 0));
    EXPECT_FALSE(font._shadow._shadowEnabled);
    EXPECT_FALSE(font._stroke._strokeEnabled);
    EXPECT_TRUE(log.lines().empty());

    // Switched on without details: the documented defaults of shadow and stroke.
    push("{shadowEnabled = true, strokeEnabled = true}");
    // The second table sits above the first, at index 2.
    ASSERT_TRUE(luaToFontDefinition(L, 2, &font, kFunction));
    EXPECT_EQ(font._shadow._shadowBlur, 1.0f);
    EXPECT_EQ(font._shadow._shadowOpacity, 1.0f);
    EXPECT_EQ(font._stroke._strokeSize, 1.0f);
    EXPECT_EQ(font._stroke._strokeColor, engine::Color3B(0, 0, 255));

    // A non-boolean switch is reported (by the nested reader, without a
    // function name) and reads as off; the definition is still read.
    push("{shadowEnabled = 1, fontSize = 20}");
    ASSERT_TRUE(luaToFontDefinition(L, 3, &font, kFunction));
    EXPECT_FALSE(font._shadow._shadowEnabled);
    EXPECT_EQ(font._fontSize, 20);
    // The log names index 4, one above the three tables on the stack, and an empty function name.
    // A top-level failure would name kFunction.
    EXPECT_EQ(logText(), "error:\n      argument #4 is 'number'; 'boolean' expected.\n");

    log.clear();
    push("'Arial'");
    EXPECT_FALSE(luaToFontDefinition(L, 4, &font, kFunction));
    EXPECT_EQ(logText(), "error:\n     cc.Node:setThing argument #4 is 'string'; 'table' expected.\n");
    // The failed read of the string at index 4 left the stack as it was.
    EXPECT_EQ(lua_gettop(L), 4);
}

TEST_F(ConversionReaders, TtfConfigKeepsItsGlyphsAfterTheStringIsCollected) {
    engine::TTFConfig config;
    // A string made at run time, referenced only by the table.
    run("config = {customGlyphs = string.rep('glyphs-', 50) .. tostring(os.time())}");
    push("config");
    ASSERT_TRUE(luaToTTFConfig(L, 1, &config, kFunction));
    // The copy is taken while the Lua string is still alive, as the value to compare against.
    std::string expected = config.customGlyphs;
    ASSERT_EQ(expected.substr(0, 7), "glyphs-");
    lua_settop(L, 0);
    // Dropping the table, collecting, and then allocating many strings of similar size gives the
    // freed memory a chance to be reused. The final comparison holds only if customGlyphs owns its
    // own bytes.
    run("config = nil; collectgarbage('collect'); local junk = {} for i = 1, 1000 do junk[i] = string.rep('z', 400) .. i end");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(config.customGlyphs, expected);
}

TEST_F(ConversionReaders, UsertypeOrNil) {
    tolua_usertype(L, "cc.Node");
    tolua_usertype(L, "cc.Sprite");
    // The registration runs against the global table: Node has no base, and Sprite is declared
    // with cc.Node as its base, which is what lets a Sprite pass as cc.Node below.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "Node", "cc.Node", "", nullptr);
    tolua_cclass(L, "Sprite", "cc.Sprite", "cc.Node", nullptr);
    tolua_endmodule(L);
    // Removes whatever the registration calls left on the stack, so that the four values pushed
    // next sit at indices 1 to 4.
    lua_settop(L, 0);

    // Local ints stand in for the objects; only their addresses are pushed, and they outlive every
    // check in this test.
    int node = 1, sprite = 2;
    tolua_pushusertype(L, &node, "cc.Node");      // 1
    tolua_pushusertype(L, &sprite, "cc.Sprite");  // 2
    lua_pushnil(L);                               // 3
    lua_pushnumber(L, 5);                         // 4

    struct {
        int index;
        const char* type;
        bool allowAbsent;
        bool expected;
    } cases[] = {
        {1, "cc.Node", false, true},   {2, "cc.Node", false, true},  {1, "cc.Sprite", false, false},
        {3, "cc.Sprite", false, true}, {4, "cc.Node", false, false}, {5, "cc.Node", true, true},
        {5, "cc.Node", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(luaIsUsertypeOrNil(L, c.index, c.type, c.allowAbsent), c.expected)
            << "index " << c.index << " as " << c.type;
    }
    EXPECT_EQ(lua_gettop(L), 4);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace reader_test
}  // namespace conversions_test

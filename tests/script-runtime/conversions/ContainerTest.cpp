// ConversionContainers: arrays, string maps and engine values, in both directions.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "LuaFixture.h"
#include "src/script-runtime/LuaBasicConversions.h"

namespace conversions_test {
namespace container_test {

// The name the readers put into their reports, as in "cc.Thing:setList argument #2 is 'string';
// 'table' expected."
const char* const kFunction = "cc.Thing:setList";

// Each test gets a fresh Lua state from LuaFixture, and its log collects what the readers report.
class ConversionContainers : public LuaFixture {};

// A text of an engine value for comparisons: d/i/b/s prefixes for the scalar
// kinds, [..] for vectors, {..} with sorted keys for maps.
std::string show(const engine::Value& v);

// Elements are joined with commas inside brackets, each through show(Value), so nested vectors and
// maps recurse.
std::string show(const engine::ValueVector& vector) {
    std::string out = "[";
    for (size_t i = 0; i < vector.size(); ++i) out += (i ? "," : "") + show(vector[i]);
    return out + "]";
}

// Keys are written through an ostream, so int keys and string keys both become text. The
// "key:value" items are sorted as whole strings, which makes the text independent of map iteration
// order. The order is by character: "-3:..." < "0.5:..." < "2:...".
template <class Map>
std::string showMap(const Map& map) {
    std::vector<std::string> items;
    for (const auto& kv : map) {
        std::ostringstream key;
        key << kv.first;
        items.push_back(key.str() + ":" + show(kv.second));
    }
    std::sort(items.begin(), items.end());
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "}";
}

// The one-letter prefixes keep d1 (a double) apart from i1 (an integer). Doubles go through
// describeNumber's %.9g, so 1.0 shows as d1, and any other kind, such as an empty value, shows as
// "?".
std::string show(const engine::Value& v) {
    using Type = engine::Value::Type;
    switch (v.getType()) {
        case Type::DOUBLE: return "d" + describeNumber(v.asDouble());
        case Type::INTEGER: return "i" + std::to_string(v.asInt());
        case Type::BOOLEAN: return v.asBool() ? "btrue" : "bfalse";
        case Type::STRING: return "s'" + v.asString() + "'";
        case Type::VECTOR: return show(v.asValueVector());
        case Type::MAP: return showMap(v.asValueMap());
        case Type::INT_KEY_MAP: return showMap(v.asIntKeyMap());
        default: return "?";
    }
}

// All three readers read the same table at index 1. A table with only non-list keys reads as an
// empty vector, and [0.5] becomes key 0 in the int-key map. Boolean and table keys are dropped
// from the maps. Each read must return true, leave one value on the stack and log nothing.
TEST_F(ConversionContainers, ValueReaders) {
    struct {
        const char* input;
        std::string asVector, asMap, asIntKeyMap;
    } cases[] = {
        {"{a = 1, b = {1, 2}, c = {x = 1}, d = true, e = 's'}", "[]",
         "{a:d1,b:[d1,d2],c:{x:d1},d:btrue,e:s's'}", "-"},  // every key reads 0 as an int: no fixed winner
        {"{[1] = 'a', [7] = 'b'}", "[s'a']", "{1:s'a',7:s'b'}", "{1:s'a',7:s'b'}"},
        {"{1.5, 'two', false, {}, {{3}}}", "[d1.5,s'two',bfalse,{},[[d3]]]",
         "{1:d1.5,2:s'two',3:bfalse,4:{},5:[[d3]]}", "{1:d1.5,2:s'two',3:bfalse,4:{},5:[[d3]]}"},
        // Number keys are read as text from a copy, so the walk sees every pair.
        {"{[0.5] = 'half', [2] = 'two', [-3] = 'neg'}", "[]", "{-3:s'neg',0.5:s'half',2:s'two'}",
         "{-3:s'neg',0:s'half',2:s'two'}"},
        {"{[true] = 1, [{}] = 2, k = 3}", "[]", "{k:d3}", "{0:d3}"},
        {"{}", "[]", "{}", "{}"},
    };
    // Emptying the stack first puts every case's table at index 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        lua_settop(L, 0);
        push(c.input);
        engine::ValueVector vector;
        engine::ValueMap map;
        engine::ValueMapIntKey intKeyMap;
        ASSERT_TRUE(luaToValueVector(L, 1, &vector, kFunction));
        ASSERT_TRUE(luaToValueMap(L, 1, &map, kFunction));
        ASSERT_TRUE(luaToValueMapIntKey(L, 1, &intKeyMap, kFunction));
        EXPECT_EQ(show(vector), c.asVector);
        EXPECT_EQ(showMap(map), c.asMap);
        // "-" marks a case whose int-key result is not fixed, so only that comparison is skipped.
        if (c.asIntKeyMap != "-") {
            EXPECT_EQ(showMap(intKeyMap), c.asIntKeyMap);
        }
        EXPECT_EQ(lua_gettop(L), 1);
        EXPECT_TRUE(log.lines().empty());
    }
}

// print, a coroutine and nil have no engine value. They are left out with a "not supported type"
// report while the reader still returns true.
TEST_F(ConversionContainers, ValueReadersSkipWhatHasNoValue) {
    push("{1, print, 'x', coroutine.create(function() end), nil, 2}");
    engine::ValueVector vector;
    ASSERT_TRUE(luaToValueVector(L, 1, &vector, kFunction));
    // The length of a table with a hole may be 1 or 6; the entries before the hole are read either way.
    ASSERT_GE(vector.size(), 2u);
    EXPECT_EQ(show(vector[0]), "d1");
    EXPECT_EQ(show(vector[1]), "s'x'");
    EXPECT_TRUE(log.has("Assert failed: not supported type"));
    EXPECT_EQ(lua_gettop(L), 1);

    log.clear();
    engine::ValueMap map;
    push("'not a table'");
    // The string sits at index 2, and the report names that index as the argument number and
    // 'table' as the wanted kind.
    EXPECT_FALSE(luaToValueMap(L, 2, &map, kFunction));
    EXPECT_EQ(logText(), "error:\n     cc.Thing:setList argument #2 is 'string'; 'table' expected.\n");
}

// t holds itself directly, inside a list and inside a map, so reading must end rather than recurse
// forever, here within two seconds. The results show that t is skipped with a report wherever it
// reappears. t[2] and t.self drop out, {t, t} becomes an empty vector and {a = t, b = t} an empty
// map.
TEST_F(ConversionContainers, CyclicTablesEndWithTheReport) {
    run("t = {1} t[2] = t t[3] = {t, t} t.self = t t.pair = {a = t, b = t}");
    push("t");
    auto started = std::chrono::steady_clock::now();
    engine::ValueVector vector;
    engine::ValueMap map;
    ASSERT_TRUE(luaToValueVector(L, 1, &vector, kFunction));
    ASSERT_TRUE(luaToValueMap(L, 1, &map, kFunction));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(show(vector), "[d1,[]]");  // t[2] skipped; t[3] = {t, t} keeps nothing
    EXPECT_EQ(showMap(map), "{1:d1,3:[],pair:{}}");
    EXPECT_TRUE(log.has("Assert failed: not supported type"));
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(ConversionContainers, NestingStopsAtTheLimit) {
    // 200 tables inside each other: {v = {v = {...}}}.
    run("local t = {leaf = true} for i = 1, 199 do t = {v = t} end deep = t");
    push("deep");
    engine::ValueMap map;
    ASSERT_TRUE(luaToValueMap(L, 1, &map, kFunction));
    // depth starts at 1 for the outer map and grows by one per "v" step, so it counts the maps the
    // reader built. Exactly kLuaValueMaxNesting are expected, the deepest one empty, with one
    // report for the table beyond the limit.
    int depth = 1;
    const engine::ValueMap* level = &map;
    while (level->count("v")) {
        level = &level->at("v").asValueMap();
        ++depth;
    }
    EXPECT_EQ(depth, kLuaValueMaxNesting);
    EXPECT_TRUE(level->empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Assert failed: not supported type"});
}

// The stack is 'self', 1, {k = 'v'}, nil, 'x' at indices 1 to 5. The results show the second
// parameter working as a count of arguments after index 1. A count of 4 covers indices 2 to 5 and
// leaves out the nil, 9 reaches past the top and adds nothing, and 0 gives false.
TEST_F(ConversionContainers, ArgumentsBecomeValues) {
    push("'self'");
    push("1");
    push("{k = 'v'}");
    push("nil");
    push("'x'");
    engine::ValueVector args;
    ASSERT_TRUE(luaArgumentsToValueVector(L, 4, &args));
    EXPECT_EQ(show(args), "[d1,{k:s'v'},s'x']");
    args.clear();
    ASSERT_TRUE(luaArgumentsToValueVector(L, 9, &args));  // beyond the top: nothing more
    EXPECT_EQ(show(args), "[d1,{k:s'v'},s'x']");
    EXPECT_FALSE(luaArgumentsToValueVector(L, 0, &args));
    EXPECT_EQ(lua_gettop(L), 5);
}

// Each typed reader keeps only what it can convert: '3' becomes 3.0f, 1.9 becomes the int 1 and 5
// becomes "5". Each rejected element ('x', true, false) logs one report, three in all.
TEST_F(ConversionContainers, TypedArrays) {
    push("{1, 'x', 2.5, '3'}");
    push("{1.9, true, -2}");
    push("{'a', 5, false}");
    std::vector<float> floats;
    std::vector<int> ints;
    std::vector<std::string> strings;

    ASSERT_TRUE(luaToFloatVector(L, 1, &floats, kFunction));
    EXPECT_EQ(floats, (std::vector<float>{1, 2.5f, 3}));
    ASSERT_TRUE(luaToIntVector(L, 2, &ints, kFunction));
    EXPECT_EQ(ints, (std::vector<int>{1, -2}));
    ASSERT_TRUE(luaToStringVector(L, 3, &strings, kFunction));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "5"}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Assert failed: float type is needed",
                                                     "Assert failed: int type is needed",
                                                     "Assert failed: string type is needed"}));
    EXPECT_EQ(lua_gettop(L), 3);
    // The number element was converted on a copy, not in the table.
    lua_rawgeti(L, 3, 2);
    EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER);
    lua_pop(L, 1);

    // Beyond the top: false without a log; a non-table: the report.
    log.clear();
    std::unordered_map<std::string, std::string> strMap;
    // Index 4 is above the top of three values.
    EXPECT_FALSE(luaToFloatVector(L, 4, &floats, kFunction));
    EXPECT_FALSE(luaToIntVector(L, 4, &ints, kFunction));
    EXPECT_FALSE(luaToStringVector(L, 4, &strings, kFunction));
    EXPECT_FALSE(luaToStringMap(L, 4, &strMap, kFunction));
    EXPECT_TRUE(log.lines().empty());
    // The pushed 7 now sits at index 4, so the same call reports a number where a table was
    // wanted.
    push("7");
    EXPECT_FALSE(luaToIntVector(L, 4, &ints, kFunction));
    EXPECT_EQ(logText(), "error:\n     cc.Thing:setList argument #4 is 'number'; 'table' expected.\n");
}

// Only pairs whose key and value are strings or numbers are kept, with numbers written as text (3
// becomes "3"). The table value, the boolean value and the false key each log one report.
TEST_F(ConversionContainers, StringMap) {
    push("{a = 'x', [3] = 4, b = {}, c = true, [false] = 'y'}");
    std::unordered_map<std::string, std::string> map;
    ASSERT_TRUE(luaToStringMap(L, 1, &map, kFunction));
    EXPECT_EQ(map, (std::unordered_map<std::string, std::string>{{"a", "x"}, {"3", "4"}}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>(3, "Assert failed: string type is needed")));
    EXPECT_EQ(lua_gettop(L), 1);
}

// The reader allocates the array with new[], hence the delete[] below. A missing y reads as 0, as
// in {x = 3}.
TEST_F(ConversionContainers, Vec2Array) {
    push("{{x = 1, y = 2}, {x = 3}}");
    push("{}");
    push("{{x = 1}, 5}");
    engine::Vec2* points = nullptr;
    int count = -1;

    ASSERT_TRUE(luaToVec2Array(L, 1, &points, &count, kFunction));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[0], engine::Vec2(1, 2));
    EXPECT_EQ(points[1], engine::Vec2(3, 0));
    delete[] points;

    // A non-null pointer going in shows that an empty table sets points to nullptr rather than
    // leaving it untouched.
    points = reinterpret_cast<engine::Vec2*>(&count);  // must be replaced
    ASSERT_TRUE(luaToVec2Array(L, 2, &points, &count, kFunction));
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.lines().empty());

    // The second element is a number, so the call fails and leaves points null and count 0.
    EXPECT_FALSE(luaToVec2Array(L, 3, &points, &count, kFunction));
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0);
    // The element is reported where it sits on the stack while it is read.
    EXPECT_EQ(logText(), "error:\n     cc.Thing:setList argument #4 is 'number'; 'table' expected.\n");
    EXPECT_EQ(lua_gettop(L), 3);
}

// nested["skip"] and byInt[8] hold kinds that valueToLua pushes as nil, so they vanish as map
// entries. In the vector, the unsigned 5 is left out and "x" moves down to [2].
TEST_F(ConversionContainers, ValueWriters) {
    engine::ValueMap nested;
    nested["n"] = engine::Value(2);
    nested["skip"] = engine::Value(static_cast<unsigned char>(1));
    engine::ValueMapIntKey byInt;
    byInt[7] = engine::Value("b");
    byInt[8] = engine::Value();

    struct {
        const char* name;
        engine::Value value;
        std::string pushed;
    } cases[] = {
        {"integer", engine::Value(-3), "-3"},
        {"float", engine::Value(0.5f), "0.5"},
        {"double", engine::Value(0.25), "0.25"},
        {"boolean", engine::Value(false), "false"},
        {"string with a zero byte", engine::Value(std::string("a\0b", 3)), std::string("'a\0b'", 5)},
        {"vector", engine::Value(engine::ValueVector{engine::Value(1), engine::Value(5u), engine::Value("x")}),
         "{[1]=1,[2]='x'}"},
        {"map", engine::Value(nested), "{n=2}"},
        {"int-key map", engine::Value(byInt), "{7='b'}"},
        {"vector in a vector", engine::Value(engine::ValueVector{engine::Value(engine::ValueVector{engine::Value(1)})}),
         "{[1]={[1]=1}}"},
        // Kinds Lua has no use for: nil at the top, so exactly one value is pushed.
        {"empty", engine::Value(), "nil"},
        {"unsigned", engine::Value(5u), "nil"},
        {"byte", engine::Value(static_cast<unsigned char>(9)), "nil"},
    };
    // The stack is emptied first so each value must push exactly one slot.
    for (const auto& c : cases) {
        lua_settop(L, 0);
        valueToLua(L, c.value);
        ASSERT_EQ(lua_gettop(L), 1) << c.name;
        EXPECT_EQ(describe(L, 1), c.pushed) << c.name;
    }

    // The three container writers each push one table, checked by the count of three below.
    lua_settop(L, 0);
    valueVectorToLua(L, {engine::Value(1), engine::Value(5u), engine::Value("x")});
    valueMapToLua(L, nested);
    valueMapIntKeyToLua(L, byInt);
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_EQ(describe(L, 1), "{[1]=1,[2]='x'}");
    EXPECT_EQ(describe(L, 2), "{n=2}");
    EXPECT_EQ(describe(L, 3), "{7='b'}");
    lua_rawgeti(L, 1, 1);
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    // The field is found under the string "7", so the int key was stored as text. describe shows
    // it as 7 rather than [7] for the same reason.
    lua_getfield(L, 3, "7");  // int keys become text keys
    EXPECT_STREQ(lua_tostring(L, -1), "b");
}

// The comparison is between describe texts, so key order does not matter. Every number read is a
// double and is pushed back as the same number.
TEST_F(ConversionContainers, ValuesRoundTrip) {
    push("{name = 'table 3', seats = {1, 2, 3}, blinds = {small = 0.5, big = 1}, open = true}");
    engine::ValueMap map;
    ASSERT_TRUE(luaToValueMap(L, 1, &map, kFunction));
    valueMapToLua(L, map);
    EXPECT_EQ(describe(L, 2), describe(L, 1));
}

}  // namespace container_test
}  // namespace conversions_test

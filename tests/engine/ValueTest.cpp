/*
 * Checks engine::Value, a variant over scalars, strings and containers, and engine::Data, a byte
 * buffer. Scalar reads are driven from a table of expected results for each reader. The container
 * tests cover deep copies, self-assignment, moves and reads of the wrong kind. The Data test
 * follows one buffer through copy, move, adoption and a null copy.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace {

using engine::Data;
using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

// Expected conversions. -1.5 reads as int -1, truncating toward zero. "12.75" reads as 12 and
// 12.75. The strings "0" and "false" read as false. An empty Value reads as 0, false and "". asInt
// of an unsigned number is expected to equal static_cast<int> of it.
TEST(Value, ScalarConversions) {
    struct Case {
        const char* name;
        Value v;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    } cases[] = {
        {"int", Value(42), 42, 42.0, true, "42"},
        {"negative double", Value(-1.5), -1, -1.5, true, "-1.5"},
        {"float", Value(0.25f), 0, 0.25, true, "0.25"},
        {"false", Value(false), 0, 0.0, false, "false"},
        {"numeric string", Value("12.75"), 12, 12.75, true, "12.75"},
        {"string 0 is false", Value("0"), 0, 0.0, false, "0"},
        {"string false is false", Value(std::string("false")), 0, 0.0, false, "false"},
        {"byte", Value(static_cast<unsigned char>(200)), 200, 200.0, true, "200"},
        {"unsigned", Value(4000000000u), static_cast<int>(4000000000u), 4000000000.0, true, "4000000000"},
        {"none", Value(), 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.asDouble);
        EXPECT_EQ(c.v.asBool(), c.asBool);
        EXPECT_EQ(c.v.asString(), c.asString);
    }
    // Unlike asInt, asUnsignedInt keeps the full 4000000000.
    EXPECT_EQ(Value(4000000000u).asUnsignedInt(), 4000000000u);
}

// The copy's nested map is changed, and the original must still hold "v". This shows that copying
// duplicates every level, not just the outer vector.
TEST(Value, ContainersAreDeepCopies) {
    ValueMap inner;
    inner["k"] = Value("v");
    ValueVector vec{Value(1), Value(inner)};
    Value original(vec);
    Value copy = original;
    copy.asValueVector()[1].asValueMap()["k"] = Value("changed");
    EXPECT_EQ(original.asValueVector()[1].asValueMap().at("k").asString(), "v");
    EXPECT_NE(copy, original);

    // Assigning a value its own element must copy before the old contents go.
    Value self = original;
    // The right-hand side lives inside self's own vector, so the map must be copied out before the
    // vector is destroyed.
    self = self.asValueVector()[1];
    EXPECT_EQ(self.getType(), Value::Type::MAP);
    EXPECT_EQ(self.asValueMap().at("k").asString(), "v");

    // A moved-from Value is left null.
    Value moved = std::move(copy);
    EXPECT_EQ(moved.getType(), Value::Type::VECTOR);
    EXPECT_TRUE(copy.isNull());
}

// Reading a container from a number, even through a const Value, gives an empty container instead
// of failing. An int-key map read as a string gives "".
TEST(Value, ContainerReadersOfOtherKinds) {
    const Value number(3);
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asValueMap().empty());
    ValueMapIntKey m{{1, Value("a")}, {7, Value("b")}};
    Value v(m);
    EXPECT_EQ(v.getType(), Value::Type::INT_KEY_MAP);
    EXPECT_EQ(v.asIntKeyMap().at(7).asString(), "b");
    EXPECT_EQ(v.asString(), "");
}

// Data starts null. copy() duplicates all four bytes, including the zeros, into a new buffer. A
// copy owns separate bytes, and a moved-from Data is null. fastSet takes over the malloc'd buffer
// without copying it. copy() from a null source leaves the Data null with size 0.
TEST(Data, OwnsItsBytesAndKeepsZeroBytes) {
    const unsigned char bytes[] = {'a', 0, 'b', 0};
    Data d;
    EXPECT_TRUE(d.isNull());
    d.copy(bytes, sizeof(bytes));
    ASSERT_EQ(d.getSize(), 4);
    EXPECT_EQ(std::memcmp(d.getBytes(), bytes, 4), 0);

    Data copy = d;
    EXPECT_NE(copy.getBytes(), d.getBytes());
    Data moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved.getSize(), 4);

    auto* owned = static_cast<unsigned char*>(std::malloc(2));
    moved.fastSet(owned, 2);  // the old bytes are freed, the new ones adopted
    EXPECT_EQ(moved.getBytes(), owned);
    EXPECT_EQ(moved.getSize(), 2);

    d.copy(nullptr, 5);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.getSize(), 0);
}

}  // namespace

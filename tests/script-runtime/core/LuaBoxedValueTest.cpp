// Boxed values: ownership of their contents and how the Lua stack pushes them.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "src/script-runtime/LuaBoxedValue.h"
#include "support/LuaTestHost.h"

using testing_support::LuaTest;

namespace {

// Pushes the value and stores it in the global "v".
void pushAsGlobal(testing_support::LuaTestHost& host, const LuaBoxedValue& value) {
    // Pushes the value and then lets lua_setglobal pop it, so the stack ends at the height it had
    // before; the empty-stack check in BoxedScalarsPushByKind depends on this.
    host.stack()->pushLuaBoxedValue(value);
    lua_setglobal(host.L(), "v");
}

TEST_F(LuaTest, BoxedStringsKeepTheirLengthOrStopAtZero) {
    // Five bytes with a zero at index 2: with the explicit length 5 the Lua string keeps all five,
    // so "#v" is 5 and it equals 'ab\0cd'.
    const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
    pushAsGlobal(host, LuaBoxedValue::stringValue(bytes, 5));
    EXPECT_EQ(host.eval("#v"), "5");
    EXPECT_EQ(host.eval("v == 'ab\\0cd'"), "true");

    // c_str() still holds the embedded zero, and the overload without a length stops at it, so
    // only "ab" reaches Lua.
    pushAsGlobal(host, LuaBoxedValue::stringValue(std::string(bytes, 5).c_str()));
    EXPECT_EQ(host.eval("v"), "ab");
    // A null pointer yields the empty string, with no length and also with a length of 4.
    pushAsGlobal(host, LuaBoxedValue::stringValue(static_cast<const char*>(nullptr)));
    EXPECT_EQ(host.eval("v == ''"), "true");
    pushAsGlobal(host, LuaBoxedValue::stringValue(static_cast<const char*>(nullptr), 4));
    EXPECT_EQ(host.eval("v == ''"), "true");
}

TEST_F(LuaTest, BoxedScalarsPushByKind) {
    // There is no boolean factory here, so kind and the matching union member are set together by
    // hand.
    LuaBoxedValue flag;
    flag.kind = LuaBoxedValueKind::Boolean;
    flag.value.boolValue = true;
    LuaBoxedValueDict dict;
    dict["int"] = LuaBoxedValue::intValue(-7);
    dict["float"] = LuaBoxedValue::floatValue(0.5f);
    dict["flag"] = flag;
    // The dictionary becomes a table keyed by its keys: -7, 0.5 and true read back under "int",
    // "float" and "flag".
    pushAsGlobal(host, LuaBoxedValue::dictValue(dict));
    EXPECT_EQ(host.eval("v.int"), "-7");
    EXPECT_EQ(host.eval("v.float"), "0.5");
    EXPECT_EQ(host.eval("v.flag"), "true");
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

TEST_F(LuaTest, BoxedDictionariesAndArraysNest) {
    // An empty array made by hand from a heap-allocated LuaBoxedValueArray still becomes a table,
    // one with no entries at all.
    LuaBoxedValue empty;
    empty.kind = LuaBoxedValueKind::Array;
    empty.value.arrayValue = new LuaBoxedValueArray();
    pushAsGlobal(host, empty);
    EXPECT_EQ(host.eval("type(v) == 'table' and next(v) == nil"), "true");

    LuaBoxedValue list;
    list.kind = LuaBoxedValueKind::Array;
    list.value.arrayValue = new LuaBoxedValueArray{LuaBoxedValue::stringValue("first"), LuaBoxedValue::intValue(2)};
    LuaBoxedValueDict inner;
    inner["list"] = list;
    LuaBoxedValueDict outer;
    outer["inner"] = LuaBoxedValue::dictValue(inner);
    outer["name"] = LuaBoxedValue::stringValue("outer");
    pushAsGlobal(host, LuaBoxedValue::dictValue(outer));
    // Arrays become 1-based sequences: "first" .. 2 .. the length 2 .. "outer" gives
    // "first22outer".
    EXPECT_EQ(host.eval("v.inner.list[1] .. v.inner.list[2] .. #v.inner.list .. v.name"), "first22outer");
}

TEST_F(LuaTest, BoxedObjectsHoldOneReferencePerCopy) {
    engine::Node* node = engine::Node::create();
    // The test holds its own reference, so base counts only references held outside the boxed
    // values.
    node->retain();
    const unsigned int base = node->getReferenceCount();
    {
        LuaBoxedValueDict dict;
        dict["node"] = LuaBoxedValue::objectValue(node, "cc.Node");
        EXPECT_EQ(node->getReferenceCount(), base + 1);
        // The dictionary entry copied into original holds a reference of its own; after clear()
        // drops the entry in dict, the count is back to base + 1.
        LuaBoxedValue original = LuaBoxedValue::dictValue(dict);
        dict.clear();
        EXPECT_EQ(node->getReferenceCount(), base + 1);
        {
            LuaBoxedValue copy(original);
            EXPECT_EQ(node->getReferenceCount(), base + 2);
            LuaBoxedValue assigned;
            // Copy construction and copy assignment each add one reference (base + 3), and the
            // self-assignment on the next line must leave the count unchanged.
            assigned = copy;
            assigned = assigned;
            EXPECT_EQ(node->getReferenceCount(), base + 3);
            pushAsGlobal(host, copy);
            // The nested object is pushed as the class name it was boxed with.
            EXPECT_EQ(host.eval("tolua.type(v.node)"), "cc.Node");
        }
        // Leaving the scope destroys copy and assigned, which gives back their two references.
        EXPECT_EQ(node->getReferenceCount(), base + 1);
    }
    EXPECT_EQ(node->getReferenceCount(), base);
    // Balances the retain made at the start.
    node->release();
}

}  // namespace

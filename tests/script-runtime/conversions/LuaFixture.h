#pragma once
// A bare Lua state with the standard libraries and the binding runtime, and
// helpers that push Lua expressions and describe tables for comparisons.
#include <gtest/gtest.h>

#include <string>

#include <tolua++.h>

#include "support/LogCapture.h"

namespace conversions_test {

class LuaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Pushes the value of a Lua expression; returns its (absolute) index.
    int push(const std::string& expression);
    /// Runs Lua statements; fails the test on an error.
    void run(const std::string& code);

    /// Log lines captured since the test began, joined (each line as logged).
    std::string logText() const;

    lua_State* L = nullptr;
    testing_support::LogCapture log;
};

/// A stable text of the value at `index`: numbers with %.9g, strings quoted
/// with '', tables as {[1]=..,key=..} with number keys first, in order.
std::string describe(lua_State* L, int index);
/// A number as describe() writes it.
std::string describeNumber(double d);

}  // namespace conversions_test

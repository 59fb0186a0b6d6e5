#pragma once
// A Lua test host with the script extras registered, and a frame stepper that
// waits for a Lua condition.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "src/script-extras/ScriptExtras.h"
#include "support/Deadline.h"
#include "support/LuaTestHost.h"

class ScriptExtrasTest : public ::testing::Test {
protected:
    void SetUp() override { registerScriptExtras(); }

    /// Runs frames until the Lua expression is true; false at the deadline
    /// (stretched in sanitized builds).
    bool stepUntil(const std::string& expression, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + testing_support::scaled(deadline);
        while (std::chrono::steady_clock::now() < end) {
            host.step(1);
            if (host.eval(expression) == "true") return true;
            // Pace the frames a little, like the real frame loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    /// Runs Lua text through the script engine, as the game's scripts run:
    /// failed preconditions raise inside such a call.
    void runScript(const std::string& code) { host.engine()->executeString(code.c_str()); }

    testing_support::LuaTestHost host;
};

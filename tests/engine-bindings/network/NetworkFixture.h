#pragma once
// A Lua test host with the network module registered, and a frame stepper
// that waits for a Lua condition with a deadline.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/network/HttpClient.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"
#include "support/Deadline.h"
#include "support/LuaTestHost.h"

namespace testing_support {

class NetworkTest : public ::testing::Test {
protected:
    NetworkTest() { registerScriptModules(host.L()); }
    ~NetworkTest() override {
        // Transfers still under way end with the test.
        engine::network::HttpClient::destroyInstance();
    }

    /// Runs frames until the Lua expression is true or the deadline
    /// (stretched in sanitized builds) passes.
    bool stepUntil(const std::string& condition, double seconds = 5.0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(testing_support::scaledSeconds(seconds));
        while (std::chrono::steady_clock::now() < deadline) {
            host.step();
            if (host.eval("(" + condition + ") and true or false") == "true") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    /// Runs `frames` frames with the network threads given time to act.
    void stepFor(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            host.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }

    LuaTestHost host;
};

}  // namespace testing_support

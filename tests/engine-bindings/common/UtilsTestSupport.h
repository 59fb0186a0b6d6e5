#pragma once
// Small helpers of the binding tests of the families that the utils library
// used to hold (files, services, sprite, label, drawing, tile maps, node
// cameras, deprecated API, utils).
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/renderer/RecordingRenderBackend.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "support/LogCapture.h"
#include "support/LuaTestHost.h"

namespace utils_tests {

/// How many captured lines contain `part`.
inline size_t countLines(const testing_support::LogCapture& log, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : log.lines()) {
        if (line.find(part) != std::string::npos) ++n;
    }
    return n;
}

/// How many script functions native code keeps under handler ids.
inline int keptFunctionCount(lua_State* L) {
    return testing_support::registryTableSize(L, "toluafix_refid_function_mapping");
}

/// A Lua host (whose start-up stores this library's hand-written functions)
/// with helpers to hand native objects to Lua.
class UtilsBindingTest : public testing_support::LuaTest {
protected:
    // Textures and sprites need a renderer back end; these tests run without a window.
    engine::RecordingRenderBackend backend;

    /// Makes an engine object a Lua global under `type`.
    void setGlobal(const char* name, engine::Ref* object, const char* type) {
        binding::pushObject(host.L(), object, type);
        lua_setglobal(host.L(), name);
    }
    /// Makes a plain native object a Lua global under `type`.
    void setPlainGlobal(const char* name, void* object, const char* type) {
        tolua_pushusertype(host.L(), object, type);
        lua_setglobal(host.L(), name);
    }
    /// True when the Lua text raises an error containing `part`.
    ::testing::AssertionResult raises(const std::string& code, const std::string& part) {
        std::string message = host.runExpectingError(code);
        if (message.find(part) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << code << " raised: " << message;
    }
};

}  // namespace utils_tests

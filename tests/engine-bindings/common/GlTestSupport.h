#pragma once
// Fixtures of the gl, renderer and utils binding tests (and of the particle
// tests of tests/engine/particles).
//
// HeadlessGlTest: a Lua host whose renderer objects draw on the recording
// back end (no display), with a running scene.
//
// GLWindowTest: the same host with the GL back end and a real 64 x 64 GL
// window on Mesa, under a private Xvfb started once for the test program.
// pixel(x, y) reads the back buffer (origin bottom-left).
#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/LuaTestHost.h"

namespace engine {
class GLViewImpl;
}

namespace gltest {

/// Starts a running scene (global `scene` in Lua) for the host.
void startScene(testing_support::LuaTestHost& host);

class HeadlessGlTest : public ::testing::Test {
protected:
    HeadlessGlTest() { startScene(host); }
    // Declared first: the host's last autorelease drain still draws on it.
    engine::RecordingRenderBackend backend;
    testing_support::LuaTestHost host;
};

class GLWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// RGBA of the back buffer at (x, y).
    std::array<int, 4> pixel(int x, int y) const;

    std::unique_ptr<testing_support::LuaTestHost> host;
    static engine::GLViewImpl* view;
};

}  // namespace gltest

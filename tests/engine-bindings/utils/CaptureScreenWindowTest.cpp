// cc.utils.captureScreen in a real GL window: after the next frame the
// script's callback gets true and the path of a PNG of that frame.
#include <GL/glew.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine-bindings/common/GlTestSupport.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

using gltest::GLWindowTest;

TEST_F(GLWindowTest, ScriptsCaptureTheFrameAsAPng) {
    testing_support::TempDir dir;
    host->run("file = '" + dir.file("shot.png") + "'");
    // The frame: a gl-drawn clear to blue, then the capture request.
    ASSERT_TRUE(host->run(R"lua(
        painter = cc.GLNode:create()
        painter:registerScriptDrawHandler(function()
            gl.clearColor(0, 0, 1, 1)
            gl.clear(0x4000)
        end)
        scene:addChild(painter)
        cc.utils:captureScreen(function(ok, path) calls = (calls or 0) + 1; result = ok; written = path end, file)
    )lua"));
    host->step(2);
    EXPECT_EQ(host->eval("calls"), "1");
    EXPECT_EQ(host->eval("result"), "true");
    EXPECT_EQ(host->eval("written"), dir.file("shot.png"));
    int w = 0, h = 0;
    std::vector<testing_support::Rgba> read = testing_support::readWithImageMagick(dir.file("shot.png"), &w, &h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    EXPECT_EQ(read[0], (testing_support::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(read[64 * 64 - 1], (testing_support::Rgba{0, 0, 255, 255}));

    // A name the writers do not know: false, still one call.
    ASSERT_TRUE(host->run("cc.utils:captureScreen(function(ok) gif = ok end, file .. '.gif')"));
    host->step(2);
    EXPECT_EQ(host->eval("gif"), "false");

    // Asked inside a coroutine: the answer comes after the coroutine is gone.
    ASSERT_TRUE(host->run("coroutine.wrap(function()\n"
                          "  cc.utils:captureScreen(function(ok, path) again = tostring(ok) .. ' ' .. path end, file)\n"
                          "end)() collectgarbage()"));
    host->step(2);
    EXPECT_EQ(host->eval("again"), "true " + dir.file("shot.png"));
}

}  // namespace

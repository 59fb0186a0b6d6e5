// The label constructor's two forms, from Lua.
#include <string>

#include "engine/scene/Label.h"
#include "engine/text/SystemFonts.h"
#include "tests/engine-bindings/common/UtilsTestSupport.h"

using utils_tests::UtilsBindingTest;

TEST_F(UtilsBindingTest, LabelCreateWithTTFTakesBothForms) {
    // Labels need a font FreeType reads: the installed sans font.
    std::string font = engine::text::findSystemFont("DejaVu Sans").path;
    // The path is spliced between single quotes, so the script below sees it as the Lua global
    // font.
    host.run("font = '" + font + "'");
    // The first two calls use the positional form: text, font, size, then optional dimensions,
    // horizontal and vertical alignment. The next two use the config-table form: config, text,
    // then optional horizontal alignment and maximum line width. A font file that can't be opened
    // yields nil rather than an error.
    ASSERT_TRUE(host.run(R"(
      a = cc.Label:createWithTTF("hi", font, 20)
      b = cc.Label:createWithTTF("box", font, 18, {width = 100, height = 40}, 2, 1)
      c = cc.Label:createWithTTF({fontFilePath = font, fontSize = 30}, "cfg")
      d = cc.Label:createWithTTF({fontFilePath = font}, "cfg", 2, 300)
      assert(tolua.type(a) == "cc.Label" and b and c and d)
      assert(cc.Label:createWithTTF("x", font .. ".missing", 12) == nil)
    )"));
    // Reads a Lua global back as the native label, then pops it so the Lua stack stays balanced
    // across repeated calls.
    auto label = [this](const char* name) {
        lua_getglobal(host.L(), name);
        auto* l = static_cast<engine::Label*>(tolua_tousertype(host.L(), -1, nullptr));
        lua_pop(host.L(), 1);
        return l;
    };
    EXPECT_FLOAT_EQ(label("a")->getTTFConfig().fontSize, 20.0f);
    EXPECT_EQ(label("a")->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_FLOAT_EQ(label("b")->getDimensions().width, 100.0f);
    // The trailing 2 and 1 passed for b map to RIGHT and CENTER.
    EXPECT_EQ(label("b")->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(label("b")->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_EQ(label("c")->getString(), "cfg");
    EXPECT_FLOAT_EQ(label("c")->getTTFConfig().fontSize, 30.0f);
    EXPECT_EQ(label("c")->getHorizontalAlignment(), engine::TextHAlignment::CENTER);  // the form's default
    EXPECT_EQ(label("d")->getMaxLineWidth(), 300);
    EXPECT_EQ(label("d")->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    // A config table with no text raises the function's generic error, while an empty call raises
    // the argument-count message naming 0 arguments.
    EXPECT_TRUE(raises("cc.Label:createWithTTF({fontFilePath = font})", "error in function 'lua_engine_Label_createWithTTF'."));
    EXPECT_TRUE(raises("cc.Label:createWithTTF()", "cc.Label:createWithTTF has wrong number of arguments: 0, was expecting 2\n "));
}

// The filter script classes, driven from Lua.
#include "script-extras/filters/FilterFixture.h"
#include "src/script-extras/ScriptExtras.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-extras/filters/FilteredSpriteWithMulti.h"
#include "src/script-extras/filters/MaskFilter.h"
#include "engine/renderer/Texture2D.h"
#include "support/LuaTestHost.h"

namespace {

// Drives the filter and filtered-sprite classes through their Lua bindings, checking class names
// pushed back to scripts, argument checks, and how parameters reach the C++ objects. SetUp
// registers the extras before any script runs, and each test goes through the LuaTestHost. Results
// come back in one of four ways: strings from eval, lines in the host's log, the message of a
// raised error, or C++ pointers taken from Lua globals with tolua_tousertype and then read through
// their getters.
class FilterScriptTest : public ::testing::Test {
protected:
    // Runs before every test body, so each script can already reach cc.Filter,
    // cc.FilteredSpriteWithMulti and the other classes.
    void SetUp() override { registerScriptExtras(); }

    // Destroyed in reverse: the host (draining the pool) before the cache
    // reset, the back end last.
    engine::RecordingRenderBackend backend;
    ProgramCacheReset reset;
    testing_support::LuaTestHost host;
};

// The collector is reachable as a method of every script-owned object
// (filters, HTTP requests): called by the script it destroys nothing, the
// object stays usable, and the real collection frees it once.
TEST_F(FilterScriptTest, CollectorCalledByTheScriptDestroysNothing) {
    // Each object gets __gc twice, then a method call. Both are wrapped in pcall, so a crash or a
    // raised error would show up as "false" in that object's entry. The two collectgarbage calls
    // let the real collection run over every object.
    ASSERT_TRUE(host.run(R"(
        local makers = {
            function() return cc.Filter:new() end,
            function() return cc.RGBFilter:new() end,
            function() return cc.HueFilter:new() end,
            function() return cc.MaskFilter:new() end,
            function() return cc.CustomFilter:new() end,
        }
        outcomes = {}
        for _, make in ipairs(makers) do
            local filter = make()
            filter:__gc()
            local again = pcall(filter.__gc, filter)
            local used = pcall(filter.getProgram, filter)
            outcomes[#outcomes + 1] = tostring(again) .. '/' .. tostring(used)
        end
        collectgarbage() collectgarbage()
        request = cc.HTTPRequest:createWithUrl(function() end, 'http://127.0.0.1:1/')
        request:__gc()
        request:__gc()
        request = nil
        collectgarbage() collectgarbage()
    )"));
    // Five entries, one per maker in their order, each recording the second __gc and the method
    // call.
    EXPECT_EQ(host.eval("table.concat(outcomes, ' ')"), "true/true true/true true/true true/true true/true");
}

TEST_F(FilterScriptTest, CreatorsPushTheirClassAndLogWrongCounts) {
    EXPECT_EQ(host.eval("tolua.type(cc.BrightnessFilter:create(0.5))"), "cc.BrightnessFilter");
    EXPECT_EQ(host.eval("tolua.type(cc.SepiaFilter:create())"), "cc.SepiaFilter");
    EXPECT_EQ(host.eval("tolua.type(cc.HazeFilter:create(0.1, 0.2))"), "cc.HazeFilter");
    EXPECT_EQ(host.eval("tolua.type(cc.RGBFilter:new())"), "cc.RGBFilter");

    // Two arguments is a wrong count, so the creator pushes nothing: select('#') gives 0 instead
    // of raising an error.
    EXPECT_EQ(host.eval("select('#', cc.BrightnessFilter:create('a', 1))"), "0");
    EXPECT_TRUE(host.log().contains("lua_engine_extension_filter_BrightnessFilter_create has wrong number of arguments: 2"));
    // Clears the log so the next check sees only the RGBFilter message.
    host.log().clear();
    EXPECT_EQ(host.eval("select('#', cc.RGBFilter:create(1, 2))"), "0");
    EXPECT_TRUE(host.log().contains("lua_engine_extension_filter_RGBFilter_create has wrong number of arguments: 2"));
}

// The table form carries alpha 0 explicitly. The three-number form and setParameter with a = 0
// must give the same four weights.
TEST_F(FilterScriptTest, GrayWeightsFromATableOrNumbersAreEqual) {
    ASSERT_TRUE(host.run(R"(
        a = cc.GrayFilter:create({r = 0.3, g = 0.6, b = 0.1, a = 0})
        b = cc.GrayFilter:create(0.3, 0.6, 0.1)
        c = cc.GrayFilter:new()
        c:setParameter(0.3, 0.6, 0.1, 0)
    )"));
    engine::Color4F weights[3];
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        lua_getglobal(host.L(), names[i]);
        // The default is nullptr, so a global that is not a GrayFilter userdata gives null and
        // fails the assertion below. Popping right away keeps the Lua stack balanced across the
        // loop.
        auto* filter = static_cast<engine::extension::GrayFilter*>(tolua_tousertype(host.L(), -1, nullptr));
        lua_pop(host.L(), 1);
        ASSERT_NE(filter, nullptr) << names[i];
        weights[i] = filter->getParameter();
    }
    for (int i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(weights[i].r, weights[0].r);
        EXPECT_FLOAT_EQ(weights[i].g, weights[0].g);
        EXPECT_FLOAT_EQ(weights[i].b, weights[0].b);
        EXPECT_FLOAT_EQ(weights[i].a, weights[0].a);
    }
    // Guards against all three being equal but wrong, such as all defaults.
    EXPECT_FLOAT_EQ(weights[0].g, 0.6f);
}

// new skips the creator's setup, so no program exists until a setParameter call builds one.
TEST_F(FilterScriptTest, BaseFilterFromNewHasNoProgram) {
    EXPECT_EQ(host.eval("cc.Filter:new():getProgram() == nil"), "true");
    EXPECT_EQ(host.eval("cc.Filter:new():getGLProgramState() == nil"), "true");
    EXPECT_EQ(host.eval("cc.HueFilter:new():getProgram() == nil"), "true");
    // The base's setParameter reaches the single-float classes; the program
    // state is then there.
    EXPECT_EQ(host.eval("(function() local f = cc.HueFilter:new() f:setParameter(30) "
                        "return f:getGLProgramState() ~= nil end)()"),
              "true");
}

TEST_F(FilterScriptTest, TypeErrorsRaiseWithTheBindingName) {
    // The self argument is a HueFilter, so RGBFilter's type check fails and the error names that
    // binding.
    std::string error = host.runExpectingError("cc.RGBFilter.setParameter(cc.HueFilter:create(), 1, 2, 3)");
    EXPECT_NE(error.find("error in function 'lua_engine_extension_filter_RGBFilter_setParameter'."),
              std::string::npos)
        << error;
    // Called with a dot, the empty table stands where the class table belongs, and the creator
    // raises an error instead of returning nil.
    error = host.runExpectingError("cc.GrayFilter.create({})");
    EXPECT_NE(error.find("error in function 'lua_engine_extension_filter_GrayFilter_create'."), std::string::npos)
        << error;
}

TEST_F(FilterScriptTest, BlurClassesInheritTheirBaseFunctions) {
    ASSERT_TRUE(host.run(R"(
        h = cc.HBlurFilter:create()
        assert(h:getProgram() == nil)
        h:setParameter(0.25)            -- BlurBaseFilter's setParameter builds
        assert(h:getProgram() ~= nil)
        assert(tolua.type(cc.SharpenFilter:create(0.5, 2)) == "cc.SharpenFilter")
        assert(tolua.type(cc.SharpenFilter:create(0.5, 0.1, 0.2)) == "cc.SharpenFilter")
        assert(tolua.type(cc.MotionBlurFilter:create(2, 90)) == "cc.MotionBlurFilter")
        assert(tolua.type(cc.ZoomBlurFilter:create(1, 0.5, 0.5)) == "cc.ZoomBlurFilter")
        d = cc.DropShadowFilter:create(3)
        d:setParameter(5)
        assert(d:getProgram() == nil)   -- its setParameter changes nothing
    )"));
    // Checks that the class chain as registered for scripts passes through SingleFloatParamFilter.
    EXPECT_EQ(host.eval("tolua.iskindof(h, 'cc.SingleFloatParamFilter')"), "true");
}

TEST_F(FilterScriptTest, OneFilterSpriteListsItsFilterUnderItsClass) {
    // With one filter, getFilter ignores its index: 5 still returns the single filter. clearFilter
    // empties both getFilter and getFilters.
    ASSERT_TRUE(host.run(R"(
        s = cc.FilteredSpriteWithOne:create()
        s:setFilter(cc.HueFilter:create(30))
        list = s:getFilters()
        assert(#list == 1 and tolua.type(list[1]) == "cc.HueFilter")
        assert(tolua.type(s:getFilter(5)) == "cc.HueFilter")
        s:clearFilter()
        assert(s:getFilter() == nil and #s:getFilters() == 0)
    )"));
    // A missing image gives nil, not a raised error.
    EXPECT_EQ(host.eval("tolua.type(cc.FilteredSpriteWithOne:create('no-such-file.png'))"), "nil");
}

}  // namespace

namespace {

// The multi-filter sprite and the mask filter from Lua: creators, the
// source setters and getters, and the chain a script starts.
TEST_F(FilterScriptTest, MultiFilterSpriteAndMaskFilterFromScripts) {
    auto* texture = new engine::Texture2D();
    // Null data still gives a 12 x 6 texture. After autorelease the pool owns it, and the global
    // keeps it reachable from the script.
    ASSERT_TRUE(texture->initWithData(nullptr, 12, 6));
    texture->autorelease();
    binding::pushObject(host.L(), texture, "cc.Texture2D");
    lua_setglobal(host.L(), "texture");

    // getTSRect starts at the texture's full size. The 5 in the setFilters table is skipped, so
    // two filters remain. The failed createWithSpriteFrameName leaves the log line checked below.
    ASSERT_TRUE(host.run(R"(
        multi = cc.FilteredSpriteWithMulti:createWithTexture(texture)
        assert(tolua.type(multi) == "cc.FilteredSpriteWithMulti")
        local r = multi:getTSRect()
        assert(r.width == 12 and r.height == 6, "rect")
        assert(multi:getTSTexture() == texture)
        multi:setTSRect({x = 1, y = 2, width = 3, height = 4})
        assert(multi:getTSRect().width == 3)
        multi:setFilters({cc.GrayFilter:create(), 5, cc.SepiaFilter:create()})
        assert(#multi:getFilters() == 2)
        assert(multi:getFilter(2) == nil)
        assert(tolua.type(cc.FilteredSpriteWithOne:createWithTexture(texture, {x = 0, y = 0, width = 4, height = 4}))
               == "cc.FilteredSpriteWithOne")
        assert(cc.FilteredSpriteWithOne:createWithSpriteFrameName("none.png") == nil)
        assert(tolua.type(cc.FilteredSpriteWithMulti:new()) == "cc.FilteredSpriteWithMulti")

        assert(tolua.type(cc.TestFilter:create(1)) == "cc.TestFilter")
        mask = cc.MaskFilter:createWithSpriteFrameName("mask.png")
        assert(tolua.type(mask) == "cc.MaskFilter")
        mask:setIsSpriteFrame(false)
        mask:setParameter("other.png")
    )"));
    lua_getglobal(host.L(), "multi");
    auto* multi = static_cast<engine::extension::FilteredSpriteWithMulti*>(tolua_tousertype(host.L(), -1, nullptr));
    lua_getglobal(host.L(), "mask");
    auto* mask = static_cast<engine::extension::MaskFilter*>(tolua_tousertype(host.L(), -1, nullptr));
    lua_pop(host.L(), 2);
    ASSERT_NE(multi, nullptr);
    // No frame has run, so no pass has started.
    EXPECT_EQ(multi->getPassIndex(), 0);
    ASSERT_NE(mask, nullptr);
    // For a mask filter, the string passed to setParameter becomes its mask name.
    EXPECT_EQ(mask->getMaskName(), "other.png");
    EXPECT_FALSE(mask->isSpriteFrame());
    EXPECT_TRUE(host.log().contains("Invalid spriteFrameName: none.png"));

    // A HueFilter as self fails getTSRect's type check.
    std::string error = host.runExpectingError("cc.FilteredSpriteWithMulti.getTSRect(cc.HueFilter:create())");
    EXPECT_NE(error.find("error in function 'lua_engine_extension_filter_FilteredSpriteWithMulti_getTSRect'."),
              std::string::npos)
        << error;
}

}  // namespace

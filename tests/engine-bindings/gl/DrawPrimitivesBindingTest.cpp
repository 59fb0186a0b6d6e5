// cc.DrawPrimitives from Lua, on the recording back end.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine-bindings/common/GlTestSupport.h"

namespace {

using gltest::HeadlessGlTest;

// Colour and point size are global draw state that the cases change and that the recorder prints
// into every call, so each test starts and ends with white at size 1.
class DrawPrimitivesBinding : public HeadlessGlTest {
protected:
    DrawPrimitivesBinding() { host.run("D = cc.DrawPrimitives D.drawColor4F(1, 1, 1, 1) D.setPointSize(1)"); }
    ~DrawPrimitivesBinding() override { host.run("D.drawColor4F(1, 1, 1, 1) D.setPointSize(1)"); }
};

TEST_F(DrawPrimitivesBinding, DrawsWhatTheTablesSay) {
    struct Case {
        const char* code;
        std::vector<std::string> drawn;
    };
    // The shared tail of every call drawn in white at size 1; the closing parenthesis ends the
    // recorded call.
    const std::string white = "color=1/1/1/1,size=1)";
    // Each expected string is a prefix of the recorded call, which lets the circle cases check
    // only their first vertices. A missing x or y reads as 0, drawPoints draws only the count
    // given (2 of 5 points), a count of 0 draws nothing, and nil or true as drawPoly's third
    // argument pick different primitive kinds. With radius 2 and scale 2 the first circle vertex
    // moves from (2,0) to (4,0), and drawColor4B keeps the low 8 bits of 256, so red becomes 0 and
    // the colour reads 0/0/0/1.
    const Case cases[] = {
        {"D.drawPoint({x = 1})", {"drawPrimitive(0,[(1,0)]," + white}},
        {"D.drawPoints({{x=1,y=1},{x=2,y=2},{x=3,y=3},{x=4,y=4},{x=5,y=5}}, 2)",
         {"drawPrimitive(0,[(1,1),(2,2)]," + white}},
        {"D.drawPoints({{x=1,y=1}}, 0)", {}},
        {"D.drawLine({x=0,y=0}, {x=3,y=4})", {"drawPrimitive(1,[(0,0),(3,4)]," + white}},
        {"D.drawPoly({{x=0,y=0},{x=1,y=0},{x=1,y=1}}, 3, nil)",
         {"drawPrimitive(3,[(0,0),(1,0),(1,1)]," + white}},
        {"D.drawPoly({{x=0,y=0},{x=1,y=0},{x=1,y=1}}, 3, true)",
         {"drawPrimitive(2,[(0,0),(1,0),(1,1)]," + white}},
        {"D.drawSolidPoly({{x=0,y=0},{x=1,y=0},{x=1,y=1}}, 3, {r=0,g=1,b=0,a=0.5})",
         {"drawPrimitive(6,[(0,0),(1,0),(1,1)],color=0/1/0/0.5,size=1)"}},
        {"D.drawSolidPoly({{x=0,y=0}}, 0, {r = 1})", {}},
        {"D.drawSolidCircle({x=0,y=0}, 2, 0, 2)", {"drawPrimitive(6,[(2,0),(-2,"}},
        {"D.drawSolidCircle({x=0,y=0}, 2, 0, 2, 2, 0.5)", {"drawPrimitive(6,[(4,0),(-4,"}},
        {"D.drawColor4B(256, 0, 0, 255) D.drawPoint({})", {"drawPrimitive(0,[(0,0)],color=0/0/0/1,size=1)"}},
        {"D.drawColor4F(0.25, 0.5, 0.75, 1) D.setPointSize(4) D.drawPoint({})",
         {"drawPrimitive(0,[(0,0)],color=0.25/0.5/0.75/1,size=4)"}},
        {"D.drawCardinalSpline({{x=0,y=0},{x=10,y=10}}, 0, 1)", {"drawPrimitive(3,[(0,0),(10,10)]," + white}},
        {"D.drawCatmullRom({}, 4)", {}},
    };
    for (const Case& c : cases) {
        // Clearing first means the count and prefixes below see only this case's calls.
        backend.clear();
        host.run(c.code);
        // Restores white and size 1 so a case that changes them, such as size 4, does not colour
        // the next case's calls.
        host.run("D.drawColor4F(1, 1, 1, 1) D.setPointSize(1)");
        // ASSERT stops the case before the loop below indexes past the recorded calls.
        ASSERT_EQ(backend.calls().size(), c.drawn.size()) << c.code;
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_EQ(backend.calls()[i].substr(0, c.drawn[i].size()), c.drawn[i]) << c.code;
        }
    }
}

TEST_F(DrawPrimitivesBinding, CircleScalesDefaultToOne) {
    // The two calls differ only in passing the scales 1 and 1 explicitly; identical recordings
    // show that omitted scales read as 1.
    host.run("D.drawCircle({x=0,y=0}, 1, 0, 4, false)");
    host.run("D.drawCircle({x=0,y=0}, 1, 0, 4, false, 1, 1)");
    ASSERT_EQ(backend.calls().size(), 2u);
    EXPECT_EQ(backend.calls()[0], backend.calls()[1]);
}

TEST_F(DrawPrimitivesBinding, WrongArgumentsRaiseTheFunctionsErrorAndDrawNothing) {
    struct Case {
        const char* code;
        const char* name;
    };
    // Each case breaks one argument: a count larger than the table, a string scale, a number as
    // colour, a string count, a number as a point, an extra argument and a missing alpha.
    const Case cases[] = {
        {"D.drawPoints({{x=1,y=1},{x=2,y=2}}, 3)", "drawPoints"},
        {"D.drawCircle({x=0,y=0}, 1, 0, 8, false, 'wide')", "drawCircle"},
        {"D.drawSolidPoly({{x=0,y=0}}, 1, 5)", "drawSolidPoly"},
        {"D.drawPoly({{x=0,y=0}}, 'three', false)", "drawPoly"},
        {"D.drawPoly({{x=0,y=0}, 7}, 2, false)", "drawPoly"},
        {"D.drawPoint({x = 1}, 2)", "drawPoint"},
        {"D.drawColor4B(1, 2, 3)", "drawColor4B"},
    };
    for (const Case& c : cases) {
        std::string message = host.runExpectingError(c.code);
        EXPECT_NE(message.find(std::string("error in function '") + c.name + "'."), std::string::npos)
            << c.code << " -> " << message;
    }
    // None of the refused calls reached the back end, so the argument tests run before anything is
    // drawn.
    EXPECT_TRUE(backend.calls().empty());
}

// A count far beyond the point table raises the type error at once instead
// of making room for the count first.
TEST_F(DrawPrimitivesBinding, HugePointCountsAreRefusedAtOnce) {
    testing_support::expectRefusedAtOnce(host, {
        "D.drawPoints({{x=1,y=1},{x=2,y=2}}, 3e8)",
        "D.drawPoly({{x=1,y=1},{x=2,y=2}}, 3e8, true)",
        "D.drawSolidPoly({{x=1,y=1},{x=2,y=2}}, 3e8, {r=1,g=1,b=1,a=1})",
    });
    // The refusals happen before any drawing, so the recorder stays empty.
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(DrawPrimitivesBinding, RejectedPointTablesAreLoggedUnderTheFunctionsLabel) {
    // The second point is a number, not a table; the test checks only that nothing is drawn and
    // that the log names the full cc.DrawPrimitives label.
    host.run("D.drawCardinalSpline({{x=0,y=0}, 5}, 0.5, 8)");
    EXPECT_TRUE(backend.calls().empty());
    EXPECT_TRUE(host.log().contains("cc.DrawPrimitives.drawCardinalSpline")) << testing::PrintToString(host.log().lines());
}

}  // namespace

// Labels on the screen: a GL window on a private X server, the director's
// frame drawn, the pixels read back.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/text/SystemFonts.h"
#include "tests/engine/text/ImageFontFixture.h"
#include "engine/view/GLViewImpl.h"
#include "tests/support/PrivateGLWindow.h"

using namespace engine;

namespace {

// The GL window and every read-back frame share this size. Frame::at strides rows by kWidth, and
// Box uses both values as the start of an empty box.
constexpr int kWidth = 256;
constexpr int kHeight = 128;

// Holds one glReadPixels result: four bytes per pixel, with row 0 at the bottom, so y grows upward
// as in the scene.
struct Frame {
    std::vector<unsigned char> rgba;  // rows from the bottom, as GL reads them
    // Offset is (y * kWidth + x) * 4. For example, (1, 2) gives (2 * 256 + 1) * 4 = 2052. Nothing
    // checks bounds, so callers keep x below kWidth and y below kHeight.
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }
    // A pixel counts as ink when its R+G+B exceeds 288, an average above 96 per channel. The
    // cleared black background never counts, and faint antialiased edges may not count either.
    bool inked(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2] > 3 * 96; }
};

// Starts inverted, with left at kWidth and right at -1, so the first inked pixel sets all four
// sides. A frame with no ink leaves right at -1, which the tests read as "nothing drawn".
struct Box {
    int left = kWidth, bottom = kHeight, right = -1, top = -1;
};

class LabelDrawTest : public testing::Test {
protected:
    // One window serves every test of the suite. SetUp asserts that its view exists, so without
    // the private X server each test fails instead of drawing.
    static void SetUpTestSuite() { window = new testing_support::PrivateGLWindow("label-draw", kWidth, kHeight); }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    // The Director is a singleton that outlives each test, so the view is set again every time. A
    // running scene from an earlier test is replaced; only the first test starts one with
    // runWithScene. mainLoop(0) runs one frame with no elapsed time, so the scene change is
    // processed before labels are added.
    void SetUp() override {
        ASSERT_NE(window->view(), nullptr) << "no GL window on the private X server";
        Director* director = Director::getInstance();
        director->setOpenGLView(window->view());
        GLProgramCache::getInstance()->loadDefaultGLPrograms();
        scene = Scene::create();
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        director->mainLoop(0.0f);
    }

    // The position is where the label's anchor goes; labels are anchored at their centre. The
    // scene, as parent, holds the label from here on.
    Label* add(Label* label, float x, float y) {
        EXPECT_NE(label, nullptr);
        label->setPosition(x, y);
        scene->addChild(label);
        return label;
    }

    // Clears to opaque black so inked() sees only this frame's drawing, runs one 1/60 s frame,
    // then reads it back. Pack alignment 1 keeps rows tightly packed, matching the kWidth * 4
    // stride that Frame::at assumes.
    Frame draw() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Director::getInstance()->mainLoop(1.0f / 60);
        Frame frame;
        frame.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        return frame;
    }

    // Scans all 256 x 128 pixels and grows the box around each inked one.
    static Box inkBox(const Frame& frame) {
        Box box;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (frame.inked(x, y)) {
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                    box.bottom = std::min(box.bottom, y), box.top = std::max(box.top, y);
                }
        return box;
    }

    static std::string sans() { return text::findSystemFont("DejaVu Sans").path; }

    static testing_support::PrivateGLWindow* window;
    Scene* scene = nullptr;
};

testing_support::PrivateGLWindow* LabelDrawTest::window = nullptr;

}  // namespace

// Centred at (128, 64), a label of width w spans from 128 - w/2 to 128 + w/2. With one pixel of
// slack, the ink must stay inside that box and fill over 90% of its width and 60% of its height,
// since the line height includes room above and below the letters.
TEST_F(LabelDrawTest, InkCoversTheLabelsBoxWhereItStands) {
    Label* label = add(Label::createWithTTF("Full House", sans(), 30), 128, 64);
    const Size size = label->getContentSize();
    const Box ink = inkBox(draw());
    // The label is centred on its position: its box on the screen.
    const float left = 128 - size.width / 2, bottom = 64 - size.height / 2;
    EXPECT_GE(ink.left, left - 1);
    EXPECT_LE(ink.right, left + size.width + 1);
    EXPECT_GE(ink.bottom, bottom - 1);
    EXPECT_LE(ink.top, bottom + size.height + 1);
    EXPECT_GT(ink.right - ink.left, size.width * 0.9f);
    EXPECT_GT(ink.top - ink.bottom, size.height * 0.6f);
}

TEST_F(LabelDrawTest, DifferentStringsGiveDifferentPixels) {
    Label* label = add(Label::createWithTTF("Check", sans(), 28), 128, 64);
    const Frame first = draw();
    // Two draws of unchanged text must match byte for byte, so the comparisons that follow depend
    // on content alone.
    EXPECT_EQ(draw().rgba, first.rgba);  // the same text draws the same
    label->setString("Chuck");
    const Frame second = draw();
    EXPECT_NE(second.rgba, first.rgba);
    label->setString("Check");
    // Back to "Check", the pixels equal the first frame, so nothing is left over from "Chuck".
    EXPECT_EQ(draw().rgba, first.rgba);
}

// A label whose text changed many times draws exactly what a label made with
// its last text draws: wrapped lines, alignment, kerning, colour and effects.
TEST_F(LabelDrawTest, ALabelAfterChangesDrawsAsOneMadeWithItsLastText) {
    const std::string texts[] = {
        "Hand 12: seat 4 raises to 1,250, seat 7 calls. AVA To Wa",
        "Hand 19: seat 4 raises to 1,250,\nseat 7 folds. Yo! Te",
        "Hand 26: seat 4 raises to 2,500, seat 7 calls. AVA To Wa",
        "Hand 26: seat 4 raises to 2,500, seat 7 calls all in. AVA To Wa",
    };
    struct Style {
        TextHAlignment alignment;
        bool effects;
    };
    for (const Style& style : {Style{TextHAlignment::LEFT, false}, Style{TextHAlignment::CENTER, true}}) {
        auto make = [&](const std::string& text) {
            // Width 230 with height 0 wraps lines at 230 and lets the height follow the text.
            Label* label = Label::createWithTTF(text, sans(), 15, Size(230, 0), style.alignment);
            if (style.effects) {
                label->setTextColor(Color4B(255, 220, 120, 255));
                label->enableOutline(Color4B(0, 0, 255, 255), 1);
                label->enableShadow(Color4B(255, 0, 0, 255), Size(2, -2));
            }
            return label;
        };
        // Starts from a short text and draws after each change, so every intermediate layout is
        // rendered before the final one.
        Label* changed = add(make("Hand 1"), 128, 64);
        for (const std::string& text : texts) {
            changed->setString(text);
            draw();
        }
        const Frame afterChanges = draw();
        // The changed label leaves before the fresh one arrives at the same place, so each frame
        // holds exactly one label.
        changed->removeFromParent();
        add(make(texts[3]), 128, 64);
        const Frame fresh = draw();
        // Requires some ink, so the equality below cannot pass on two empty frames.
        EXPECT_GT(inkBox(fresh).right, 0);
        EXPECT_EQ(afterChanges.rgba, fresh.rgba) << "effects " << style.effects;
        // Empties the scene so the next style starts with no labels.
        scene->removeAllChildren();
    }
}

TEST_F(LabelDrawTest, TextColourNodeColourAndOpacityTintThePixels) {
    Label* label = add(Label::createWithTTF("MMMM", sans(), 40), 128, 64);
    label->setTextColor(Color4B(255, 255, 0, 255));
    // Text and node colours multiply per channel: (255,255,0) times (255,0,255) gives (255,0,0).
    label->setColor(Color3B(255, 0, 255));  // yellow text tinted magenta: red
    Frame frame = draw();
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (frame.at(x, y)[0] > 250) {
                EXPECT_LT(frame.at(x, y)[1], 5);
                EXPECT_LT(frame.at(x, y)[2], 5);
                ++red;
            }
    EXPECT_GT(red, 200);
    // With opacity 0 no pixel reaches the ink threshold, so right stays at the empty box's -1.
    label->setOpacity(0);
    EXPECT_EQ(inkBox(draw()).right, -1);  // nothing left to see
}

TEST_F(LabelDrawTest, OutlineAndShadowReachTheScreen) {
    // The plain label sits in the left half and the outlined one in the right half, so x < 128
    // separates their ink.
    Label* plain = add(Label::createWithTTF("Ante", sans(), 30), 64, 64);
    Label* outlined = add(Label::createWithTTF("Ante", sans(), 30), 192, 64);
    outlined->enableOutline(Color4B(0, 0, 255, 255), 3);
    outlined->enableShadow(Color4B(0, 255, 0, 255), Size(4, -4));
    const Frame frame = draw();
    int blue = 0, green = 0, plainInk = 0, outlinedInk = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = frame.at(x, y);
            // This threshold, 128, is lower than inked()'s, so faint outline and shadow pixels
            // also count.
            const bool any = p[0] + p[1] + p[2] > 128;
            (x < 128 ? plainInk : outlinedInk) += any;
            blue += p[2] > 200 && p[0] < 50 && p[1] < 50;
            green += p[1] > 200 && p[0] < 50 && p[2] < 50;
        }
    EXPECT_GT(blue, 100);
    EXPECT_GT(green, 20);
    EXPECT_GT(outlinedInk, plainInk * 3 / 2);
    (void)plain;
}

TEST_F(LabelDrawTest, LabelsOfOneFontDrawInOneCall) {
    for (int i = 0; i < 5; ++i) add(Label::createWithTTF("Seat " + std::to_string(i), sans(), 18), 40 + 40 * i, 64);
    draw();
    // Five labels with the same font and size must reach the screen in a single batch.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 1u);
}

TEST_F(LabelDrawTest, ChineseAndBitmapFontLabelsDraw) {
    // Holds the bitmap font's files until the test ends.
    testing_support::TempDir dir;
    add(Label::createWithTTF("\xE7\x8E\xA9\xE5\xAE\xB6", sans(), 30), 64, 64);  // "玩家" through a fallback font
    Label* digits = add(Label::createWithBMFont(testing_support::writeTwoCharFont(dir), "12"), 192, 64);
    const Frame frame = draw();
    // Blackens a copy's right half (x ≥ 128), so the box measures only the Chinese label at x =
    // 64.
    const Box chinese = inkBox([&] {
        Frame left = frame;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 128; x < kWidth; ++x) std::fill_n(&left.rgba[(y * kWidth + x) * 4], 3, 0);
        return left;
    }());
    EXPECT_GT(chinese.right - chinese.left, 40);
    // The bitmap font's red and green blocks, where its quads put them.
    const Rect first = digits->getQuads()[0].destination;
    const Vec2 origin = Vec2(192, 64) - Vec2(digits->getContentSize().width / 2, digits->getContentSize().height / 2);
    // The (4, 8) offset samples inside the quad rather than on its edge, where filtering mixes in
    // the background.
    const unsigned char* red = frame.at(static_cast<int>(origin.x + first.origin.x + 4), static_cast<int>(origin.y + first.origin.y + 8));
    EXPECT_GT(red[0], 250);
    EXPECT_LT(red[1], 5);
    const Rect second = digits->getQuads()[1].destination;
    const unsigned char* green = frame.at(static_cast<int>(origin.x + second.origin.x + 4), static_cast<int>(origin.y + second.origin.y + 8));
    EXPECT_GT(green[1], 250);
    EXPECT_LT(green[0], 5);
}

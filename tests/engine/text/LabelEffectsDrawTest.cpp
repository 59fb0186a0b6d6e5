// Labels' overflow, styles, letters and digit counters on the screen: a GL
// window on a private X server, the director's frame drawn, the pixels read
// back.
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/text/ImageFontFixture.h"
#include "tests/engine/text/TextDrawFixture.h"
#include "tests/support/TempDir.h"

namespace label_effects_draw_test {

using namespace engine;
using text_drawing::Box;
using text_drawing::colour;
using text_drawing::Frame;
using text_drawing::inked;
using text_drawing::kWidth;
using text_drawing::TextDrawTest;

constexpr const char* kLong = "Seat 4 raises to 1,250 and waits";

class LabelEffectsDrawTest : public TextDrawTest {};

// The text in a 140 x 40 box at the middle of the frame, for each overflow.
TEST_F(LabelEffectsDrawTest, OverflowDecidesWhatOfTheTextStaysInItsBox) {
    struct Case {
        const char* name;
        Label::Overflow overflow;
        bool runsOutBelow;  // ink below the box
        bool smaller;       // drawn at a smaller size
    };
    const Case cases[] = {
        {"none", Label::Overflow::NONE, true, false},
        {"clamp", Label::Overflow::CLAMP, false, false},
        {"shrink", Label::Overflow::SHRINK, false, true},
        {"resize height", Label::Overflow::RESIZE_HEIGHT, true, false},
    };
    const Box box{130, 80, 269, 119};
    for (const Case& c : cases) {
        Label* label = add(Label::createWithTTF(kLong, sans(), 18, Size(140, 40)), 200, 100);
        label->setOverflow(c.overflow);
        const Frame frame = draw();
        const Box ink = frame.boxOf(inked);
        ASSERT_FALSE(ink.empty()) << c.name;
        EXPECT_GE(ink.left, box.left - 1) << c.name;
        EXPECT_LE(ink.right, box.right + 1) << c.name;
        if (c.runsOutBelow) {
            EXPECT_LT(ink.bottom, box.bottom - 5) << c.name;
        } else {
            EXPECT_GE(ink.bottom, box.bottom - 1) << c.name;
            EXPECT_LE(ink.top, box.top + 1) << c.name;
        }
        EXPECT_EQ(label->getRenderingFontSize() < 18, c.smaller) << c.name;
        if (c.overflow == Label::Overflow::CLAMP) {
            // Cut at the box, not dropped: ink reaches the box's bottom edge.
            EXPECT_LE(ink.bottom, box.bottom + 2);
        }
        if (c.overflow == Label::Overflow::SHRINK) {
            // All of it, smaller, in whole words: its lines fit the box.
            EXPECT_LE(label->getLayout().textHeight, 40.5f);
            EXPECT_FALSE(label->getLayout().cutWords);
            EXPECT_GT(label->getRenderingFontSize(), 8);
        }
        if (c.overflow == Label::Overflow::RESIZE_HEIGHT) {
            // The label's box grew to the text, and the text stays in it.
            EXPECT_GT(label->getContentSize().height, 40);
            const Box grown = screenBoxOf(label);
            EXPECT_GE(ink.bottom, grown.bottom - 1);
            EXPECT_LE(ink.top, grown.top + 1);
        }
        label->removeFromParent();
    }
}

// "IIII": bars without anything across them, so that each style shows where it draws.
TEST_F(LabelEffectsDrawTest, BoldItalicsUnderlineAndStrikethroughDrawWhereTheyBelong) {
    auto barsLabel = [&] { return add(Label::createWithTTF("IIII", sans(), 40), 200, 100); };
    Label* plainLabel = barsLabel();
    const Frame plain = draw();
    plainLabel->removeFromParent();
    const Box bars = plain.boxOf(inked);
    const int plainInk = plain.count(inked);
    ASSERT_GT(plainInk, 100);
    // The widest row of ink: bars cover little of a row.
    auto widestRow = [](const Frame& frame, const Box& within) {
        int widest = 0, at = -1;
        for (int y = within.bottom; y <= within.top; ++y) {
            const int n = frame.count(inked, Box{within.left, y, within.right, y});
            if (n > widest) widest = n, at = y;
        }
        return std::make_pair(widest, at);
    };
    ASSERT_LT(widestRow(plain, bars).first, bars.width() / 2);

    struct Case {
        const char* name;
        void (Label::*enable)();
    };
    const Case cases[] = {
        {"bold", &Label::enableBold},
        {"italics", &Label::enableItalics},
        {"underline", &Label::enableUnderline},
        {"strikethrough", &Label::enableStrikethrough},
    };
    for (const Case& c : cases) {
        Label* label = barsLabel();
        (label->*c.enable)();
        const Frame frame = draw();
        const Box ink = frame.boxOf(inked);
        const auto row = widestRow(frame, ink);
        const std::string name = c.name;
        if (name == "bold") {
            EXPECT_GT(frame.count(inked), plainInk * 5 / 4) << "thicker bars";
            EXPECT_GT(ink.width(), bars.width());
        } else if (name == "italics") {
            // The bars lean right: their tops stand right of their feet.
            const Box top = frame.boxOf(inked, Box{0, ink.top - 2, kWidth - 1, ink.top});
            const Box foot = frame.boxOf(inked, Box{0, ink.bottom, kWidth - 1, ink.bottom + 2});
            EXPECT_GE(top.left - foot.left, 4);
            EXPECT_NEAR(frame.count(inked), plainInk, plainInk / 5);
        } else if (name == "underline") {
            // A line across the whole text below the bars' feet.
            EXPECT_LT(ink.bottom, bars.bottom);
            EXPECT_GE(row.first, bars.width() * 9 / 10);
            EXPECT_LT(row.second, bars.bottom);
        } else {
            // A line across the whole text through the bars.
            EXPECT_EQ(ink.bottom, bars.bottom);
            EXPECT_GE(row.first, bars.width() * 9 / 10);
            EXPECT_GT(row.second, bars.bottom + bars.height() / 4);
            EXPECT_LT(row.second, bars.top - bars.height() / 4);
        }
        label->removeFromParent();
    }
}

TEST_F(LabelEffectsDrawTest, ALetterTintedAndMovedDrawsInsteadOfItsCharacter) {
    Label* label = add(Label::createWithTTF("WIN", sans(), 40), 200, 100);
    const Box word = draw().boxOf(inked);
    Sprite* letter = label->getLetter(2);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(label->getLetter(2), letter);
    letter->setColor(Color3B(255, 0, 0));
    const auto red = colour(255, 0, 0);
    Frame frame = draw();
    const Box n = frame.boxOf(red);
    ASSERT_FALSE(n.empty()) << "the tinted letter does not show";
    EXPECT_GT(frame.count(red), 100);
    // Red only where the N is; W and I stay white, left of it.
    EXPECT_EQ(n.right, word.right);
    EXPECT_GT(n.left, word.left + word.width() / 2);
    const Box white = frame.boxOf(colour(255, 255, 255));
    EXPECT_LT(white.right, n.left);
    EXPECT_NEAR(white.left, word.left, 1);

    // Moved up, it leaves nothing behind.
    letter->setPositionY(letter->getPositionY() + 45);
    frame = draw();
    const Box moved = frame.boxOf(red);
    EXPECT_EQ(moved.bottom, n.bottom + 45);
    EXPECT_EQ(moved.left, n.left);
    EXPECT_EQ(frame.count(inked, n), 0) << "the label still draws the N";

    // New text: the letter shows the character now at its index, where it was moved to.
    label->setString("WIT");
    frame = draw();
    const Box t = frame.boxOf(red);
    EXPECT_NEAR(t.top, moved.top, 1);
    EXPECT_NE(frame.count(red), 0);
    EXPECT_EQ(frame.count(inked, Box{n.left, n.bottom, n.right, n.top}), 0);

    // Hidden, the character is gone; the label's opacity fades the letter too.
    letter->setVisible(false);
    EXPECT_EQ(draw().count(red), 0);
    letter->setVisible(true);
    label->setOpacity(0);
    EXPECT_EQ(draw().count(inked), 0);
}

TEST_F(LabelEffectsDrawTest, ADigitCounterRollsThroughItsStrings) {
    testing_support::TempDir dir;
    // Ten cells of 10 x 16, each digit a colour of its own.
    const unsigned char colours[10][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0}, {0, 255, 255},
                                          {255, 0, 255}, {255, 255, 255}, {255, 128, 0}, {128, 0, 255}, {128, 128, 128}};
    std::vector<testing_support::Block> blocks;
    for (int d = 0; d < 10; ++d)
        blocks.push_back({d * 10 + 1, 1, 8, 14, colours[d][0], colours[d][1], colours[d][2]});
    const std::string map = testing_support::writeBlocksPng(dir, "digits.png", 100, 16, blocks);

    LabelAtlas* counter = add(LabelAtlas::create("0", map, 10, 16, '0'), 100, 100);
    std::vector<unsigned char> previous;
    for (const std::string value : {"0", "7", "42", "1250", "98765", "98766"}) {
        counter->setString(value);
        EXPECT_EQ(counter->getString(), value);
        EXPECT_EQ(counter->getContentSize().width, 10.0f * value.size());
        const Frame frame = draw();
        for (size_t i = 0; i < value.size(); ++i) {
            const unsigned char* want = colours[value[i] - '0'];
            EXPECT_TRUE(colour(want[0], want[1], want[2], 8)(frame.at(100 + 10 * static_cast<int>(i) + 5, 108)))
                << value << " digit " << i;
        }
        // Nothing past the string.
        EXPECT_EQ(frame.count(inked, Box{100 + 10 * static_cast<int>(value.size()), 100, kWidth - 1, 116}), 0) << value;
        EXPECT_NE(frame.rgba, previous) << value;
        previous = frame.rgba;
    }
    // Tinted and faded like any node.
    counter->setColor(Color3B(0, 0, 0));
    EXPECT_EQ(draw().count(inked), 0);
}

TEST_F(LabelEffectsDrawTest, ABitmapFontDrawnAtTwiceItsSizeDrawsTwiceAsLarge) {
    testing_support::TempDir dir;
    Label* label = add(Label::createWithBMFont(testing_support::writeTwoCharFont(dir), "1"), 200, 100);
    // Scaled pictures are filtered: their edge pixels count when they are mostly red.
    const Box own = draw().boxOf(colour(255, 0, 0, 100));
    EXPECT_EQ(own.width(), 8);
    EXPECT_EQ(own.height(), 16);
    label->setBMFontSize(32);
    const Box twice = draw().boxOf(colour(255, 0, 0, 100));
    EXPECT_EQ(twice.width(), 16);
    EXPECT_EQ(twice.height(), 32);
}

}  // namespace label_effects_draw_test

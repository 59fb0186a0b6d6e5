// Rich text on the screen: a chat line of two colours and an image wrapped
// at its width, elements standing on one baseline, custom nodes in the line.
#include <string>

#include "engine/scene/LayerColor.h"
#include "engine/ui/RichText.h"
#include "tests/engine/text/TextDrawFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

namespace rich_text_draw_test {

using namespace engine;
using namespace engine::ui;
using text_drawing::Box;
using text_drawing::colour;
using text_drawing::Frame;
using text_drawing::inked;
using text_drawing::kWidth;
using text_drawing::TextDrawTest;

const Color3B kYellow(255, 220, 0), kWhite(255, 255, 255), kCyan(0, 255, 255);

class RichTextDrawTest : public TextDrawTest {
protected:
    /// A rich text with its top-left corner at (x, top), wrapping at `width` (0: no wrapping).
    RichText* richText(float x, float top, float width) {
        RichText* rich = RichText::create();
        if (width > 0) {
            rich->ignoreContentAdaptWithSize(false);
            rich->setContentSize(Size(width, 0));
        }
        rich->setAnchorPoint(Vec2(0, 1));
        return add(rich, x, top);
    }
    RichElementText* text(const Color3B& colour, const std::string& words, float size = 16) {
        return RichElementText::create(0, colour, 255, words, "DejaVu Sans", size);
    }
    std::string magentaSquare() {
        return testing_support::writeSolidPng(dir.file("icon.png"), 16, 16, {255, 0, 255, 255});
    }

    testing_support::TempDir dir;
};

TEST_F(RichTextDrawTest, AChatLineOfTwoColoursAndAnImageWrapsAtItsWidth) {
    RichText* chat = richText(20, 180, 200);
    chat->pushBackElement(text(kYellow, "Alice: "));
    chat->pushBackElement(text(kWhite, "good luck everyone at the final table "));
    chat->pushBackElement(RichElementImage::create(0, kWhite, 255, magentaSquare()));
    chat->pushBackElement(text(kCyan, " see you"));
    chat->formatText();
    const Size size = chat->getContentSize();
    EXPECT_EQ(size.width, 200);
    EXPECT_GT(size.height, 2 * 16);  // more than one line

    const Frame frame = draw();
    const Box all = frame.boxOf([](const unsigned char* p) { return p[0] + p[1] + p[2] > 150; });
    const Box name = frame.boxOf(colour(kYellow.r, kYellow.g, kYellow.b));
    const Box words = frame.boxOf(colour(255, 255, 255));
    const Box image = frame.boxOf(colour(255, 0, 255, 10));
    const Box cyan = frame.boxOf(colour(0, 255, 255));
    ASSERT_FALSE(name.empty() || words.empty() || image.empty() || cyan.empty());
    // Everything inside the rich text's width, from its top down.
    EXPECT_GE(all.left, 20);
    EXPECT_LE(all.right, 220);
    EXPECT_LE(all.top, 180);
    EXPECT_GE(all.bottom, static_cast<int>(180 - size.height) - 1);
    // The name opens the first line; the message wraps onto the next ones.
    EXPECT_LE(name.left, 22);
    EXPECT_GE(name.top, words.top - 2);
    EXPECT_GT(words.height(), 30) << "the white words take more than one line";
    EXPECT_GT(words.right, 170);  // the first line is nearly full before it wraps
    // The image in a line below the first, whole, the cyan text after it.
    EXPECT_EQ(image.width(), 16);
    EXPECT_EQ(image.height(), 16);
    EXPECT_LT(image.top, name.bottom);
    EXPECT_GT(cyan.left, image.right);
}

TEST_F(RichTextDrawTest, TextImagesAndNodesStandOnOneBaseline) {
    RichText* line = richText(20, 150, 0);
    line->pushBackElement(text(kYellow, "HA", 16));
    line->pushBackElement(RichElementImage::create(0, kWhite, 255, magentaSquare()));
    line->pushBackElement(text(kWhite, "HA", 32));
    auto* block = LayerColor::create(Color4B(0, 255, 0, 255), 10, 24);
    line->pushBackElement(RichElementCustomNode::create(0, kWhite, 255, block));
    const Frame frame = draw();  // laid out before it is drawn
    const Box small = frame.boxOf(colour(kYellow.r, kYellow.g, kYellow.b));
    const Box image = frame.boxOf(colour(255, 0, 255, 10));
    const Box big = frame.boxOf(colour(255, 255, 255));
    const Box node = frame.boxOf(colour(0, 255, 0, 10));
    ASSERT_FALSE(small.empty() || image.empty() || big.empty() || node.empty());
    // Capitals, the image and the node all end on the baseline.
    EXPECT_NEAR(small.bottom, big.bottom, 1);
    EXPECT_NEAR(image.bottom, big.bottom, 1);
    EXPECT_NEAR(node.bottom, big.bottom, 1);
    // Side by side, in order.
    EXPECT_LT(small.right, image.left);
    EXPECT_LT(image.right, big.left);
    EXPECT_LT(big.right, node.left);
    EXPECT_EQ(node.width(), 10);
    EXPECT_EQ(node.height(), 24);
    // Without a width the line is as long as its elements.
    EXPECT_NEAR(line->getContentSize().width, node.right + 1 - 20, 1);
}

TEST_F(RichTextDrawTest, ElementsChangeWhatIsDrawnAtTheNextFormat) {
    RichText* chat = richText(20, 180, 150);
    chat->pushBackElement(text(kWhite, "one"));
    chat->formatText();
    const float oneLine = chat->getContentSize().height;
    EXPECT_EQ(draw().count(colour(0, 255, 255)), 0);
    chat->pushBackElement(RichElementNewLine::create(0, kWhite, 255));
    chat->pushBackElement(text(kCyan, "two"));
    chat->setVerticalSpace(10);
    chat->formatText();
    EXPECT_NEAR(chat->getContentSize().height, 2 * oneLine + 10, 1);
    Frame frame = draw();
    const Box first = frame.boxOf(colour(255, 255, 255)), second = frame.boxOf(colour(0, 255, 255));
    ASSERT_FALSE(second.empty());
    EXPECT_LT(second.top, first.bottom);
    chat->removeElement(0);
    chat->setHorizontalAlignment(RichText::HorizontalAlignment::RIGHT);
    frame = draw();
    EXPECT_EQ(frame.count(colour(255, 255, 255)), 0);
    EXPECT_NEAR(frame.boxOf(colour(0, 255, 255)).right, 170, 2);  // right-aligned in 150 from x = 20
    // Faded out, nothing of it shows.
    chat->setOpacity(0);
    EXPECT_EQ(draw().count(inked), 0);
}

}  // namespace rich_text_draw_test

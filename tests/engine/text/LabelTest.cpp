// Labels on bitmaps: the label's quads blended into memory. The content size
// follows the text, wrapping and alignment place the ink inside the box,
// outline widens the ink, shadow and glow add ink, Chinese text in a Latin
// font still draws, and different strings give different pixels.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/text/SystemFonts.h"
#include "tests/engine/text/KeptLabels.h"
#include "tests/engine/text/TextBitmap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::InkBox;
using testing_support::TextBitmap;

namespace {

using testing_support::sansFile;

// ttf makes a DejaVu Sans label of the given size (24 by default) and keeps it until the test
// ends.
class LabelTest : public testing_support::KeptLabelsTest {
protected:
    Label* ttf(const std::string& text, float size = 24) {
        return keep(Label::createWithTTF(text, sansFile(), size));
    }
};

// InkBox y grows downward here: top is the smaller value. slack widens the box by that many pixels
// on every side.
bool inside(const InkBox& ink, const InkBox& box, int slack = 0) {
    return ink.left >= box.left - slack && ink.right <= box.right + slack && ink.top >= box.top - slack &&
           ink.bottom <= box.bottom + slack;
}

}  // namespace

TEST_F(LabelTest, ContentSizeFollowsTheText) {
    Label* label = ttf("Hi");
    const Size small = label->getContentSize();
    EXPECT_GT(small.width, 10.0f);
    // One line of text is exactly one line height tall.
    EXPECT_FLOAT_EQ(small.height, label->getLineHeight());
    label->setString("Hi there, table four");
    EXPECT_GT(label->getContentSize().width, small.width * 4);
    label->setString("Hi\nthere");
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * label->getLineHeight());
    EXPECT_EQ(label->getStringNumLines(), 2);
    label->setString("");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0.0f);
    // Six bytes form two three-byte UTF-8 sequences, so the length counts characters, not bytes.
    label->setString("\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(label->getStringLength(), 2);
    EXPECT_EQ(label->getAnchorPoint().x, 0.5f);  // labels are placed by their centre

    // An empty label made with a box has the box's size.
    Label* boxed = keep(Label::createWithTTF("", sansFile(), 20, Size(100, 50)));
    // Made with a box and no text, a label takes the box's size instead of the text's.
    EXPECT_EQ(boxed->getContentSize(), Size(100, 50));
}

TEST_F(LabelTest, InkCoversTheContentBoxAndStaysInsideIt) {
    Label* label = ttf("Flush 8 Hand", 28);
    TextBitmap bitmap(label);
    const InkBox ink = bitmap.inkBox();
    const InkBox box = bitmap.contentBox();
    // Ink stays within one pixel of the content box, and covers over 90% of its width and 60% of
    // its height.
    EXPECT_TRUE(inside(ink, box, 1)) << ink.left << "," << ink.top << " " << ink.right << "," << ink.bottom;
    EXPECT_GT(ink.width(), box.width() * 0.9);
    EXPECT_GT(ink.height(), box.height() * 0.6);
    EXPECT_GT(bitmap.inkCount(), 300);
}

TEST_F(LabelTest, DimensionsWrapAndAlignTheText) {
    Label* label = keep(Label::createWithTTF("pot odds and implied odds", sansFile(), 20, Size(120, 160),
                                             TextHAlignment::RIGHT, TextVAlignment::BOTTOM));
    // The content size is the given box, not the text's own size.
    EXPECT_EQ(label->getContentSize(), Size(120, 160));
    EXPECT_GT(label->getStringNumLines(), 1);
    TextBitmap bitmap(label, 0);
    const InkBox ink = bitmap.inkBox();
    // In a 120 x 160 box, right and bottom alignment put ink past x = 110 and y = 140.
    EXPECT_GT(ink.right, 110);   // right-aligned
    EXPECT_GT(ink.bottom, 140);  // bottom-aligned
    // The ink's top lies no higher than the text block would start at the bottom: 160 - lines *
    // lineHeight, less 2 pixels.
    EXPECT_GT(ink.top, 160 - label->getStringNumLines() * label->getLineHeight() - 2);

    // Changing alignment lays the same lines out again against the top-left corner.
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    const InkBox topLeft = TextBitmap(label, 0).inkBox();
    EXPECT_LT(topLeft.left, 4);
    EXPECT_LT(topLeft.top, 8);

    // With no box the text is one line; a maximum line width of 80 wraps it again and caps the
    // width.
    label->setDimensions(0, 0);
    EXPECT_EQ(label->getStringNumLines(), 1);
    label->setMaxLineWidth(80);
    EXPECT_GT(label->getStringNumLines(), 2);
    EXPECT_LE(label->getContentSize().width, 80.0f);
}

TEST_F(LabelTest, LineHeightSpreadsTheLines) {
    Label* label = ttf("a\nb\nc", 20);
    label->setLineHeight(50);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 50.0f);
    // Three lines at 50 each give a height of 150.
    EXPECT_FLOAT_EQ(label->getContentSize().height, 150.0f);
    TextBitmap bitmap(label, 0);
    // Ink from the first line to the third spans more than two line heights, so it exceeds 100.
    EXPECT_GT(bitmap.inkBox().height(), 100);
}

TEST_F(LabelTest, OutlineWidensTheInk) {
    Label* plain = ttf("Raise", 32);
    Label* outlined = ttf("Raise", 32);
    outlined->enableOutline(Color4B(255, 0, 0, 255), 3);
    EXPECT_EQ(outlined->getLabelEffectType(), Label::LabelEffect::OUTLINE);
    // An outline of 3 adds 3 on each side of the width: +6.
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
    TextBitmap a(plain), b(outlined);
    EXPECT_GE(b.inkBox().width(), a.inkBox().width() + 5);
    EXPECT_GT(b.inkCount(), a.inkCount() * 3 / 2);
    EXPECT_TRUE(inside(b.inkBox(), b.contentBox(), 1));
    // The rim is the outline colour, the middle of a stroke the text colour.
    bool sawRed = false;
    // Looks for one nearly opaque pixel with red above 0.9 and green below 0.1. That colour can
    // come only from the red outline, not from the default text colour.
    for (int y = 0; y < b.height() && !sawRed; ++y)
        for (int x = 0; x < b.width() && !sawRed; ++x)
            sawRed = b.alpha(x, y) > 0.9f && b.straight(x, y, 0) > 0.9f && b.straight(x, y, 1) < 0.1f;
    EXPECT_TRUE(sawRed);
}

TEST_F(LabelTest, ShadowAndGlowAddInkAroundTheText) {
    Label* plain = ttf("Call", 30);
    Label* shadowed = ttf("Call", 30);
    shadowed->enableShadow(Color4B(0, 0, 0, 255), Size(4, -4));
    Label* glowing = ttf("Call", 30);
    glowing->enableGlow(Color4B(255, 255, 0, 255));
    const TextBitmap a(plain), s(shadowed), g(glowing);
    // The offset (4, -4) moves the shadow right and down, and the bitmap's y grows down, so ink
    // grows by 4 at the right and bottom.
    EXPECT_EQ(s.inkBox().right, a.inkBox().right + 4);
    EXPECT_EQ(s.inkBox().bottom, a.inkBox().bottom + 4);  // y up by -4 is down
    // Glow adds faint ink, so a low 0.05 threshold counts it. It must add half again as much ink
    // and reach further left.
    EXPECT_GT(g.inkCount(0.05f), a.inkCount(0.05f) * 3 / 2);
    EXPECT_LT(g.inkBox(0.05f).left, a.inkBox(0.05f).left);
    shadowed->disableEffect();
    // disableEffect() with no argument removes the shadow, and the bitmap matches the plain
    // label's exactly.
    EXPECT_TRUE(TextBitmap(shadowed) == a);
}

TEST_F(LabelTest, TextColourTintsTheGlyphs) {
    Label* label = ttf("Fold", 30);
    label->setTextColor(Color4B(0, 200, 0, 255));
    TextBitmap bitmap(label);
    int green = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.alpha(x, y) > 0.9f) {
                EXPECT_NEAR(bitmap.straight(x, y, 1), 200 / 255.0f, 0.01f);
                EXPECT_NEAR(bitmap.straight(x, y, 0), 0.0f, 0.01f);
                ++green;
            }
    EXPECT_GT(green, 50);
}

TEST_F(LabelTest, ChineseTextRendersThroughAFallbackFont) {
    // DejaVu Sans has no Chinese: the glyphs come from an installed CJK font.
    Label* label = ttf("\xE7\x8E\xA9\xE5\xAE\xB6\xE5\x8A\xA0\xE6\xB3\xA8", 24);  // "玩家加注"
    const auto& quads = label->getQuads();
    // Four characters make four quads, each with a source picture over 10 x 10.
    ASSERT_EQ(quads.size(), 4u);
    for (const LabelQuad& quad : quads) {
        EXPECT_GT(quad.source.width, 10);
        EXPECT_GT(quad.source.height, 10);
    }
    TextBitmap bitmap(label);
    EXPECT_GT(bitmap.inkCount(), 200);
    EXPECT_TRUE(inside(bitmap.inkBox(), bitmap.contentBox(), 2));
    // Wrapped in a narrow box, it breaks between characters.
    label->setDimensions(55, 0);
    // The text has no spaces, so a 55-wide box breaks it between characters into two lines.
    EXPECT_EQ(label->getStringNumLines(), 2);
}

TEST_F(LabelTest, DifferentStringsGiveDifferentPixels) {
    Label* a = ttf("Ace", 24);
    Label* b = ttf("Ace", 24);
    // Two labels with the same text and size draw identical bitmaps.
    EXPECT_TRUE(TextBitmap(a) == TextBitmap(b));
    b->setString("Acf");
    EXPECT_FALSE(TextBitmap(a) == TextBitmap(b));
}

TEST_F(LabelTest, SystemFontsResolveByFamilyName) {
    Label* arial = keep(Label::createWithSystemFont("Check", "Arial", 22));
    // A system font label is of STRING_TEXTURE type.
    EXPECT_EQ(arial->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_GT(TextBitmap(arial).inkCount(), 100);
    Label* unknown = keep(Label::createWithSystemFont("Check", "No Such Family Anywhere", 22));
    // An unknown family still draws text.
    EXPECT_GT(TextBitmap(unknown).inkCount(), 100);  // the default sans font stands in
    Label* byDefault = keep(Label::create());
    byDefault->setString("Bet");
    EXPECT_GT(byDefault->getContentSize().width, 0.0f);
    const float width = byDefault->getContentSize().width;
    // Setting the system font size to 36 must more than double the default label's width.
    byDefault->setSystemFontSize(36);
    EXPECT_GT(byDefault->getContentSize().width, width * 2);
}

TEST_F(LabelTest, FontsThatCannotBeUsedGiveNoLabel) {
    // Each font that cannot be used must give null. The capture shows that the bad .fnt file is
    // named in the log.
    testing_support::LogCapture log;
    testing_support::TempDir dir;
    EXPECT_EQ(Label::createWithTTF("x", dir.file("missing.ttf"), 12), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", dir.write("fake.ttf", "ttf"), 12), nullptr);
    // A .fnt whose common line sets lineHeight=0 is rejected.
    EXPECT_EQ(Label::createWithBMFont(dir.write("bad.fnt", "common lineHeight=0\n"), "x"), nullptr);
    EXPECT_EQ(Label::createWithCharMap(dir.file("missing.png"), 10, 10, 48), nullptr);
    EXPECT_TRUE(log.contains("bad.fnt"));
    // A label keeps its font when a new one cannot be used.
    Label* label = ttf("keep");
    // setTTFConfig reports failure with false, and the label still draws with its old font.
    EXPECT_FALSE(label->setTTFConfig(TTFConfig(dir.file("missing.ttf"), 12)));
    EXPECT_GT(TextBitmap(label).inkCount(), 50);
}

TEST_F(LabelTest, AFontSizeOfZeroMakesALabelThatShowsNothing) {
    testing_support::LogCapture log;
    // Size 0 logs a message and still returns a label. It stays without quads and with zero size
    // even after new text.
    Label* label = keep(Label::createWithTTF(TTFConfig(sansFile(), 0), "x"));
    EXPECT_TRUE(log.contains("font size 0"));
    EXPECT_TRUE(label->getQuads().empty());
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    label->setString("still nothing");
    EXPECT_TRUE(label->getQuads().empty());
}

TEST_F(LabelTest, TTFConfigOutlineDrawsAnOutline) {
    TTFConfig config(sansFile(), 24);
    config.outlineSize = 2;
    // An outlineSize of 2 in the config turns on the OUTLINE effect without a separate call.
    Label* label = keep(Label::createWithTTF(config, "Out", TextHAlignment::CENTER, 0));
    EXPECT_EQ(label->getOutlineSize(), 2);
    EXPECT_EQ(label->getLabelEffectType(), Label::LabelEffect::OUTLINE);
    // Six quads: three letters, each with an outline quad and a fill quad.
    EXPECT_EQ(label->getQuads().size(), 6u);  // outline and fill of three letters
}

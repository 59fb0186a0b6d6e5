// The older label nodes draw through an inner Label and take its size: the
// font definition of LabelTTF becomes the inner label's font, colour and
// effects; LabelBMFont refuses fonts it cannot read.
#include <gtest/gtest.h>

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "tests/engine/text/TextBitmap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TextBitmap;

// A 20-point label for "Pot"; each check below reads the outer node against its inner Label, so
// the two must stay in step after every setter.
TEST(LabelTTF, DrawsThroughItsInnerLabelAndTakesItsSize) {
    LabelTTF* label = LabelTTF::create("Pot", "Arial", 20);
    ASSERT_NE(label, nullptr);
    Label* inner = label->getRenderLabel();
    EXPECT_EQ(inner->getParent(), label);
    EXPECT_EQ(label->getContentSize(), inner->getContentSize());
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);  // the older default
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // "Pot" is 3 characters and "Pot: 1,200" is 10, so the new width is well over twice the old
    // one only if the outer size follows the inner label after setString.
    const float width = label->getContentSize().width;
    label->setString("Pot: 1,200");
    EXPECT_GT(label->getContentSize().width, width * 2);
    EXPECT_EQ(label->getString(), "Pot: 1,200");
    // A width of 60 with a height of 0 fixes the width and leaves the height free, so the text
    // wraps and the outer width is exactly 60.
    label->setDimensions(Size(60, 0));
    EXPECT_GT(inner->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 60.0f);
    // Colour and opacity given to the older label reach the text.
    label->setColor(Color3B(255, 0, 0));
    label->setOpacity(128);
    EXPECT_EQ(inner->getDisplayedColor(), Color3B(255, 0, 0));
    EXPECT_EQ(inner->getDisplayedOpacity(), 128);
}

TEST(LabelTTF, FontDefinitionBecomesColourOutlineAndShadow) {
    FontDefinition definition;
    definition._fontName = "DejaVu Sans";
    definition._fontSize = 26;
    definition._fontFillColor = Color3B(10, 20, 30);
    definition._stroke._strokeEnabled = true;
    definition._stroke._strokeColor = Color3B(0, 0, 255);
    definition._stroke._strokeSize = 2;
    definition._shadow._shadowEnabled = true;
    definition._shadow._shadowOffset = Size(3, -3);
    definition._shadow._shadowOpacity = 0.5f;
    LabelTTF* label = LabelTTF::createWithFontDefinition("All in", definition);
    ASSERT_NE(label, nullptr);
    Label* inner = label->getRenderLabel();
    // The fill colour arrives with full alpha 255, and the stroke size and colour become the inner
    // label's outline size and effect colour.
    EXPECT_EQ(inner->getTextColor(), Color4B(10, 20, 30, 255));
    EXPECT_EQ(inner->getOutlineSize(), 2);
    EXPECT_EQ(inner->getEffectColor(), Color4B(0, 0, 255, 255));
    EXPECT_TRUE(inner->isShadowEnabled());
    EXPECT_EQ(label->getTextDefinition()._fontSize, 26);
    // Ink is counted from the inner label's quads, so removing the outline and shadow must leave
    // fewer inked pixels.
    const int withEffects = TextBitmap(inner).inkCount();

    label->disableStroke();
    label->disableShadow();
    EXPECT_EQ(inner->getOutlineSize(), 0);
    EXPECT_FALSE(inner->isShadowEnabled());
    EXPECT_LT(TextBitmap(inner).inkCount(), withEffects);
    label->setFontFillColor(Color3B(200, 0, 0));
    EXPECT_EQ(inner->getTextColor(), Color4B(200, 0, 0, 255));
}

TEST(LabelBMFont, FontsThatCannotBeReadGiveNoLabel) {
    testing_support::LogCapture log;
    testing_support::TempDir dir;
    // Three failures follow: a file that does not exist, a file whose page image is missing (the
    // log must name that image), and a font set later on a label made without one.
    EXPECT_EQ(LabelBMFont::create("1", dir.file("missing.fnt")), nullptr);
    const std::string noPage = dir.write("nopage.fnt", "common lineHeight=10 base=8\npage id=0 file=\"gone.png\"\n");
    EXPECT_EQ(LabelBMFont::create("1", noPage), nullptr);
    EXPECT_TRUE(log.contains("gone.png"));
    // A label made without a font accepts a string, but its inner label stays hidden.
    LabelBMFont* empty = LabelBMFont::create();
    ASSERT_NE(empty, nullptr);
    empty->setString("shown by no font");
    EXPECT_FALSE(empty->getRenderLabel()->isVisible());
    EXPECT_FALSE(empty->setFntFile(noPage));
}

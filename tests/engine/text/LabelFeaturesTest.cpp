// Labels' layout switches and effects on their quads (no window): wrapping
// off, a height that follows the text, clipped margins, shrinking bitmap
// fonts, turning single effects off, which characters have letters, and
// char maps described by property lists.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/text/CharMapFont.h"
#include "engine/text/SystemFonts.h"
#include "tests/engine/text/ImageFontFixture.h"
#include "tests/engine/text/TextBitmap.h"
#include "tests/support/TempDir.h"

namespace label_features_test {

using namespace engine;
using testing_support::TextBitmap;

// Every test here needs DejaVu Sans installed; the path comes from the system font lookup.
std::string sansFile() { return text::findSystemFont("DejaVu Sans").path; }

// Its labels belong to no scene, so keep retains each one and TearDown releases them. dir holds
// the files a test writes, for that test only.
class LabelFeaturesTest : public testing::Test {
protected:
    Label* keep(Label* label) {
        // A null label records a failure but is still stored; TearDown skips nulls.
        EXPECT_NE(label, nullptr);
        if (label) label->retain();
        _labels.push_back(label);
        return label;
    }
    void TearDown() override {
        for (Label* label : _labels)
            if (label) label->release();
    }

    testing_support::TempDir dir;

private:
    std::vector<Label*> _labels;
};

TEST_F(LabelFeaturesTest, WrappingOffKeepsLinesWholeAndAGrowingBoxFollowsTheText) {
    Label* label = keep(Label::createWithTTF("one two three four five", sansFile(), 18, Size(70, 0)));
    EXPECT_GT(label->getStringNumLines(), 2);
    // Without wrapping, the text becomes one line, but the 70-wide box set at creation stays.
    label->enableWrap(false);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 70.0f);  // the box stays
    // Setting RESIZE_HEIGHT turns wrapping back on, as the next check shows.
    label->setOverflow(Label::Overflow::RESIZE_HEIGHT);
    EXPECT_TRUE(label->isWrapEnabled());
    const float height = label->getContentSize().height;
    // getHeight reports the height that the overflow grew the box to.
    EXPECT_FLOAT_EQ(label->getHeight(), height);
    // More words make more wrapped lines, so the box grows again.
    label->setString("one two three four five six seven eight");
    EXPECT_GT(label->getContentSize().height, height);
    EXPECT_FLOAT_EQ(label->getHeight(), label->getContentSize().height);
}

TEST_F(LabelFeaturesTest, ClippedMarginsMakeTheBoxTheInks) {
    Label* label = keep(Label::createWithTTF("ace", sansFile(), 30));
    const float lineHeight = label->getContentSize().height;
    // With clipped margins the box shrinks to the ink. "ace" has only small letters, so the box is
    // under 70% of the line height.
    label->setClipMarginEnabled(true);
    EXPECT_LT(label->getContentSize().height, lineHeight * 0.7f);  // small letters only
    // The ink touches the box's top and bottom.
    const TextBitmap bitmap(label, 4);
    const auto ink = bitmap.inkBox(0.5f);
    EXPECT_NEAR(ink.top, bitmap.contentBox().top, 1);
    EXPECT_NEAR(ink.bottom, bitmap.contentBox().bottom, 1);
    // Turning clipping off restores the exact line height.
    label->setClipMarginEnabled(false);
    EXPECT_FLOAT_EQ(label->getContentSize().height, lineHeight);
}

TEST_F(LabelFeaturesTest, ABitmapFontShrinksToItsBox) {
    // "12121212" is 72 wide (80 less four kernings) and 20 high at its own size.
    Label* label = keep(Label::createWithBMFont(testing_support::writeTwoCharFont(dir), "12121212"));
    // A 40 x 20 box without wrapping: the 72-wide line must shrink to fit.
    label->setDimensions(40, 20);
    label->enableWrap(false);
    label->setOverflow(Label::Overflow::SHRINK);
    // Shrinking scales the size by the width ratio: 16 * 40 / 72 ≈ 8.9. With half a point of
    // slack, the bound is 16 * 40.5 / 72 = 9.0.
    EXPECT_LE(label->getRenderingFontSize(), 16.0f * 40.5f / 72.0f);  // 40 of its 72 points
    EXPECT_LE(label->getLayout().textWidth, 40.5f);
    for (const LabelQuad& quad : label->getQuads()) {
        // Each 8-wide picture scales by the same ratio, to at most 8 * 40.5 / 72 = 4.5.
        EXPECT_LE(quad.destination.size.width, 8.0f * 40.5f / 72.0f);  // the pictures drawn smaller
        EXPECT_GE(quad.destination.getMinX(), -0.5f);
        EXPECT_LE(quad.destination.getMaxX(), 40.5f);
    }
    // With overflow back to NONE, the font returns to its own 16.
    label->setOverflow(Label::Overflow::NONE);
    EXPECT_FLOAT_EQ(label->getRenderingFontSize(), 16.0f);
}

TEST_F(LabelFeaturesTest, EachEffectTurnsOffAlone) {
    // Pairs each effect with the query that reports it, so one table drives both the disabling and
    // the checks.
    struct Case {
        Label::LabelEffect effect;
        bool (Label::*isOn)() const;
    };
    const Case cases[] = {
        {Label::LabelEffect::BOLD, &Label::isBold},
        {Label::LabelEffect::ITALICS, &Label::isItalics},
        {Label::LabelEffect::UNDERLINE, &Label::isUnderline},
        {Label::LabelEffect::STRIKETHROUGH, &Label::isStrikethrough},
        {Label::LabelEffect::SHADOW, &Label::isShadowEnabled},
    };
    for (const Case& c : cases) {
        Label* label = keep(Label::createWithTTF("Ante", sansFile(), 20));
        label->enableBold();
        label->enableItalics();
        label->enableUnderline();
        label->enableStrikethrough();
        label->enableShadow();
        // Disabling one effect must leave the other four on. The inner loop expects true for every
        // case but c.
        label->disableEffect(c.effect);
        for (const Case& other : cases) EXPECT_EQ((label->*other.isOn)(), other.effect != c.effect) << int(c.effect);
        // ALL clears all five at once.
        label->disableEffect(Label::LabelEffect::ALL);
        for (const Case& other : cases) EXPECT_FALSE((label->*other.isOn)());
    }
    // The lines under and through are drawn in the fill colour, one per line.
    Label* lines = keep(Label::createWithTTF("a\nb", sansFile(), 20));
    lines->setTextColor(Color4B(0, 255, 0, 255));
    const size_t glyphQuads = lines->getQuads().size();
    lines->enableUnderline();
    lines->enableStrikethrough();
    const auto& quads = lines->getQuads();
    // Two lines, each with an underline and a strikethrough, add four quads after the glyph quads.
    ASSERT_EQ(quads.size(), glyphQuads + 4);
    for (size_t i = glyphQuads; i < quads.size(); ++i) {
        // A glyph of -1 marks quads that draw no character. They take the text colour, green here.
        EXPECT_EQ(quads[i].glyph, -1);
        EXPECT_EQ(quads[i].color.g, 255);
    }
}

TEST_F(LabelFeaturesTest, OnlyCharactersThatDrawHaveLetters) {
    // Indices are A 0, space 1, B 2, line feed 3, C 4. Index 5 is past the end.
    Label* label = keep(Label::createWithTTF("A B\nC", sansFile(), 20));
    const size_t quads = label->getQuads().size();
    EXPECT_EQ(label->getLetter(1), nullptr);  // a space
    EXPECT_EQ(label->getLetter(3), nullptr);  // the line feed
    EXPECT_EQ(label->getLetter(5), nullptr);  // past the text
    EXPECT_EQ(label->getLetter(-1), nullptr);
    // Asking for a drawable character's letter makes it a sprite child of the label. The label
    // then stops drawing that character itself, so the quad count drops by one.
    Sprite* c = label->getLetter(4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getParent(), label);
    EXPECT_EQ(label->getQuads().size(), quads - 1) << "the label no longer draws the C";
    // The letter stands where the C's ink was: the label's second line, at its left.
    EXPECT_LT(c->getPositionY(), label->getContentSize().height / 2);
    EXPECT_LT(c->getPositionX(), label->getContentSize().width / 2);
    // With shorter text, index 4 has no letter, and only the A's quad remains.
    label->setString("A");
    EXPECT_EQ(label->getLetter(4), nullptr);
    EXPECT_EQ(label->getQuads().size(), 1u);
}

TEST_F(LabelFeaturesTest, CharMapListsNameTheirImageCellsAndFirstCharacter) {
    // A 40 x 10 image with a single red 10 x 10 block in its first cell.
    testing_support::writeBlocksPng(dir, "map.png", 40, 10, {{0, 0, 10, 10, 255, 0, 0}});
    const auto list = [&](const std::string& name, const std::string& entries) {
        return dir.write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
                                   "</dict></plist>\n");
    };
    const std::string cells = "<key>textureFilename</key><string>map.png</string><key>itemWidth</key>"
                              "<integer>10</integer><key>itemHeight</key><integer>10</integer>";
    struct Case {
        const char* name;
        std::string entries;
        bool readable;
        int startChar;
    };
    // firstChar may be an integer code (48) or a one-character string, read as its code ("A" is
    // 65). Version 2 and a missing firstChar both make the list unreadable.
    const Case cases[] = {
        {"a code", "<key>version</key><integer>1</integer>" + cells + "<key>firstChar</key><integer>48</integer>",
         true, 48},
        {"a character", "<key>version</key><integer>1</integer>" + cells + "<key>firstChar</key><string>A</string>",
         true, 65},
        {"another version", "<key>version</key><integer>2</integer>" + cells + "<key>firstChar</key><integer>48</integer>",
         false, 0},
        {"no first character", "<key>version</key><integer>1</integer>" + cells, false, 0},
    };
    for (const Case& c : cases) {
        const std::string file = list(std::string(c.name) + ".plist", c.entries);
        text::CharMapFile read;
        // readCharMapFile and createWithCharMap must agree on which lists they accept.
        EXPECT_EQ(text::readCharMapFile(file, &read), c.readable) << c.name;
        Label* label = Label::createWithCharMap(file);
        EXPECT_EQ(label != nullptr, c.readable) << c.name;
        if (!c.readable) continue;
        EXPECT_EQ(read.startChar, c.startChar) << c.name;
        // textureFilename is taken relative to the list's folder, giving dir's map.png.
        EXPECT_EQ(read.imageFile, dir.file("map.png")) << c.name;
        EXPECT_EQ(read.itemWidth, 10);
    }
    // A missing file gives false even with no output struct.
    EXPECT_FALSE(text::readCharMapFile(dir.file("missing.plist"), nullptr));
}

}  // namespace label_features_test

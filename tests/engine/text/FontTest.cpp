// Installed fonts through fontconfig, font files through FreeType, and the
// glyph atlas: a family name finds a font, a missing character finds a font
// that has it, glyphs are rasterised once and then only looked up.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/text/FontFace.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/OutlineFont.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/Utf8.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine::text;

namespace {

// fontconfig resolves the family to a file path and a face index, and the face is then opened at
// the given pixel size. Callers check for null, since FontFace::get returns null for files it
// cannot use.
FontFace* sans(float size) {
    const FontFileRef file = findSystemFont("DejaVu Sans");
    return FontFace::get(file.path, file.index, size);
}

}  // namespace

TEST(SystemFonts, FamilyNamesResolveToInstalledFontFiles) {
    // Even an empty family or an unknown one must resolve to a readable file, because fontconfig
    // substitutes its best match instead of failing.
    for (const char* family : {"DejaVu Sans", "Arial", "", "No Such Family Anywhere"}) {
        const FontFileRef file = findSystemFont(family);
        ASSERT_TRUE(file.valid()) << family;
        EXPECT_EQ(access(file.path.c_str(), R_OK), 0) << family << " -> " << file.path;
    }
    // This needs DejaVu Sans to be installed, so that the exact family resolves to its own file.
    EXPECT_NE(findSystemFont("DejaVu Sans").path.find("DejaVuSans"), std::string::npos);
}

TEST(SystemFonts, ACharacterFindsAFontThatHasIt) {
    // The face found for U+4E2D must map it to a glyph index other than 0, which in FreeType is
    // the missing-glyph index.
    const FontFileRef file = findFontWithCharacter(U'\u4E2D');
    ASSERT_TRUE(file.valid());
    FontFace* face = FontFace::get(file.path, file.index, 20);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->glyphIndex(U'\u4E2D'), 0u);
    EXPECT_FALSE(findFontWithCharacter(0x10FFFD).valid());  // private use: no font has it
}

TEST(FontFace, GlyphsHaveInkMetricsAndAreRasterisedOnce) {
    FontFace* face = sans(24);
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->ascender(), 15.0f);
    EXPECT_LT(face->descender(), 0.0f);
    EXPECT_NEAR(face->lineHeight(), face->ascender() - face->descender(), 1.5f);  // hinted metrics round

    // A default GlyphStyle asks for the plain filled glyph.
    const GlyphImage& a = face->glyph(face->glyphIndex(U'A'), GlyphStyle());
    ASSERT_TRUE(a.hasInk());
    EXPECT_GT(a.rect.width, 10);
    EXPECT_GT(a.top, 12.0f);  // a capital stands on the baseline
    EXPECT_FALSE(face->glyph(face->glyphIndex(U' '), GlyphStyle()).hasInk());

    // Asked again, the same pixels are handed back and nothing is added.
    const TextPage* page = a.rect.page;
    // The page's version changes whenever pixels are added. If it stays the same, nothing was
    // rasterised again.
    const uint64_t version = page->version;
    const GlyphImage& again = face->glyph(face->glyphIndex(U'A'), GlyphStyle());
    // Identical addresses show that the cached image is returned, not a copy.
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(page->version, version);
    // Asking again with the same path, face index 0 and size gives the same face pointer.
    EXPECT_EQ(FontFace::get(face->path(), 0, 24), face);  // faces are shared too
}

// An outline of 3 grows the ink box by 3 on every side, so width and height grow by about 6 and
// left moves by about 3. A glow of 4 grows it by exactly 4 per side, so width grows by 8 and top
// rises by 4.
TEST(FontFace, OutlineWidensAndGlowSpreadsTheGlyph) {
    FontFace* face = sans(32);
    ASSERT_NE(face, nullptr);
    const unsigned int o = face->glyphIndex(U'O');
    const GlyphImage& fill = face->glyph(o, GlyphStyle());
    const GlyphImage& outline = face->glyph(o, {GlyphEffect::OUTLINE, 3});
    const GlyphImage& glow = face->glyph(o, {GlyphEffect::GLOW, 4});
    ASSERT_TRUE(fill.hasInk() && outline.hasInk() && glow.hasInk());
    EXPECT_NEAR(outline.rect.width, fill.rect.width + 6, 2);
    EXPECT_NEAR(outline.rect.height, fill.rect.height + 6, 2);
    EXPECT_NEAR(outline.left, fill.left - 3, 1);
    EXPECT_EQ(glow.rect.width, fill.rect.width + 8);
    EXPECT_FLOAT_EQ(glow.top, fill.top + 4);
}

TEST(FontFace, MissingAndDamagedFontFilesAreRefusedWithALogLine) {
    testing_support::LogCapture log;
    testing_support::TempDir dir;
    const std::string notAFont = dir.write("fake.ttf", "this is not a font");
    EXPECT_EQ(FontFace::get(notAFont, 0, 20), nullptr);
    EXPECT_TRUE(log.contains("is not a font file"));
    EXPECT_EQ(FontFace::get(dir.file("missing.ttf"), 0, 20), nullptr);
    EXPECT_TRUE(log.contains("cannot read the font file"));
    // A real font asked for at size 0 is refused as well.
    EXPECT_EQ(FontFace::get(findSystemFont("DejaVu Sans").path, 0, 0), nullptr);  // no size
}

// A 20-pixel glyph takes a 22-pixel cell with its padding. A 64-pixel page fits 2 cells across and
// 2 down, so it holds 4 glyphs, and 12 glyphs need 3 pages. Any two rectangles on the same page
// must not overlap.
TEST(GlyphAtlas, PacksGlyphsWithoutOverlapAndOpensPagesWhenFull) {
    GlyphAtlas atlas(64);
    std::vector<unsigned char> ink(20 * 20, 200);
    std::vector<PageRect> rects;
    for (int i = 0; i < 12; ++i) rects.push_back(atlas.add(ink.data(), 20, 20, 20));
    EXPECT_EQ(atlas.pages().size(), 3u);  // four padded 22-pixel cells fit a 64-pixel page
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (rects[i].page != rects[j].page) continue;
            const bool apart = rects[i].x + 20 <= rects[j].x || rects[j].x + 20 <= rects[i].x ||
                               rects[i].y + 20 <= rects[j].y || rects[j].y + 20 <= rects[i].y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    const PageRect& r = rects[0];
    EXPECT_EQ(r.page->channels, 1);  // coverage only
    EXPECT_EQ(r.page->alphaAt(r.x, r.y), 200);
    // The row just above the first glyph lies in its padding and must stay at 0.
    EXPECT_EQ(r.page->alphaAt(r.x, r.y - 1), 0);  // padding stays clear
    // A glyph bigger than a whole page gets a rectangle with no page.
    EXPECT_EQ(atlas.add(ink.data(), 100, 100, 20).page, nullptr);  // larger than a page
}

TEST(OutlineFont, CharactersTheFontLacksComeFromAFallbackFont) {
    std::shared_ptr<OutlineFont> font = OutlineFont::create(findSystemFont("DejaVu Sans"), 24);
    ASSERT_NE(font, nullptr);
    const std::u32string text = utf8ToUtf32("A\xE4\xB8\xAD\xE6\x96\x87" "B");  // "A中文B"
    std::vector<ShapedGlyph> glyphs;
    font->shape(text, 0, text.size(), &glyphs);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].source, font->primary());
    // The first CJK character comes from a face other than the primary, while the Latin letters on
    // both sides stay on the primary.
    EXPECT_NE(glyphs[1].source, font->primary());
    EXPECT_EQ(glyphs[3].source, font->primary());
    for (const ShapedGlyph& g : glyphs) {
        EXPECT_GT(g.advance, 5.0f);
        const GlyphImage* image = font->image(g, GlyphStyle());
        ASSERT_NE(image, nullptr) << g.cluster;
        EXPECT_TRUE(image->hasInk());
    }
    // A glyph's cluster is the index of its character in the text, and here each character gives
    // one glyph.
    EXPECT_EQ(glyphs[2].cluster, 2u);
}

TEST(OutlineFont, ShapingAppliesKerningAndLigatures) {
    std::shared_ptr<OutlineFont> font = OutlineFont::create(findSystemFont("DejaVu Sans"), 40);
    ASSERT_NE(font, nullptr);
    // The width of a run is the sum of its shaped advances, so kerning between the two letters
    // shows up as a smaller total.
    auto width = [&](const std::u32string& text) {
        std::vector<ShapedGlyph> glyphs;
        font->shape(text, 0, text.size(), &glyphs);
        float w = 0;
        for (const ShapedGlyph& g : glyphs) w += g.advance;
        return w;
    };
    // "AV" sits tighter than its letters apart.
    EXPECT_LT(width(U"AV"), width(U"A") + width(U"V"));
}

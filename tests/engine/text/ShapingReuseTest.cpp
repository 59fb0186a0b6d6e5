// Outline fonts shape a run from remembered pieces (a word and its spaces)
// where HarfBuzz says the pieces do not affect each other: the glyphs must be
// exactly those of the whole run shaped at once, with the whole text as
// context, whatever was shaped before (the pieces are shared by every label
// of the font), through a series of changes like a label's.
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/OutlineFont.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/Utf8.h"
#include "tests/support/TempDir.h"

namespace shaping_reuse_test {

using namespace engine::text;

// text[begin, end) shaped whole by `face`, the text around it as context.
void shapeWhole(const std::u32string& text, size_t begin, size_t end, FontFace* face, std::vector<ShapedGlyph>* out) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned int>(begin), static_cast<int>(end - begin));
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(face->shaper(), buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.cluster = infos[i].cluster;
        g.advance = static_cast<float>(positions[i].x_advance) / 64.0f;
        g.offsetX = static_cast<float>(positions[i].x_offset) / 64.0f;
        g.offsetY = static_cast<float>(positions[i].y_offset) / 64.0f;
        g.source = face;
        g.index = infos[i].codepoint;
        out->push_back(g);
    }
    hb_buffer_destroy(buffer);
}

// The reference for what the font gave: each run of one face (as the font
// split the text) shaped whole.
std::vector<ShapedGlyph> reference(const std::u32string& text, const std::vector<ShapedGlyph>& given) {
    std::vector<ShapedGlyph> out;
    for (size_t g = 0; g < given.size();) {
        size_t next = g;
        while (next < given.size() && given[next].source == given[g].source) ++next;
        const size_t end = next < given.size() ? given[next].cluster : text.size();
        shapeWhole(text, given[g].cluster, end, static_cast<FontFace*>(given[g].source), &out);
        g = next;
    }
    return out;
}

std::string describe(const std::vector<ShapedGlyph>& glyphs) {
    std::string out;
    for (const ShapedGlyph& g : glyphs)
        out += std::to_string(g.index) + "@" + std::to_string(g.cluster) + "+" + std::to_string(g.advance) + "(" +
               std::to_string(g.offsetX) + "," + std::to_string(g.offsetY) + ") ";
    return out;
}

void expectSameAsWhole(OutlineFont& font, const std::string& utf8, const std::string& what) {
    const std::u32string text = utf8ToUtf32(utf8);
    std::vector<ShapedGlyph> glyphs;
    font.shape(text, 0, text.size(), &glyphs);
    const std::vector<ShapedGlyph> expected = reference(text, glyphs);
    bool same = glyphs.size() == expected.size();
    for (size_t i = 0; same && i < glyphs.size(); ++i) {
        const ShapedGlyph& a = glyphs[i];
        const ShapedGlyph& b = expected[i];
        same = a.index == b.index && a.cluster == b.cluster && a.advance == b.advance && a.offsetX == b.offsetX &&
               a.offsetY == b.offsetY && a.source == b.source;
    }
    EXPECT_TRUE(same) << what << ": \"" << utf8 << "\"\n  shaped: " << describe(glyphs)
                      << "\n  whole:  " << describe(expected);
}

// A table log like a game's, its numbers changed with `variant`.
std::string tableLog(int variant, size_t length) {
    std::string text;
    for (int hand = 0; text.size() < length; ++hand)
        text += "Hand " + std::to_string(hand * 7 + variant) + ": seat 4 raises to 1,250, seat 7 calls. ";
    text.resize(length);
    return text;
}

// A small TrueType font of empty glyphs for ' ', 'A', 'B' and 'V' (advance
// 500 of 1000 units) whose old-style kerning table kerns the space: what the
// fonts here never do, and what makes a piece depend on its neighbour.
class SpaceKerningFont {
public:
    SpaceKerningFont() { _path = _dir.write("space-kerning.ttf", bytes()); }
    const std::string& path() const { return _path; }

private:
    struct Writer {
        std::string out;
        void u16(int v) {
            out += static_cast<char>((v >> 8) & 0xFF);
            out += static_cast<char>(v & 0xFF);
        }
        void u32(uint32_t v) {
            u16(static_cast<int>(v >> 16));
            u16(static_cast<int>(v & 0xFFFF));
        }
        void zeros(size_t n) { out.append(n, '\0'); }
    };

    static std::string bytes() {
        const char32_t mapped[] = {U' ', U'A', U'B', U'V'};  // glyphs 1 to 4
        const int glyphs = 5;
        struct Table {
            const char* tag;
            std::string data;
        };
        std::vector<Table> tables;
        Writer head;
        head.u32(0x00010000), head.u32(0x00010000), head.u32(0), head.u32(0x5F0F3CF5), head.u16(0x000B);
        head.u16(1000), head.zeros(16), head.zeros(8), head.u16(0), head.u16(8), head.u16(2), head.u16(0), head.u16(0);
        Writer hhea;
        hhea.u32(0x00010000), hhea.u16(800), hhea.u16(0x10000 - 200), hhea.u16(0), hhea.u16(500);
        hhea.zeros(6), hhea.u16(1), hhea.u16(0), hhea.u16(0), hhea.zeros(8), hhea.u16(0), hhea.u16(glyphs);
        Writer maxp;
        maxp.u32(0x00010000), maxp.u16(glyphs), maxp.zeros(8), maxp.u16(2), maxp.zeros(16);
        Writer hmtx;
        for (int g = 0; g < glyphs; ++g) hmtx.u16(500), hmtx.u16(0);
        Writer cmap;  // format 4, one segment a character and the closing one
        const int segments = 5;
        cmap.u16(0), cmap.u16(1), cmap.u16(3), cmap.u16(1), cmap.u32(12);
        cmap.u16(4), cmap.u16(16 + 8 * segments), cmap.u16(0), cmap.u16(2 * segments);
        cmap.u16(8), cmap.u16(2), cmap.u16(2 * segments - 8);
        for (char32_t c : mapped) cmap.u16(static_cast<int>(c));
        cmap.u16(0xFFFF), cmap.u16(0);
        for (char32_t c : mapped) cmap.u16(static_cast<int>(c));
        cmap.u16(0xFFFF);
        for (int i = 0; i < 4; ++i) cmap.u16((1 + i - static_cast<int>(mapped[i])) & 0xFFFF);
        cmap.u16(1);
        cmap.zeros(2 * segments);
        Writer loca;
        loca.zeros(2 * (glyphs + 1));
        Writer glyf;
        glyf.zeros(4);
        Writer kern;  // space before A, and V before space, kerned
        const int pairs = 2;
        kern.u16(0), kern.u16(1), kern.u16(0), kern.u16(14 + 6 * pairs), kern.u16(0x0001);
        kern.u16(pairs), kern.u16(12), kern.u16(1), kern.u16(0);
        kern.u16(1), kern.u16(2), kern.u16(0x10000 - 150);
        kern.u16(4), kern.u16(1), kern.u16(0x10000 - 120);
        tables = {{"cmap", cmap.out}, {"glyf", glyf.out}, {"head", head.out}, {"hhea", hhea.out},
                  {"hmtx", hmtx.out}, {"kern", kern.out}, {"loca", loca.out}, {"maxp", maxp.out}};
        Writer font;
        font.u32(0x00010000), font.u16(static_cast<int>(tables.size())), font.u16(128), font.u16(3);
        font.u16(static_cast<int>(tables.size()) * 16 - 128);
        uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
        std::string body;
        for (Table& t : tables) {
            font.out += t.tag;
            font.u32(0), font.u32(offset), font.u32(static_cast<uint32_t>(t.data.size()));
            t.data.resize((t.data.size() + 3) & ~size_t(3), '\0');
            body += t.data;
            offset += static_cast<uint32_t>(t.data.size());
        }
        return font.out + body;
    }

    testing_support::TempDir _dir;
    std::string _path;
};

const char* const kTexts[] = {
    // Kerning pairs inside words and across spaces, capitals against punctuation.
    "AVAST! To Wayne, Tyler & Yvonne: \"LT\" P. F. V. W. Y. AWAY Te Yo Va T. L' A' \"A\"",
    "office affluent flight waffle fjord ffi ffl",
    "1,250.00 $ 7/8 1/2 \xE2\x82\xAC 100 \xC2\xA3 50% (x) [y] {z} a-b a\xE2\x80\x94" "b \xE2\x80\x9Cquoted\xE2\x80\x9D",
    "  leading, doubled  spaces and trailing  ",
    "a\tb \t c",
    "A V T o W a",
    "x",
    // Greek and Cyrillic.
    "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5, "
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
    // Text shaped whole: joining Arabic, combining marks, a soft hyphen.
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 A V",
    "e\xCC\x81 n\xCC\x83 A\xCC\x8A V",
    "co\xC2\xADop era\xC2\xADtion",
    // Characters from a fallback font between the primary's.
    "Table \xE4\xB8\xAD\xE6\x96\x87 seat \xE6\xB5\x8B\xE8\xAF\x95 A V",
};

TEST(ShapingReuse, PiecesGiveTheGlyphsOfTheWholeRun) {
    struct Case {
        const char* family;
        float size;
    };
    for (const Case& c : {Case{"DejaVu Sans", 16}, Case{"DejaVu Sans", 40}, Case{"DejaVu Serif", 24},
                          Case{"DejaVu Sans Mono", 16}}) {
        std::shared_ptr<OutlineFont> font = OutlineFont::create(findSystemFont(c.family), c.size);
        ASSERT_NE(font, nullptr) << c.family;
        const std::string what = std::string(c.family) + " " + std::to_string(c.size);
        // Twice: first shaped fresh, then from the remembered pieces.
        for (int pass = 0; pass < 2; ++pass)
            for (const char* text : kTexts) expectSameAsWhole(*font, text, what + " pass " + std::to_string(pass));
    }
}

// Where the space is kerned with the next word's first letter, or the last
// letter with the space, the pieces on both sides are shaped together.
TEST(ShapingReuse, AFontThatKernsItsSpacesJoinsThePiecesAroundThem) {
    SpaceKerningFont file;
    std::shared_ptr<OutlineFont> font = OutlineFont::create(FontFileRef{file.path(), 0}, 20);
    ASSERT_NE(font, nullptr);
    // The kerning is there to be kept.
    std::vector<ShapedGlyph> glyphs;
    font->shape(U" A", 0, 2, &glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_LT(glyphs[0].advance, 10.0f);
    for (int pass = 0; pass < 2; ++pass)
        for (const char* text : {"AB A BA", "B B A", "V B", "BV AV A", "A  A   BB B VV", "BBB", "V A"})
            expectSameAsWhole(*font, text, "space kerning pass " + std::to_string(pass));
}

TEST(ShapingReuse, ChineseAndJapaneseTextFromItsOwnFont) {
    std::shared_ptr<OutlineFont> font = OutlineFont::create(findSystemFont("WenQuanYi Micro Hei"), 20);
    ASSERT_NE(font, nullptr);
    const char* const texts[] = {
        "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC\xEF\xBC\x8C\xE6\xB5\x8B\xE8\xAF\x95\xE3\x80\x82",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x81\xAE \xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 AV 12",
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const char* text : texts) expectSameAsWhole(*font, text, "WenQuanYi pass " + std::to_string(pass));
}

// A label's text changed again and again: every change is shaped as the
// whole text would be, the unchanged words coming from earlier shapes.
TEST(ShapingReuse, ASeriesOfChangesShapesAsTheFinalTextAlone) {
    std::shared_ptr<OutlineFont> font = OutlineFont::create(findSystemFont("DejaVu Sans"), 16);
    ASSERT_NE(font, nullptr);
    for (int variant = 0; variant < 12; ++variant) {
        std::string text = tableLog(variant, 1000);
        // Edits at the start, in the middle and at the end, into words and
        // between them.
        if (variant % 3 == 1) text.insert(500, "AV");
        if (variant % 3 == 2) text.replace(0, 4, "To W");
        if (variant % 4 == 3) text += " Yo.";
        expectSameAsWhole(*font, text, "change " + std::to_string(variant));
    }
    // Paragraphs are shaped as separate ranges of one text.
    const std::u32string text = utf8ToUtf32("Hand 1: seat 4 raises.\nAV To Wa\n\nseat 7 calls.");
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        std::vector<ShapedGlyph> glyphs;
        font->shape(text, start, i, &glyphs);
        std::vector<ShapedGlyph> expected;
        if (i > start) shapeWhole(text, start, i, font->primary(), &expected);
        EXPECT_EQ(describe(glyphs), describe(expected)) << "paragraph at " << start;
        start = i + 1;
    }
}

}  // namespace shaping_reuse_test

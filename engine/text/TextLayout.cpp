/*
 * Lays text out in a box. Each paragraph, split at line feeds, is shaped into one reused glyph
 * buffer, given its letter spacing and cut into lines by LineBreaker. Once every paragraph is
 * done, the lines are measured and aligned, and each glyph gets a pen x and a baseline y. Lines
 * index the shaped buffer at first and are renumbered afterwards to index the placed glyphs. Break
 * opportunities come from canBreakBetween: after breaking spaces, next to CJK characters except
 * before closing or after opening punctuation, or anywhere on request.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace engine {
namespace text {

namespace {

// Marks that no break opportunity has been seen yet on the current line.
constexpr size_t kNone = static_cast<size_t>(-1);

// Closing punctuation of Chinese and Japanese text stays on the line of the
// character before it.
bool mustNotStartLine(char32_t c) {
    static const char32_t kClosing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0xFF09,
                                        0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x201D, 0x2019, 0x30FC, 0xFF5D};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

// Opening punctuation stays with the character after it.
bool mustNotEndLine(char32_t c) {
    static const char32_t kOpening[] = {0xFF08, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x201C, 0x2018, 0xFF5B};
    return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

struct LineBreaker {
    const std::u32string& text;
    const std::vector<ShapedGlyph>& glyphs;
    float maxWidth;
    bool breakAnywhere;
    std::vector<TextLine>* lines;
    bool* cutWords;

    // A glyph's cluster is the index in text of the character it came from, so the lookup works
    // even when several glyphs share one character.
    char32_t charOf(size_t glyph) const { return text[glyphs[glyph].cluster]; }

    void emit(size_t begin, size_t end) {
        TextLine line;
        line.firstGlyph = begin;
        line.glyphCount = end - begin;
        // Trailing breaking spaces stay in the line's glyphs but not in its width, so alignment
        // ignores them.
        size_t inkEnd = end;
        while (inkEnd > begin && isBreakingSpace(charOf(inkEnd - 1))) --inkEnd;
        for (size_t g = begin; g < inkEnd; ++g) line.width += glyphs[g].advance;
        lines->push_back(line);
    }

    size_t skipSpaces(size_t g, size_t end) const {
        while (g < end && isBreakingSpace(charOf(g))) ++g;
        return g;
    }

    // Lines of the glyphs [begin, end) of one paragraph.
    void breakParagraph(size_t begin, size_t end) {
        // An empty paragraph still emits one empty line, so two line feeds in a row leave a blank
        // line. Without a width, the whole paragraph becomes one line.
        if (begin == end || maxWidth <= 0.0f) {
            emit(begin, end);
            return;
        }
        size_t lineStart = begin;
        size_t lastBreak = kNone;
        float penX = 0.0f;
        size_t g = begin;
        while (g < end) {
            // Breaks fall only between clusters, so the glyphs of one character (a ligature,
            // marks) are never split. A break at g means the next line starts with glyph g.
            if (g > lineStart && glyphs[g].cluster != glyphs[g - 1].cluster &&
                canBreakBetween(charOf(g - 1), charOf(g), breakAnywhere)) {
                lastBreak = g;
            }
            // The 0.01 tolerance keeps a line that fits exactly from wrapping through rounding.
            // With maxWidth 35 and glyphs of width 10, "ab cd" records a break at c; c would reach
            // 40, so [a b space] is emitted with width 20 and c starts the next line.
            const bool overflows = penX + glyphs[g].advance > maxWidth + 0.01f;
            // g > lineStart makes every line take at least one glyph, so the loop always moves on.
            // An overflowing space does not wrap: it hangs at the line's end, where emit leaves it
            // out of the width.
            if (overflows && g > lineStart && !isBreakingSpace(charOf(g))) {
                // Wrap at the last break opportunity; a word longer than the
                // line is cut where it overflows.
                const size_t breakAt = lastBreak != kNone ? lastBreak : g;
                if (lastBreak == kNone) *cutWords = true;
                emit(lineStart, breakAt);
                lineStart = skipSpaces(breakAt, end);
                // Scanning restarts at the new line's start, so the glyphs after the break are
                // measured again from pen 0.
                g = lineStart;
                penX = 0.0f;
                lastBreak = kNone;
                continue;
            }
            penX += glyphs[g].advance;
            ++g;
        }
        if (lineStart < end) emit(lineStart, end);
    }
};

float alignmentShare(TextHAlignment alignment) {
    // The share of the free width placed before the line: 0 for left, 0.5 for center, 1 for right.
    return alignment == TextHAlignment::CENTER ? 0.5f : alignment == TextHAlignment::RIGHT ? 1.0f : 0.0f;
}

float alignmentShare(TextVAlignment alignment) {
    return alignment == TextVAlignment::CENTER ? 0.5f : alignment == TextVAlignment::BOTTOM ? 1.0f : 0.0f;
}

}  // namespace

// A space is never left to start a line, but a line may break right after one; the space check on
// `after` comes first, so it beats `anywhere`.
bool canBreakBetween(char32_t before, char32_t after, bool anywhere) {
    if (isBreakingSpace(after)) return false;
    if (isBreakingSpace(before) || anywhere) return true;
    return (isCJK(before) || isCJK(after)) && !mustNotStartLine(after) && !mustNotEndLine(before);
}

TextLayout layoutText(LabelFont& font, const std::u32string& text, const LayoutOptions& options) {
    TextLayout layout;
    layoutText(font, text, options, &layout);
    return layout;
}

void layoutText(LabelFont& font, const std::u32string& text, const LayoutOptions& options, TextLayout* into) {
    TextLayout& layout = *into;
    layout.glyphs.clear();
    layout.lines.clear();
    layout.width = layout.height = 0.0f;
    layout.cutWords = false;
    // The shaped glyphs before they are placed: kept between layouts, so
    // that text laid out again writes into warm memory.
    thread_local std::vector<ShapedGlyph> glyphs;
    glyphs.clear();
    glyphs.reserve(text.size());
    LineBreaker breaker{text, glyphs, options.maxLineWidth, options.breakAnywhere, &layout.lines, &layout.cutWords};
    if (!text.empty()) {
        size_t paragraphStart = 0;
        // i == text.size() acts as a final line feed, so the last paragraph is shaped too. "a\n"
        // gives the paragraphs [0,1) and [2,2), and so a second, empty line.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !isLineFeed(text[i])) continue;
            const size_t firstGlyph = glyphs.size();
            // The whole text is passed as shaping context, with only [paragraphStart, i) shaped.
            font.shape(text, paragraphStart, i, &glyphs);
            if (options.letterSpacing != 0.0f)
                for (size_t g = firstGlyph; g < glyphs.size(); ++g) glyphs[g].advance += options.letterSpacing;
            breaker.breakParagraph(firstGlyph, glyphs.size());
            paragraphStart = i + 1;
        }
    }

    const float lineHeight = options.lineHeight > 0.0f ? options.lineHeight : font.lineHeight();
    const float lineAdvance = lineHeight + options.lineSpacing;
    float textWidth = 0.0f;
    for (const TextLine& line : layout.lines) textWidth = std::max(textWidth, line.width);
    const float textHeight =
        layout.lines.empty() ? 0.0f : lineHeight + lineAdvance * static_cast<float>(layout.lines.size() - 1);
    layout.textWidth = textWidth;
    layout.textHeight = textHeight;
    layout.width = options.boxWidth > 0.0f ? options.boxWidth : textWidth;
    layout.height = options.boxHeight > 0.0f ? options.boxHeight : textHeight;

    // A line height other than the font's own spreads the difference evenly
    // above and below the font's line.
    const float firstBaseline = (layout.height - textHeight) * alignmentShare(options.vAlignment) +
                                (lineHeight - font.lineHeight()) / 2.0f + font.ascender();
    layout.firstBaseline = firstBaseline;
    layout.lineAdvance = lineAdvance;
    layout.glyphs.reserve(glyphs.size());
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const TextLine& line = layout.lines[l];
        float penX = (layout.width - line.width) * alignmentShare(options.hAlignment);
        const float baselineY = firstBaseline + lineAdvance * static_cast<float>(l);
        for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            layout.glyphs.push_back({glyphs[g], penX, baselineY});
            penX += glyphs[g].advance;
        }
    }
    // Lines now index the placed glyphs, which are in line order.
    size_t next = 0;
    for (TextLine& line : layout.lines) {
        // Two lines of 3 and 2 glyphs get firstGlyph 0 and 3. Glyphs that fall between lines
        // (spaces skipped at a wrap) are not placed, so the old indices no longer match.
        line.firstGlyph = next;
        next += line.glyphCount;
    }
}

}  // namespace text
}  // namespace engine

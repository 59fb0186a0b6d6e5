#include "engine/text/OutlineFont.h"

#include <hb.h>

#include <map>

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace text {

namespace {

// Marks the last piece of a run: nothing follows it.
constexpr char32_t kRunEnd = 0xFFFFFFFF;
// Characters below this have their face remembered in a table.
constexpr char32_t kFaceTableSize = 0x800;
// The remembered pieces are forgotten when they hold this many characters.
constexpr size_t kMostPieceCharacters = 1 << 16;
// Pieces are given up for a face when fewer than a quarter of the joins of
// its first runs were safe.
constexpr unsigned int kJoinsToJudge = 64;

// Characters that HarfBuzz shapes without looking at the text around its
// buffer (no joining, no syllables, no marks, no invisible controls): runs of
// these alone are shaped in pieces.
bool shapesWithoutContext(char32_t c) {
    if (c < 0x20) return false;
    if (c < 0x7F) return true;
    if (c >= 0xA0 && c <= 0x24F) return c != 0xAD;               // Latin-1, Latin extended (no soft hyphen)
    if (c >= 0x370 && c <= 0x3FF) return true;                    // Greek
    if (c >= 0x400 && c <= 0x4FF) return c < 0x483 || c > 0x489;  // Cyrillic without its combining marks
    if (c >= 0x2010 && c <= 0x2027) return true;                  // dashes, quotes, bullets
    if (c >= 0x2030 && c <= 0x205E) return true;                  // per mille, primes, ...
    if (c >= 0x20A0 && c <= 0x20BF) return true;                  // currencies
    if (c >= 0x3000 && c <= 0x303F) return c < 0x302A || c > 0x302F;  // CJK punctuation without tone marks
    if (c >= 0x3040 && c <= 0x30FF) return c != 0x3099 && c != 0x309A;  // kana without the voicing marks
    if (c >= 0x4E00 && c <= 0x9FFF) return true;                  // ideographs
    if (c >= 0xFF01 && c <= 0xFF60) return true;                  // full-width forms
    return false;
}

// The script HarfBuzz guesses for a buffer holding text[begin, end): the
// first one that is not common or inherited.
hb_script_t guessedScript(const std::u32string& text, size_t begin, size_t end) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (size_t i = begin; i < end; ++i) {
        const hb_script_t script = hb_unicode_script(unicode, text[i]);
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) return script;
    }
    return HB_SCRIPT_INVALID;
}

uint64_t pieceKey(const FontFace* face, uint32_t script, const char32_t* chars, size_t count, char32_t next) {
    // FNV-1a over the face, the script, the characters and the next one.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(reinterpret_cast<uintptr_t>(face));
    mix(script);
    for (size_t i = 0; i < count; ++i) mix(chars[i]);
    mix(next);
    return h;
}

}  // namespace

std::shared_ptr<OutlineFont> OutlineFont::create(const FontFileRef& file, float pixelSize) {
    FontFace* face = file.valid() ? FontFace::get(file.path, file.index, pixelSize) : nullptr;
    if (!face) return nullptr;
    static std::map<FontFace*, std::shared_ptr<OutlineFont>> fonts;
    std::shared_ptr<OutlineFont>& font = fonts[face];
    if (!font) font.reset(new OutlineFont(face, pixelSize));
    return font;
}

OutlineFont::OutlineFont(FontFace* primary, float pixelSize)
    : _primary(primary), _pixelSize(pixelSize), _buffer(hb_buffer_create()) {}

OutlineFont::~OutlineFont() { hb_buffer_destroy(_buffer); }

FontFace* OutlineFont::faceFor(char32_t c) {
    if (c < kFaceTableSize) {
        if (_faceOfCharacter.empty()) _faceOfCharacter.assign(kFaceTableSize, nullptr);
        if (FontFace* known = _faceOfCharacter[c]) return known;
    }
    // Controls and spaces take the primary's metrics whether it maps them or not.
    FontFace* face = nullptr;
    if (c < 0x20 || isBreakingSpace(c) || _primary->glyphIndex(c) != 0) face = _primary;
    for (size_t i = 0; !face && i < _fallbacks.size(); ++i)
        if (_fallbacks[i]->glyphIndex(c) != 0) face = _fallbacks[i];
    if (!face) {
        FontFileRef file = findFontWithCharacter(c);
        face = file.valid() ? FontFace::get(file.path, file.index, _pixelSize) : nullptr;
        // No font has it: its box of the primary, until a fallback found for
        // another character turns out to have it.
        if (!face || face->glyphIndex(c) == 0) return _primary;
        _fallbacks.push_back(face);
    }
    // A face once found stays the first that has the character.
    if (c < kFaceTableSize) _faceOfCharacter[c] = face;
    return face;
}

void OutlineFont::shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) {
    size_t runStart = begin;
    FontFace* runFace = nullptr;
    for (size_t i = begin; i < end; ++i) {
        FontFace* face = faceFor(text[i]);
        if (face != runFace && runFace) {
            shapeRun(text, runStart, i, runFace, out);
            runStart = i;
        }
        runFace = face;
    }
    if (runFace) shapeRun(text, runStart, end, runFace, out);
}

void OutlineFont::shapeRun(const std::u32string& text, size_t begin, size_t end, FontFace* face,
                           std::vector<ShapedGlyph>* out) {
    if (!shapeFromPieces(text, begin, end, face, out)) shapeWhole(text, begin, end, face, out);
}

bool OutlineFont::shapeFromPieces(const std::u32string& text, size_t begin, size_t end, FontFace* face,
                                  std::vector<ShapedGlyph>* out) {
    Joins& joins = _joins[face];
    if (joins.seen >= kJoinsToJudge && joins.safe * 4 < joins.seen) return false;
    for (size_t i = begin; i < end; ++i)
        if (!shapesWithoutContext(text[i])) return false;
    if (_pieceCharacters > kMostPieceCharacters) {
        _pieces.clear();
        _pieceCharacters = 0;
    }
    const uint32_t script = guessedScript(text, begin, end);
    // A word and the spaces after it.
    _runPieces.clear();
    _uncachedPieces.clear();
    for (size_t x = begin; x < end;) {
        size_t y = x;
        while (y < end && !isBreakingSpace(text[y])) ++y;
        while (y < end && isBreakingSpace(text[y])) ++y;
        _runPieces.push_back({x, y, &piece(face, script, text, x, y, y < end ? text[y] : kRunEnd)});
        x = y;
    }
    // The run is cut where both sides of a join are safe; pieces between two
    // cuts are shaped together.
    const size_t glyphsBefore = out->size();
    size_t first = 0;
    for (size_t k = 0; k < _runPieces.size(); ++k) {
        const bool last = k + 1 == _runPieces.size();
        if (!last) {
            ++joins.seen;
            if (!_runPieces[k].piece->endSafe || !_runPieces[k + 1].piece->startSafe) continue;
            ++joins.safe;
        }
        const Piece* shaped = _runPieces[k].piece;
        if (first != k) {
            const size_t to = _runPieces[k].end;
            shaped = &piece(face, script, text, _runPieces[first].begin, to, last ? kRunEnd : text[to]);
            if (!last && !shaped->endSafe) {
                out->resize(glyphsBefore);
                return false;
            }
        }
        const auto offset = static_cast<uint32_t>(_runPieces[first].begin);
        const size_t at = out->size();
        out->insert(out->end(), shaped->glyphs.begin(), shaped->glyphs.end());
        for (size_t g = at; g < out->size(); ++g) (*out)[g].cluster += offset;
        first = k + 1;
    }
    return true;
}

const OutlineFont::Piece& OutlineFont::piece(FontFace* face, uint32_t script, const std::u32string& text,
                                             size_t begin, size_t end, char32_t next) {
    const size_t count = end - begin;
    const uint64_t key = pieceKey(face, script, text.data() + begin, count, next);
    auto found = _pieces.find(key);
    if (found != _pieces.end()) {
        const Piece& known = found->second;
        if (known.face == face && known.script == script && known.next == next &&
            known.chars.compare(0, std::u32string::npos, text, begin, count) == 0)
            return known;
    }
    // Another piece holds the key: this one is shaped for this run only.
    Piece& made = found == _pieces.end() ? _pieces[key] : _uncachedPieces.emplace_back();
    made.face = face;
    made.script = script;
    made.chars.assign(text, begin, count);
    made.next = next;
    shapePiece(&made);
    if (found == _pieces.end()) _pieceCharacters += count + 1;
    return made;
}

void OutlineFont::shapePiece(Piece* piece) {
    hb_buffer_clear_contents(_buffer);
    const auto count = static_cast<unsigned int>(piece->chars.size());
    hb_buffer_add_utf32(_buffer, reinterpret_cast<const uint32_t*>(piece->chars.data()), static_cast<int>(count), 0,
                        static_cast<int>(count));
    if (piece->next != kRunEnd) hb_buffer_add(_buffer, piece->next, count);
    // What guessing gives for the whole run.
    hb_buffer_set_script(_buffer, static_cast<hb_script_t>(piece->script));
    hb_buffer_set_direction(_buffer, HB_DIRECTION_LTR);
    hb_buffer_set_language(_buffer, hb_language_get_default());
    hb_buffer_set_flags(_buffer, HB_BUFFER_FLAG_PRODUCE_UNSAFE_TO_CONCAT);
    hb_shape(piece->face->shaper(), _buffer, nullptr, 0);
    hb_buffer_set_flags(_buffer, HB_BUFFER_FLAG_DEFAULT);
    unsigned int glyphs = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(_buffer, &glyphs);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(_buffer, &glyphs);
    piece->glyphs.clear();
    unsigned int i = 0;
    for (; i < glyphs && infos[i].cluster < count; ++i) {
        ShapedGlyph glyph;
        glyph.cluster = infos[i].cluster;
        glyph.advance = static_cast<float>(positions[i].x_advance) / 64.0f;
        glyph.offsetX = static_cast<float>(positions[i].x_offset) / 64.0f;
        glyph.offsetY = static_cast<float>(positions[i].y_offset) / 64.0f;
        glyph.source = piece->face;
        glyph.index = infos[i].codepoint;
        piece->glyphs.push_back(glyph);
    }
    auto safeAt = [&](unsigned int g) {
        return (hb_glyph_info_get_glyph_flags(&infos[g]) & HB_GLYPH_FLAG_UNSAFE_TO_CONCAT) == 0;
    };
    piece->startSafe = glyphs > 0 && safeAt(0);
    // The next character's glyph starts a cluster of its own, and shaping
    // may be cut before it.
    piece->endSafe = piece->next == kRunEnd || (i < glyphs && infos[i].cluster == count && safeAt(i));
}

void OutlineFont::shapeWhole(const std::u32string& text, size_t begin, size_t end, FontFace* face,
                             std::vector<ShapedGlyph>* out) {
    hb_buffer_clear_contents(_buffer);
    // The whole text goes in as context so that joining and kerning see the
    // neighbours across a run's edges; clusters are indices into it.
    hb_buffer_add_utf32(_buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned int>(begin), static_cast<int>(end - begin));
    hb_buffer_guess_segment_properties(_buffer);
    // Lines are laid out left to right; right-to-left scripts are not broken
    // into lines by direction.
    hb_buffer_set_direction(_buffer, HB_DIRECTION_LTR);
    hb_shape(face->shaper(), _buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(_buffer, &count);
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        glyph.cluster = infos[i].cluster;
        glyph.advance = static_cast<float>(positions[i].x_advance) / 64.0f;
        glyph.offsetX = static_cast<float>(positions[i].x_offset) / 64.0f;
        glyph.offsetY = static_cast<float>(positions[i].y_offset) / 64.0f;
        glyph.source = face;
        glyph.index = infos[i].codepoint;
        out->push_back(glyph);
    }
}

const GlyphImage* OutlineFont::image(const ShapedGlyph& glyph, const GlyphStyle& style) {
    const GlyphImage& image = static_cast<FontFace*>(glyph.source)->glyph(glyph.index, style);
    return image.hasInk() ? &image : nullptr;
}

}  // namespace text
}  // namespace engine

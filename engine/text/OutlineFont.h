#pragma once
// A label font from an outline font file (TrueType, OpenType), shaped with
// HarfBuzz. Characters the font lacks are drawn from an installed font that
// has them (found through fontconfig), so Chinese text in a Latin font still
// shows. Engine thread only.
//
// Text that changes a little at a time (a log, a counter, a clock) is not
// shaped whole again: a run is shaped as pieces (a word with the spaces
// after it), each remembered with its glyphs, and joined where HarfBuzz says
// that neither side's shaping depends on the other; elsewhere the pieces on
// both sides are shaped together. The glyphs are the same as the whole run
// shaped at once.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/LabelFont.h"
#include "engine/text/SystemFonts.h"

typedef struct hb_buffer_t hb_buffer_t;

namespace engine {
namespace text {

class OutlineFont : public LabelFont {
public:
    /// The font of that file at that size, shared by every label that uses
    /// it; null (logged) when the font cannot be opened at that size.
    static std::shared_ptr<OutlineFont> create(const FontFileRef& file, float pixelSize);
    ~OutlineFont() override;

    void shape(const std::u32string& text, size_t begin, size_t end, std::vector<ShapedGlyph>* out) override;
    float lineHeight() const override { return _primary->lineHeight(); }
    float ascender() const override { return _primary->ascender(); }
    const GlyphImage* image(const ShapedGlyph& glyph, const GlyphStyle& style) override;
    bool hasEffects() const override { return true; }
    float boldWidening() const override { return _primary->boldWidening(); }

    FontFace* primary() const { return _primary; }

private:
    OutlineFont(FontFace* primary, float pixelSize);
    /// The face that draws `c`: the primary when it has the glyph, else a
    /// fallback; the primary (its missing-glyph box) when none has it.
    FontFace* faceFor(char32_t c);
    void shapeRun(const std::u32string& text, size_t begin, size_t end, FontFace* face, std::vector<ShapedGlyph>* out);
    /// The run shaped in one piece, with the whole text as context.
    void shapeWhole(const std::u32string& text, size_t begin, size_t end, FontFace* face, std::vector<ShapedGlyph>* out);
    /// The run shaped from remembered pieces; false (nothing appended) when
    /// it has to be shaped whole.
    bool shapeFromPieces(const std::u32string& text, size_t begin, size_t end, FontFace* face,
                         std::vector<ShapedGlyph>* out);

    // A piece of a run: its characters shaped alone (in the run's script),
    // followed by the run's next character, if any, so that HarfBuzz can say
    // whether the piece's end is a place where shaping may be cut.
    struct Piece {
        FontFace* face = nullptr;
        uint32_t script = 0;
        std::u32string chars;
        char32_t next = 0;  // kRunEnd at the end of the run
        std::vector<ShapedGlyph> glyphs;  // clusters from the piece's start
        bool startSafe = false;  // its glyphs do not depend on what comes before
        bool endSafe = false;    // nor on what comes after, nor that on it
    };
    /// The piece text[begin, end) followed by `next`, remembered or shaped now.
    const Piece& piece(FontFace* face, uint32_t script, const std::u32string& text, size_t begin, size_t end,
                       char32_t next);
    void shapePiece(Piece* piece);

    // How often the pieces of a face could be joined: a font that kerns its
    // spaces joins none, and is then shaped in whole runs again.
    struct Joins {
        unsigned int seen = 0;
        unsigned int safe = 0;
    };

    FontFace* _primary;
    float _pixelSize;
    std::vector<FontFace*> _fallbacks;
    hb_buffer_t* _buffer;
    // The face of each of the first characters (null: not yet asked).
    std::vector<FontFace*> _faceOfCharacter;
    std::unordered_map<uint64_t, Piece> _pieces;
    size_t _pieceCharacters = 0;
    std::deque<Piece> _uncachedPieces;  // pieces of this run whose key another piece holds
    std::unordered_map<FontFace*, Joins> _joins;
    struct PlacedPiece {
        size_t begin;
        size_t end;
        const Piece* piece;
    };
    std::vector<PlacedPiece> _runPieces;
};

}  // namespace text
}  // namespace engine

#pragma once
// The pixels that glyphs are cut from: a page of the shared glyph atlas, a
// bitmap-font page or a char-map image, rows from the top. A bitmap-font
// page or char map is premultiplied RGBA. A glyph-atlas page keeps one byte
// a pixel, the glyph's coverage: its texture samples that byte in all four
// channels (white ink, premultiplied), so both kinds draw with the engine's
// ordinary textured-quad program and blend, and the atlas costs a quarter of
// the memory and upload.
#include <cstdint>
#include <vector>

namespace engine {
namespace text {

struct TextPage {
    int width = 0;
    int height = 0;
    /// Bytes a pixel: 4 (premultiplied RGBA) or 1 (coverage).
    int channels = 4;
    std::vector<unsigned char> pixels;
    /// Moves on whenever the pixels change, so that a texture made from the
    /// page knows it must be uploaded again.
    uint64_t version = 0;
    /// The rows [changedTop, changedBottom) that changed since the page's
    /// texture was last brought up to date (its uploader empties the range).
    mutable int changedTop = 0;
    mutable int changedBottom = 0;

    /// Notes new pixels in rows [top, bottom).
    void changed(int top, int bottom) {
        if (changedTop >= changedBottom) {
            changedTop = top;
            changedBottom = bottom;
        } else {
            if (top < changedTop) changedTop = top;
            if (bottom > changedBottom) changedBottom = bottom;
        }
        ++version;
    }
    /// The alpha (coverage) of the pixel at (x, y).
    unsigned char alphaAt(int x, int y) const {
        return pixels[(static_cast<size_t>(y) * width + x) * channels + channels - 1];
    }
};

/// A rectangle of a page, in pixels from its top-left corner.
struct PageRect {
    const TextPage* page = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A glyph ready to draw: its pixels and where they sit relative to the pen
/// on the baseline (`left` to the right of the pen, `top` above the baseline).
struct GlyphImage {
    PageRect rect;
    float left = 0.0f;
    float top = 0.0f;
    bool hasInk() const { return rect.page != nullptr && rect.width > 0 && rect.height > 0; }
};

}  // namespace text
}  // namespace engine

#pragma once
// The pixels that glyphs are cut from: a page of the shared glyph atlas, a
// bitmap-font page or a char-map image. Pixels are RGBA with alpha
// premultiplied, rows from the top, so a page draws with the engine's
// ordinary textured-quad program and blend.
#include <cstdint>
#include <vector>

namespace engine {
namespace text {

struct TextPage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    /// Moves on whenever the pixels change, so that a texture made from the
    /// page knows it must be uploaded again.
    uint64_t version = 0;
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

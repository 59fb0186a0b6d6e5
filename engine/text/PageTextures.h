#pragma once
// The GL textures of text pages. Every label that draws from a page (the
// shared glyph atlas, a bitmap-font page, a char map) draws from the one
// texture of that page, so labels batch with each other; a page that gained
// glyphs since its last upload is uploaded again before it is drawn from.
// Engine thread only, with the view's GL context current.
namespace engine {

class Texture2D;

namespace text {

struct TextPage;

/// The page's texture, up to date with its pixels; null when GL refuses it.
Texture2D* textureForPage(const TextPage* page);

}  // namespace text
}  // namespace engine

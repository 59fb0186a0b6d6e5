#include "engine/text/GlyphAtlas.h"

#include <algorithm>

namespace engine {
namespace text {

namespace {
// Transparent pixels kept around each glyph so that filtering at its edge
// never picks up a neighbour.
constexpr int kPadding = 1;
// A shelf takes glyphs up to this much shorter than itself; lower ones open
// a shelf of their own rather than waste the height.
constexpr float kShelfSlack = 1.4f;
}  // namespace

GlyphAtlas::GlyphAtlas(int pageSize) : _pageSize(pageSize) {}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::newPage() {
    auto page = std::make_unique<TextPage>();
    page->width = _pageSize;
    page->height = _pageSize;
    page->channels = 1;
    page->pixels.assign(static_cast<size_t>(_pageSize) * _pageSize, 0);
    _pages.push_back(std::move(page));
    _space.emplace_back();
}

bool GlyphAtlas::place(PageSpace& space, int width, int height, int* x, int* y) {
    for (Shelf& shelf : space.shelves) {
        const bool fits = height <= shelf.height && height * kShelfSlack >= shelf.height;
        if (fits && shelf.x + width <= _pageSize) {
            *x = shelf.x;
            *y = shelf.y;
            shelf.x += width;
            return true;
        }
    }
    if (space.nextShelfY + height > _pageSize) return false;
    space.shelves.push_back({space.nextShelfY, height, width});
    *x = 0;
    *y = space.nextShelfY;
    space.nextShelfY += height;
    return true;
}

PageRect GlyphAtlas::add(const unsigned char* coverage, int pitch, int width, int height) {
    const int paddedWidth = width + 2 * kPadding;
    const int paddedHeight = height + 2 * kPadding;
    if (width <= 0 || height <= 0 || paddedWidth > _pageSize || paddedHeight > _pageSize) return {};
    int x = 0;
    int y = 0;
    if (_pages.empty() || !place(_space.back(), paddedWidth, paddedHeight, &x, &y)) {
        newPage();
        place(_space.back(), paddedWidth, paddedHeight, &x, &y);
    }
    TextPage& page = *_pages.back();
    for (int row = 0; row < height; ++row) {
        const unsigned char* src = coverage + static_cast<ptrdiff_t>(row) * pitch;
        unsigned char* dst = &page.pixels[static_cast<size_t>(y + kPadding + row) * _pageSize + x + kPadding];
        std::copy(src, src + width, dst);
    }
    page.changed(y + kPadding, y + kPadding + height);
    return {&page, x + kPadding, y + kPadding, width, height};
}

}  // namespace text
}  // namespace engine

#pragma once
// The atlas that every font face rasterises its glyphs into. Glyphs are
// packed on shelves of fixed-size pages; a page once handed out never moves,
// so glyph rectangles stay valid for the life of the process. Engine thread
// only.
#include <memory>
#include <vector>

#include "engine/text/TextPage.h"

namespace engine {
namespace text {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024);

    /// The atlas shared by all fonts.
    static GlyphAtlas& shared();

    /// Copies a `width` x `height` coverage bitmap (one byte a pixel, rows
    /// `pitch` bytes apart) into a page (one byte a pixel, drawn as white
    /// ink); an empty page rect when the glyph is larger than a page.
    PageRect add(const unsigned char* coverage, int pitch, int width, int height);

    const std::vector<std::unique_ptr<TextPage>>& pages() const { return _pages; }
    int pageSize() const { return _pageSize; }

private:
    struct Shelf {
        int y;
        int height;
        int x;
    };
    struct PageSpace {
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };

    bool place(PageSpace& space, int width, int height, int* x, int* y);
    void newPage();

    int _pageSize;
    std::vector<std::unique_ptr<TextPage>> _pages;
    std::vector<PageSpace> _space;
};

}  // namespace text
}  // namespace engine

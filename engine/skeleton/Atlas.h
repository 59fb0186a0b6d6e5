#pragma once
// Texture atlases of skeleton exports: a text file that names one or more
// page images and, for each page, the rectangles (regions) that attachments
// draw. The reader takes this subset of the format:
//
//   hero.png                 a page: its image file, relative to the atlas
//   size: 64,64              page size in pixels (else the image's size)
//   format: RGBA8888         read and ignored, as are "filter" and "repeat"
//   body                     a region of the page above
//     rotate: false          true (or 90): stored turned 90 degrees clockwise
//     xy: 0, 0               top-left corner in the page, in pixels
//     size: 32, 32           packed width and height (before turning)
//     bounds: 0, 0, 32, 32   instead of xy and size
//     orig: 32, 32           size before whitespace was stripped (else size)
//     offset: 0, 0           packed rectangle's place in orig, from bottom-left
//     index: -1              read and ignored
//
// A blank line ends a page; the next non-blank line names the next page.
// Region names are unique per atlas (the first wins).
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

struct spAtlasPage {
    std::string name;
    engine::Texture2D* texture = nullptr;  // retained
    int width = 0;
    int height = 0;
};

struct spAtlasRegion {
    std::string name;
    spAtlasPage* page = nullptr;
    // In page pixels, top-left origin; width and height as drawn (unturned).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    float offsetX = 0;
    float offsetY = 0;
    bool rotate = false;
    // Texture coordinates of the packed rectangle in the page (v = 0 at the top).
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

struct spAtlas {
    std::vector<std::unique_ptr<spAtlasPage>> pages;
    std::vector<spAtlasRegion> regions;

    ~spAtlas();
    const spAtlasRegion* findRegion(const std::string& name) const;
};

/// Reads the atlas file and loads its page images through the texture
/// cache. Null (logged) when the file cannot be read, names no page, or a
/// page image cannot be loaded. The renderer object is not used.
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject);
/// Parses atlas text (no images are loaded; texture coordinates follow the
/// page sizes the text gives); page images are named relative to `folder`
/// (which ends with "/" or is empty). Null (with `error`) when it names no page.
spAtlas* spAtlas_create(const std::string& text, const std::string& folder, std::string* error);
void spAtlas_dispose(spAtlas* atlas);

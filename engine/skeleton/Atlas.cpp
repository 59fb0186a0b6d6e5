/*
 * Reads atlas text line by line into pages and regions and, when loading a file, loads each page
 * image through the texture cache and retains it until the atlas is destroyed. Parsing keeps an
 * open page and an open region: a blank line closes both, a plain line opens a page or else a
 * region of the open page, and a key line fills whichever is open. Texture coordinates are
 * computed after parsing, and again once the images have supplied any page sizes the text left
 * out.
 */
#include "engine/skeleton/Atlas.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace {

std::string trim(const std::string& text) {
    // Strips spaces, tabs and carriage returns at both ends; a line of only those becomes empty.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// "key: a, b, c" → key and the comma-separated values; false for a line
// without a colon.
bool splitEntry(const std::string& line, std::string* key, std::vector<std::string>* values) {
    // Only the first colon splits. Example: "bounds: 1, 2,3 ,4" gives key "bounds" and values
    // "1","2","3","4"; "key:" gives no values, and a trailing comma adds no empty value.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    *key = trim(line.substr(0, colon));
    values->clear();
    std::stringstream rest(line.substr(colon + 1));
    for (std::string item; std::getline(rest, item, ',');) values->push_back(trim(item));
    return true;
}

// A number past the int range is cut to it (atoi's result would be undefined).
int intAt(const std::vector<std::string>& values, size_t i) {
    // A missing or non-numeric value reads as 0; "12px" reads as 12 since strtoll stops at the
    // first non-digit.
    if (i >= values.size()) return 0;
    const long long value = std::strtoll(values[i].c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void readRegionEntry(spAtlasRegion* region, const std::string& key, const std::vector<std::string>& values,
                     bool* hasOriginal) {
    // Unknown keys such as index are ignored, and a later key overwrites an earlier one, so bounds
    // after xy and size wins.
    if (key == "rotate") {
        region->rotate = !values.empty() && (values[0] == "true" || values[0] == "90");
    } else if (key == "xy") {
        region->x = intAt(values, 0);
        region->y = intAt(values, 1);
    } else if (key == "size") {
        region->width = intAt(values, 0);
        region->height = intAt(values, 1);
    } else if (key == "bounds") {
        region->x = intAt(values, 0);
        region->y = intAt(values, 1);
        region->width = intAt(values, 2);
        region->height = intAt(values, 3);
    } else if (key == "orig") {
        // Marking orig as given keeps finishRegion from copying the packed size over it.
        region->originalWidth = intAt(values, 0);
        region->originalHeight = intAt(values, 1);
        *hasOriginal = true;
    } else if (key == "offset" || key == "offsets") {
        region->offsetX = static_cast<float>(intAt(values, 0));
        region->offsetY = static_cast<float>(intAt(values, 1));
    }
}

// Texture coordinates from the page size; a turned region covers
// height x width pixels of the page.
void computeUVs(spAtlasRegion* region) {
    const spAtlasPage* page = region->page;
    // Without a page size the coordinates are left as they are. Example: page 64x64, turned region
    // at x 0, y 32, width 16, height 32: spans are 32 and 16, so u 0, v 0.5, u2 0.5, v2 0.75.
    if (page->width <= 0 || page->height <= 0) return;
    const int spanX = region->rotate ? region->height : region->width;
    const int spanY = region->rotate ? region->width : region->height;
    region->u = static_cast<float>(region->x) / page->width;
    region->v = static_cast<float>(region->y) / page->height;
    // Summed in floating point: a place and a size near the int range
    // (the file says what it likes) must not overflow.
    region->u2 = (static_cast<float>(region->x) + static_cast<float>(spanX)) / page->width;
    region->v2 = (static_cast<float>(region->y) + static_cast<float>(spanY)) / page->height;
}

}  // namespace

spAtlas::~spAtlas() {
    for (auto& page : pages) {
        // Only pages that got a texture hold a retain; pages never loaded, or whose image failed,
        // have none to release.
        if (page->texture) page->texture->release();
    }
}

const spAtlasRegion* spAtlas::findRegion(const std::string& name) const {
    // Linear search in file order, so the first of two equal names is the one found.
    for (const spAtlasRegion& region : regions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

spAtlas* spAtlas_create(const std::string& text, const std::string& folder, std::string* error) {
    auto atlas = std::make_unique<spAtlas>();
    std::istringstream in(text);
    spAtlasPage* page = nullptr;
    spAtlasRegion* region = nullptr;
    bool hasOriginal = false;
    auto finishRegion = [&]() {
        if (!region) return;
        if (!hasOriginal) {
            region->originalWidth = region->width;
            region->originalHeight = region->height;
        }
        region = nullptr;
    };

    std::string key;
    std::vector<std::string> values;
    for (std::string raw; std::getline(in, raw);) {
        const std::string line = trim(raw);
        // A blank line closes both the region and the page, so the next non-blank line names a
        // page.
        if (line.empty()) {
            finishRegion();
            page = nullptr;
            continue;
        }
        const bool entry = splitEntry(line, &key, &values);
        if (!page) {
            // Key lines before any page are skipped; the page's name gets the folder prefixed to
            // it.
            if (entry) continue;  // a header entry before the first page
            atlas->pages.push_back(std::make_unique<spAtlasPage>());
            page = atlas->pages.back().get();
            page->name = folder + line;
        } else if (entry && region) {
            readRegionEntry(region, key, values, &hasOriginal);
        } else if (entry) {
            if (key == "size") {
                page->width = intAt(values, 0);
                page->height = intAt(values, 1);
            }
        } else {
            // The open region is finished before emplace_back, which may reallocate the vector and
            // leave the old region pointer dangling.
            finishRegion();
            atlas->regions.emplace_back();
            region = &atlas->regions.back();
            region->name = line;
            region->page = page;
            hasOriginal = false;
        }
    }
    finishRegion();
    if (atlas->pages.empty()) {
        if (error) *error = "the atlas names no page";
        return nullptr;
    }
    for (spAtlasRegion& region : atlas->regions) computeUVs(&region);
    return atlas.release();
}

spAtlas* spAtlas_createFromFile(const char* path, void* /*rendererObject*/) {
    const std::string file = path ? path : "";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string text = file.empty() ? std::string() : files->getStringFromFile(file);
    if (text.empty()) {
        engine::log("Error reading atlas file: %s", file.c_str());
        return nullptr;
    }
    // The folder keeps the last slash: "ui/hero.atlas" gives "ui/", so page images load from
    // beside the atlas.
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    std::string error;
    spAtlas* atlas = spAtlas_create(text, folder, &error);
    if (!atlas) {
        engine::log("Error reading atlas file: %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    for (auto& page : atlas->pages) {
        page->texture = engine::TextureCache::getInstance()->addImage(page->name);
        if (!page->texture) {
            engine::log("Error reading atlas page %s of %s", page->name.c_str(), file.c_str());
            // Disposal releases the textures retained for earlier pages; this page and later ones
            // hold none.
            spAtlas_dispose(atlas);
            return nullptr;
        }
        page->texture->retain();
        // The page size is that of the image when the atlas does not say.
        if (page->width <= 0 || page->height <= 0) {
            page->width = page->texture->getPixelsWide();
            page->height = page->texture->getPixelsHigh();
        }
    }
    // Repeated so that regions of pages sized from their image get coordinates; the first pass
    // skipped them.
    for (spAtlasRegion& region : atlas->regions) computeUVs(&region);
    return atlas;
}

void spAtlas_dispose(spAtlas* atlas) { delete atlas; }

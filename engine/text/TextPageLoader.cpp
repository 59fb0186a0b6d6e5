/*
 * Decodes image files into TextPages of premultiplied RGBA, widening gray, gray-alpha and RGB
 * pixels to four bytes each. sharedTextPage keys pages by the path FileUtils resolves, so
 * different spellings of one file share a page. It keeps each page for the process, and a file
 * that failed stays null without being decoded again.
 */
#include "engine/text/TextPageLoader.h"

#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/DecodedPixels.h"
#include "engine/image/Image.h"

namespace engine {
namespace text {

namespace {

// One decoded pixel as premultiplied RGBA (the decoder premultiplies the
// formats with alpha already).
void toRGBA(const unsigned char* src, int channels, unsigned char* dst) {
    switch (channels) {
        // Gray becomes three equal color channels with full alpha; gray-alpha copies its alpha as
        // it is.
        case 1: dst[0] = dst[1] = dst[2] = src[0], dst[3] = 255; break;
        case 2: dst[0] = dst[1] = dst[2] = src[0], dst[3] = src[1]; break;
        case 3: dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255; break;
        default: dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = src[3]; break;
    }
}

}  // namespace

bool loadTextPage(const std::string& path, TextPage* page) {
    Image image;
    if (!image.initWithImageFile(path)) return false;
    // channelsOf gives the bytes per pixel of the decoded format, and 0 for a format the
    // conversion below cannot read.
    const int channels = channelsOf(image.getRenderFormat());
    if (channels == 0 || image.getWidth() <= 0 || image.getHeight() <= 0) {
        log("TextPage: \"%s\" has a pixel format text cannot use", path.c_str());
        return false;
    }
    page->width = image.getWidth();
    page->height = image.getHeight();
    const size_t pixels = static_cast<size_t>(page->width) * page->height;
    page->channels = 4;
    page->pixels.resize(pixels * 4);
    const unsigned char* src = image.getData();
    for (size_t i = 0; i < pixels; ++i) toRGBA(src + i * channels, channels, &page->pixels[i * 4]);
    // Marks every row as changed and moves the version on, so the page's first upload takes the
    // whole image.
    page->changed(0, page->height);
    return true;
}

const TextPage* sharedTextPage(const std::string& path) {
    static std::map<std::string, std::unique_ptr<TextPage>> pages;
    const std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = pages.find(key);
    if (it != pages.end()) return it->second.get();
    auto page = std::make_unique<TextPage>();
    // An empty key means the file was not found. A null entry is stored, so later calls return
    // null at once.
    if (key.empty() || !loadTextPage(key, page.get())) page.reset();
    return (pages[key] = std::move(page)).get();
}

}  // namespace text
}  // namespace engine

#include "engine/text/PageTextures.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <unordered_map>

#include "engine/renderer/Texture2D.h"
#include "engine/text/TextPage.h"
#include "engine/view/GLViewImpl.h"

namespace engine {
namespace text {

namespace {

struct Uploaded {
    Texture2D* texture = nullptr;
    uint64_t version = 0;
};

struct PageTextureCache {
    std::unordered_map<const TextPage*, Uploaded> textures;
    GLFWwindow* context = nullptr;
    unsigned long contextSerial = 0;
};

PageTextureCache& cache() {
    static PageTextureCache instance;
    return instance;
}

Texture2D* upload(const TextPage* page) {
    auto* texture = new Texture2D();
    const bool made = page->channels == 1 ? texture->initWithCoverage(page->pixels.data(), page->width, page->height)
                                          : texture->initWithData(page->pixels.data(), page->width, page->height);
    if (!made) {
        texture->release();
        return nullptr;
    }
    texture->setPremultipliedAlpha(true);
    return texture;
}

// The rows that changed since the last upload, and only those.
void update(Texture2D* texture, const TextPage* page) {
    const int top = std::max(0, page->changedTop), bottom = std::min(page->height, page->changedBottom);
    if (top < bottom) {
        const size_t row = static_cast<size_t>(page->width) * page->channels;
        texture->updateWithData(page->pixels.data() + row * top, 0, top, page->width, bottom - top);
    }
}

}  // namespace

Texture2D* textureForPage(const TextPage* page) {
    if (!page || page->pixels.empty()) return nullptr;
    PageTextureCache& c = cache();
    // Textures belong to the context they were made in. When the view (and
    // its context) is made anew, the old context took its textures with it:
    // their objects are forgotten, not deleted, since deleting their names
    // now would delete textures of the new context.
    GLFWwindow* current = glfwGetCurrentContext();
    const unsigned long serial = GLViewImpl::getContextSerial();
    if (current != c.context || serial != c.contextSerial) {
        c.textures.clear();
        c.context = current;
        c.contextSerial = serial;
    }
    Uploaded& entry = c.textures[page];
    if (!entry.texture) {
        entry.texture = upload(page);
        entry.version = page->version;
        page->changedTop = page->changedBottom = 0;
    } else if (entry.version != page->version) {
        update(entry.texture, page);
        entry.version = page->version;
        page->changedTop = page->changedBottom = 0;
    }
    return entry.texture;
}

}  // namespace text
}  // namespace engine

#include "engine/text/PageTextures.h"

#include <GLFW/glfw3.h>

#include <unordered_map>

#include "engine/renderer/Texture2D.h"
#include "engine/text/TextPage.h"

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
};

PageTextureCache& cache() {
    static PageTextureCache instance;
    return instance;
}

Texture2D* upload(const TextPage* page) {
    auto* texture = new Texture2D();
    if (!texture->initWithData(page->rgba.data(), page->width, page->height)) {
        texture->release();
        return nullptr;
    }
    texture->setPremultipliedAlpha(true);
    return texture;
}

}  // namespace

Texture2D* textureForPage(const TextPage* page) {
    if (!page || page->rgba.empty()) return nullptr;
    PageTextureCache& c = cache();
    // Textures belong to the context they were made in. When the view (and
    // its context) is made anew, the old context took its textures with it:
    // their objects are forgotten, not deleted, since deleting their names
    // now would delete textures of the new context.
    GLFWwindow* current = glfwGetCurrentContext();
    if (current != c.context) {
        c.textures.clear();
        c.context = current;
    }
    Uploaded& entry = c.textures[page];
    if (!entry.texture) {
        entry.texture = upload(page);
        entry.version = page->version;
    } else if (entry.version != page->version) {
        entry.texture->updateWithData(page->rgba.data(), 0, 0, page->width, page->height);
        entry.version = page->version;
    }
    return entry.texture;
}

}  // namespace text
}  // namespace engine

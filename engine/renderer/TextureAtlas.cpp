/*
 * Edits the quad list of an atlas tied to one retained texture. The create functions run the chain
 * initWithFile → initWithTexture → initWithCapacity and return the atlas autoreleased, or delete
 * it when a step fails. The capacity is a limit kept apart from the vector's size, and only
 * resizeCapacity and increaseTotalQuadsWith raise it. Each edit checks its range, logs and returns
 * when the check fails, and sets `_dirty`, which stays set until setDirty clears it.
 */
#include "engine/renderer/TextureAtlas.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

TextureAtlas* TextureAtlas::create(const std::string& file, ssize_t capacity) {
    auto* atlas = new TextureAtlas();
    if (atlas->initWithFile(file, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    // The failed atlas was never autoreleased, so it is deleted here instead of left to the pool.
    delete atlas;
    return nullptr;
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* atlas = new TextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

TextureAtlas::~TextureAtlas() {
    // Gives back the reference that setTexture took.
    if (_texture) _texture->release();
}

bool TextureAtlas::initWithFile(const std::string& file, ssize_t capacity) {
    // The cache keeps its own reference and does not retain for the caller; setTexture takes the
    // atlas's reference.
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("TextureAtlas - cannot read the texture %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!texture) return false;
    setTexture(texture);
    return initWithCapacity(capacity);
}

bool TextureAtlas::initWithCapacity(ssize_t capacity) {
    // Zero is allowed: such an atlas refuses every quad until its capacity is raised.
    if (capacity < 0) return false;
    _capacity = capacity;
    // Drops the quads of an earlier init.
    _quads.clear();
    _quads.reserve(static_cast<size_t>(capacity));
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    // Returning early on the same texture keeps its count from changing; retaining the new one
    // before releasing the old keeps the order right.
    if (!texture || texture == _texture) return;
    texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

bool TextureAtlas::fits(ssize_t index, const char* what) const {
    // The index may equal the total (append) but must stay below the capacity. With 3 quads and
    // capacity 5, indices 0 to 3 pass; with capacity 3, index 3 fails.
    if (index >= 0 && index <= getTotalQuads() && index < _capacity) return true;
    log("TextureAtlas::%s - index %zd is outside the atlas (%zd quads, capacity %zd)", what, index, getTotalQuads(),
        _capacity);
    return false;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index) {
    if (!fits(index, "updateQuad")) return;
    if (index == getTotalQuads()) {
        _quads.push_back(quad);
    } else {
        _quads[static_cast<size_t>(index)] = quad;
    }
    _dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index) {
    // A full atlas is refused before fits and without a log.
    if (getTotalQuads() >= _capacity || !fits(index, "insertQuad")) return;
    _quads.insert(_quads.begin() + index, quad);
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index) { removeQuadsAtIndex(index, 1); }

void TextureAtlas::removeQuadsAtIndex(ssize_t index, ssize_t amount) {
    // With 5 quads, index 3 with amount 2 erases quads 3 and 4; amount 3 is refused.
    if (amount <= 0 || index < 0 || index + amount > getTotalQuads()) {
        log("TextureAtlas::removeQuadsAtIndex - %zd quads at %zd are outside the atlas (%zd quads)", amount, index,
            getTotalQuads());
        return;
    }
    _quads.erase(_quads.begin() + index, _quads.begin() + index + amount);
    _dirty = true;
}

void TextureAtlas::removeAllQuads() {
    _quads.clear();
    _dirty = true;
}

bool TextureAtlas::resizeCapacity(ssize_t capacity) {
    if (capacity < 0) return false;
    // An unchanged capacity leaves the dirty flag alone.
    if (capacity == _capacity) return true;
    if (getTotalQuads() > capacity) _quads.resize(static_cast<size_t>(capacity));
    _capacity = capacity;
    // Shrinking lowers only the limit, because reserve never frees memory.
    _quads.reserve(static_cast<size_t>(capacity));
    _dirty = true;
    return true;
}

bool TextureAtlas::increaseTotalQuadsWith(ssize_t amount) {
    if (amount < 0) return false;
    const ssize_t total = getTotalQuads() + amount;
    // With 4 quads, capacity 5 and amount 3, the total of 7 raises the capacity to 7.
    if (total > _capacity && !resizeCapacity(total)) return false;
    _quads.resize(static_cast<size_t>(total), V3F_C4B_T2F_Quad());
    _dirty = true;
    return true;
}

std::string TextureAtlas::getDescription() const {
    char text[64];
    // A longer text would be cut to fit the 64-byte buffer.
    std::snprintf(text, sizeof text, "<TextureAtlas | totalQuads = %zd>", getTotalQuads());
    return text;
}

}  // namespace engine

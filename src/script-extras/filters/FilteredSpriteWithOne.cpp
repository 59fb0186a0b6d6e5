/*
 * Builds sprites that carry one filter and draw through it live. Every creator goes through one
 * helper that allocates the sprite, runs an initialiser on it, and then either autoreleases it or
 * deletes it. setFilter swaps in a single filter and calls updateFilters. updateFilters lets the
 * filter prepare the sprite and then adopts the filter's program state. After that, drawFilter
 * lets the filter draw on each draw, and clearFilter drops it and goes back to the default sprite
 * program.
 */
#include "src/script-extras/filters/FilteredSpriteWithOne.h"

#include <GL/glew.h>

#include <cstdio>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace extension {

namespace {

// Init gets the new sprite and says whether it is usable. When it says false, or when allocation
// failed and sprite is null, the sprite is deleted and null is returned; deleting null does
// nothing.
template <class Init>
FilteredSpriteWithOne* make(Init init) {
    auto* sprite = new (std::nothrow) FilteredSpriteWithOne();
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

FilteredSpriteWithOne* FilteredSpriteWithOne::create() {
    return make([](FilteredSpriteWithOne*) { return true; });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::create(const std::string& filename) {
    return make([&](FilteredSpriteWithOne* s) { return s->initWithFile(filename, Rect()); });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::create(const std::string& filename, const Rect& rect) {
    return make([&](FilteredSpriteWithOne* s) { return s->initWithFile(filename, rect); });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithTexture(Texture2D* texture) {
    // init runs first, and initWithTexture only runs, and only counts, when init succeeds.
    return make([&](FilteredSpriteWithOne* s) { return s->init() && s->initWithTexture(texture, Rect()); });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make([&](FilteredSpriteWithOne* s) { return s->init() && s->initWithTexture(texture, rect); });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    // The frame's own initialiser result is not what decides: the sprite stands.
    return make([&](FilteredSpriteWithOne* s) {
        s->init();
        s->initWithSpriteFrame(frame);
        return true;
    });
}

FilteredSpriteWithOne* FilteredSpriteWithOne::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        char msg[256];
        std::snprintf(msg, sizeof msg, "Invalid spriteFrameName: %s", name.c_str());
        assertScriptCompatible(msg);
    }
    return createWithSpriteFrame(frame);
}

// Any index reads element 0, and an empty list gives null.
Filter* FilteredSpriteWithOne::getFilter(unsigned int) {
    return _pFilters.size() == 0 ? nullptr : _pFilters.at(0);
}

void FilteredSpriteWithOne::setFilter(Filter* filter) {
    if (!filter) {
        assertScriptCompatible("The object should not be nullptr");
        return;
    }
    Vector<Filter*> filters;
    filters.pushBack(filter);
    // Assigning a fresh one-element vector replaces every filter held before.
    _pFilters = filters;
    updateFilters();
}

void FilteredSpriteWithOne::setFilters(Vector<Filter*>&) {
    assertScriptCompatible("setFilters on FilteredSpriteWithOne is forbidden!");
}

void FilteredSpriteWithOne::clearFilter() {
    _pFilters.clear();
    // Dropping the state first takes away the one adopted from the filter in updateFilters.
    setGLProgramState(nullptr);
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

void FilteredSpriteWithOne::drawFilter() {
    if (_pFilters.size() == 1) _pFilters.at(0)->draw();
}

bool FilteredSpriteWithOne::updateFilters() {
    // A list of two or more is reported but still used, through its first filter; only an empty
    // list returns false.
    if (_pFilters.size() != 1) assertScriptCompatible("Invalid Filter!");
    if (_pFilters.size() == 0) return false;
    Filter* filter = _pFilters.at(0);
    filter->initSprite(this);
    // A filter without a program state leaves the sprite's current state in place.
    if (filter->getGLProgramState()) setGLProgramState(filter->getGLProgramState());
    // A filter that built or fed its program badly shows up here first.
    const GLenum error = glGetError();
    // glGetError hands back one pending error flag and clears it, so each call logs at most one
    // error.
    if (error != GL_NO_ERROR) {
        log("OpenGL error 0x%04X in %s %s %d\n", static_cast<unsigned int>(error), __FILE__,
            "engine::extension::FilteredSpriteWithOne::updateFilters", __LINE__);
    }
    return true;
}

}  // namespace extension
}  // namespace engine

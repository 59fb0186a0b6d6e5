#include "src/script-extras/filters/FilteredSpriteWithMulti.h"

#include <cstdio>
#include <new>

#include "engine/base/ScriptSupport.h"
#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"
#include "src/script-extras/filters/TargetTexture.h"

namespace engine {
namespace extension {

namespace {

template <class T>
void replaceRetained(T*& field, T* value) {
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

}  // namespace

FilteredSpriteWithMulti* FilteredSpriteWithMulti::create() {
    auto* sprite = new (std::nothrow) FilteredSpriteWithMulti();
    if (!sprite) return nullptr;
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->scheduleUpdate();
    sprite->autorelease();
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    FilteredSpriteWithMulti* sprite = create();
    // A missing image leaves the sprite without a source: a chain never starts.
    if (sprite && texture) {
        sprite->setTSTexture(texture);
        sprite->setTSRect(Rect(Vec2(), texture->getContentSize()));
    }
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    FilteredSpriteWithMulti* sprite = create();
    if (sprite) {
        sprite->setTSTexture(texture);
        sprite->setTSRect(rect);
    }
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithTexture(Texture2D* texture) {
    FilteredSpriteWithMulti* sprite = create();
    if (sprite) {
        sprite->setTSTexture(texture);
        if (texture) sprite->setTSRect(Rect(Vec2(), texture->getContentSize()));
    }
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithTexture(Texture2D* texture, const Rect& rect) {
    FilteredSpriteWithMulti* sprite = create();
    if (sprite) {
        sprite->setTSTexture(texture);
        sprite->setTSRect(rect);
    }
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithSpriteFrame(SpriteFrame* frame) {
    FilteredSpriteWithMulti* sprite = create();
    if (sprite) sprite->setTSFrame(frame);
    return sprite;
}

FilteredSpriteWithMulti* FilteredSpriteWithMulti::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        char msg[256];
        std::snprintf(msg, sizeof msg, "Invalid spriteFrameName: %s", name.c_str());
        assertScriptCompatible(msg);
    }
    return createWithSpriteFrame(frame);
}

FilteredSpriteWithMulti::~FilteredSpriteWithMulti() {
    if (_pTexture) _pTexture->release();
    if (_pFrame) _pFrame->release();
    if (_pPassSprite) _pPassSprite->release();
    if (_pRenderTex) _pRenderTex->release();
}

void FilteredSpriteWithMulti::setTSTexture(Texture2D* texture) { replaceRetained(_pTexture, texture); }

void FilteredSpriteWithMulti::setTSFrame(SpriteFrame* frame) { replaceRetained(_pFrame, frame); }

void FilteredSpriteWithMulti::setFilter(Filter*) {
    assertScriptCompatible("setFilter on FilteredSpriteWithMulti is forbidden!");
}

void FilteredSpriteWithMulti::clearFilter() {
    _pFilters.clear();
    if (_pTexture) {
        initWithTexture(_pTexture, _rect);
    } else if (_pFrame) {
        initWithSpriteFrame(_pFrame);
    }
}

bool FilteredSpriteWithMulti::updateFilters() {
    if (_pFilters.size() < 2) assertScriptCompatible("Invalid Filter!");
    Size size;
    if (_pTexture) {
        size = _pTexture->getContentSize();
    } else if (_pFrame) {
        size = _pFrame->getRect().size;
    } else {
        return false;
    }
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // The target and the pictures kept at its size serve every chain of
    // that size; another size makes them anew.
    if (!_pRenderTex || _pRenderTex->getWidth() != width || _pRenderTex->getHeight() != height) {
        RenderTexture* target = RenderTexture::create(width, height);
        // A source without pixels gives no target: nothing to run the chain into.
        if (!target) return false;
        replaceRetained(_pRenderTex, target);
        _passPicture.release();
        _resultPicture.release();
    }
    _passIndex = 0;
    return true;
}

void FilteredSpriteWithMulti::update(float) {
    if (_passIndex < 0) return;
    if (_passIndex < static_cast<int>(_pFilters.size())) {
        // Each pass starts from a clear target: its picture was read into the
        // pass sprite's texture already, and a translucent result must not
        // be blended over the previous pass's.
        _pRenderTex->beginWithClear(0, 0, 0, 0);
        Filter* filter = _pFilters.at(_passIndex);
        replaceRetained(_pPassSprite, static_cast<FilteredSpriteWithOne*>(nullptr));
        FilteredSpriteWithOne* pass = nullptr;
        if (_passIndex == 0) {
            pass = _pTexture ? FilteredSpriteWithOne::createWithTexture(_pTexture)
                             : FilteredSpriteWithOne::createWithSpriteFrame(_pFrame);
        } else {
            // The previous pass's picture, in the texture the passes keep.
            pass = FilteredSpriteWithOne::createWithTexture(_passPicture.copy(_pRenderTex));
        }
        if (pass) {
            replaceRetained(_pPassSprite, pass);
            pass->setFilter(filter);
            pass->setAnchorPoint(Vec2(0.0f, 0.0f));
            pass->visit();
        }
        _pRenderTex->end();
        ++_passIndex;
        return;
    }
    // A chain that ran no pass shows its target as a new target is: empty.
    if (_passIndex == 0) _pRenderTex->clear(0, 0, 0, 0);
    _passIndex = -1;
    // The result goes into the texture of the last chain's result when only
    // this sprite shows it.
    Texture2D* kept = _resultPicture.texture();
    Texture2D* result = _resultPicture.copy(_pRenderTex, kept && getTexture() == kept ? 1 : 0);
    // Shown as a new texture is: the sprite takes its blending from it again.
    if (result && result == getTexture()) setTexture(nullptr);
    initWithTexture(result, Rect());
    replaceRetained(_pPassSprite, static_cast<FilteredSpriteWithOne*>(nullptr));
}

}  // namespace extension
}  // namespace engine

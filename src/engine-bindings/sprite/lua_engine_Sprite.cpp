// Script classes "cc.Sprite", "cc.SpriteBatchNode" and "cc.SpriteFrameCache".
// The sprite's "create" forms and the batch node's "getDescendants" come
// from the hand-written bindings, and so does the two-number "setBlendFunc".
// And "cc.AutoPolygon" and "cc.PolygonInfo", whose functions are all
// hand-written.
#include "src/engine-bindings/sprite/SpriteBindings.h"

#include "src/engine-bindings/common/NoFunctions.h"
#include "src/script-runtime/binding/Bind.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;
using namespace engine::lua;

namespace {

// This wrapper gives the two-argument overload a plain function pointer so it can be listed among
// the createWithTexture forms.
Sprite* createWithTextureRect(Texture2D* texture, const Rect& rect) { return Sprite::createWithTexture(texture, rect); }
// An overloaded name cannot be used as a template argument without picking an overload, so each
// SpriteBatchNode create overload gets its own wrapper. The no-argument form is picked with a cast
// instead.
SpriteBatchNode* createBatchFromFile(const std::string& file) { return SpriteBatchNode::create(file); }
// The capacity arrives as a Lua number, and toIntegral turns it into ssize_t before the engine
// sees it.
SpriteBatchNode* createBatchFromFileSized(const std::string& file, double capacity) {
    return SpriteBatchNode::create(file, toIntegral<ssize_t>(capacity));
}
SpriteBatchNode* createBatchFromTexture(Texture2D* texture) { return SpriteBatchNode::createWithTexture(texture); }
SpriteBatchNode* createBatchFromTextureSized(Texture2D* texture, double capacity) {
    return SpriteBatchNode::createWithTexture(texture, toIntegral<ssize_t>(capacity));
}
// The one-argument form of addSpriteFrames, which takes only the sheet file. The other two forms
// add a texture file name or a texture.
void addSheet(SpriteFrameCache* self, const std::string& plist) { self->addSpriteFramesWithFile(plist); }
// Bound as appendChild. It calls addChild with only the sprite, passing no z-order or tag.
void appendChild(SpriteBatchNode* self, Sprite* sprite) { self->addChild(sprite); }

// Each form in forms and classForms is one argument list. createWithTexture accepts a texture
// alone, a texture and a rect, or a texture, a rect and a rotated flag. setTextureRect accepts a
// rect alone, or a rect, a rotated flag and a size. setTexture and setSpriteFrame each accept an
// object or a name.
const luaL_Reg kSpriteFunctions[] = {
    {"createWithTexture",
     classForms<OnClass<static_cast<Sprite* (*)(Texture2D*)>(&Sprite::createWithTexture)>, OnClass<&createWithTextureRect>,
                OnClass<static_cast<Sprite* (*)(Texture2D*, const Rect&, bool)>(&Sprite::createWithTexture)>>},
    {"createWithSpriteFrame", bindClass<&Sprite::createWithSpriteFrame>},
    {"createWithSpriteFrameName", bindClass<&Sprite::createWithSpriteFrameName>},
    {"setTexture", forms<Member<Method<Sprite, void, Texture2D*>(&Sprite::setTexture)>,
                         Member<Method<Sprite, void, const std::string&>(&Sprite::setTexture)>>},
    {"getTexture", bind<&Sprite::getTexture>},
    {"setTextureRect", forms<Member<Method<Sprite, void, const Rect&>(&Sprite::setTextureRect)>,
                             Member<Method<Sprite, void, const Rect&, bool, const Size&>(&Sprite::setTextureRect)>>},
    {"getTextureRect", bind<&Sprite::getTextureRect>},
    {"setSpriteFrame", forms<Member<Method<Sprite, void, SpriteFrame*>(&Sprite::setSpriteFrame)>,
                             Member<Method<Sprite, void, const std::string&>(&Sprite::setSpriteFrame)>>},
    {"getSpriteFrame", bind<&Sprite::getSpriteFrame>},
    // The earlier name of setSpriteFrame.
    {"setDisplayFrame", forms<Member<Method<Sprite, void, SpriteFrame*>(&Sprite::setSpriteFrame)>,
                              Member<Method<Sprite, void, const std::string&>(&Sprite::setSpriteFrame)>>},
    {"setDisplayFrameWithAnimationName", bind<&Sprite::setDisplayFrameWithAnimationName>},
    {"isFrameDisplayed", bind<&Sprite::isFrameDisplayed>},
    {"isTextureRectRotated", bind<&Sprite::isTextureRectRotated>},
    {"getBatchNode", bind<&Sprite::getBatchNode>},
    {"getAtlasIndex", bind<&Sprite::getAtlasIndex>},
    {"getTextureAtlas", bind<&Sprite::getTextureAtlas>},
    {"setFlippedX", bind<&Sprite::setFlippedX>},
    {"setFlippedY", bind<&Sprite::setFlippedY>},
    {"isFlippedX", bind<&Sprite::isFlippedX>},
    {"isFlippedY", bind<&Sprite::isFlippedY>},
    {"getOffsetPosition", bind<&Sprite::getOffsetPosition>},
    {"getBlendFunc", bind<&Sprite::getBlendFunc>},
    {"getFileName", bind<&Sprite::getFileName>},
    {nullptr, nullptr},
};

// create accepts no argument, a file, or a file and a capacity. createWithTexture accepts a
// texture with or without a capacity. appendChild is bound through a free helper that takes self.
const luaL_Reg kSpriteBatchNodeFunctions[] = {
    {"create", classForms<OnClass<static_cast<SpriteBatchNode* (*)()>(&SpriteBatchNode::create)>,
                          OnClass<&createBatchFromFile>, OnClass<&createBatchFromFileSized>>},
    {"createWithTexture", classForms<OnClass<&createBatchFromTexture>, OnClass<&createBatchFromTextureSized>>},
    {"getTexture", bind<&SpriteBatchNode::getTexture>},
    {"setTexture", bind<&SpriteBatchNode::setTexture>},
    {"getBlendFunc", bind<&SpriteBatchNode::getBlendFunc>},
    {"getTextureAtlas", bind<&SpriteBatchNode::getTextureAtlas>},
    {"setTextureAtlas", bind<&SpriteBatchNode::setTextureAtlas>},
    {"reserveCapacity", bind<&SpriteBatchNode::reserveCapacity>},
    {"increaseAtlasCapacity", bind<&SpriteBatchNode::increaseAtlasCapacity>},
    {"removeChildAtIndex", bind<&SpriteBatchNode::removeChildAtIndex>},
    {"appendChild", bindSelf<&appendChild>},
    {"atlasIndexForChild", bind<&SpriteBatchNode::atlasIndexForChild>},
    {"lowestAtlasIndexInChild", bind<&SpriteBatchNode::lowestAtlasIndexInChild>},
    {"highestAtlasIndexInChild", bind<&SpriteBatchNode::highestAtlasIndexInChild>},
    {nullptr, nullptr},
};

// The quads of a batch node's sprites (or of a script's own atlas).
const luaL_Reg kTextureAtlasFunctions[] = {
    {"create", bindClass<&TextureAtlas::create>},
    {"createWithTexture", bindClass<&TextureAtlas::createWithTexture>},
    {"getTotalQuads", bind<&TextureAtlas::getTotalQuads>},
    {"getCapacity", bind<&TextureAtlas::getCapacity>},
    {"getTexture", bind<&TextureAtlas::getTexture>},
    {"setTexture", bind<&TextureAtlas::setTexture>},
    {"resizeCapacity", bind<&TextureAtlas::resizeCapacity>},
    {"increaseTotalQuadsWith", bind<&TextureAtlas::increaseTotalQuadsWith>},
    {"removeQuadAtIndex", bind<&TextureAtlas::removeQuadAtIndex>},
    {"removeQuadsAtIndex", bind<&TextureAtlas::removeQuadsAtIndex>},
    {"removeAllQuads", bind<&TextureAtlas::removeAllQuads>},
    {"isDirty", bind<&TextureAtlas::isDirty>},
    {"setDirty", bind<&TextureAtlas::setDirty>},
    {"getDescription", bind<&TextureAtlas::getDescription>},
    {nullptr, nullptr},
};

// addSpriteFrames and addSpriteFramesWithFile are the same three forms under two names.
// getSpriteFrame and getSpriteFrameByName both call getSpriteFrameByName.
const luaL_Reg kSpriteFrameCacheFunctions[] = {
    {"getInstance", bindClass<&SpriteFrameCache::getInstance>},
    {"addSpriteFrames",
     forms<WithSelf<&addSheet>,
           Member<Method<SpriteFrameCache, void, const std::string&, const std::string&>(
               &SpriteFrameCache::addSpriteFramesWithFile)>,
           Member<Method<SpriteFrameCache, void, const std::string&, Texture2D*>(
               &SpriteFrameCache::addSpriteFramesWithFile)>>},
    {"addSpriteFramesWithFile",
     forms<WithSelf<&addSheet>,
           Member<Method<SpriteFrameCache, void, const std::string&, const std::string&>(
               &SpriteFrameCache::addSpriteFramesWithFile)>,
           Member<Method<SpriteFrameCache, void, const std::string&, Texture2D*>(
               &SpriteFrameCache::addSpriteFramesWithFile)>>},
    {"addSpriteFramesWithFileContent", bind<&SpriteFrameCache::addSpriteFramesWithFileContent>},
    {"isSpriteFramesWithFileLoaded", bind<&SpriteFrameCache::isSpriteFramesWithFileLoaded>},
    {"addSpriteFrame", bind<&SpriteFrameCache::addSpriteFrame>},
    {"getSpriteFrame", bind<&SpriteFrameCache::getSpriteFrameByName>},
    {"getSpriteFrameByName", bind<&SpriteFrameCache::getSpriteFrameByName>},
    {"removeSpriteFrames", bind<&SpriteFrameCache::removeSpriteFrames>},
    {"removeUnusedSpriteFrames", bind<&SpriteFrameCache::removeUnusedSpriteFrames>},
    {"removeSpriteFrameByName", bind<&SpriteFrameCache::removeSpriteFrameByName>},
    {"removeSpriteFramesFromFile", bind<&SpriteFrameCache::removeSpriteFramesFromFile>},
    {"removeSpriteFramesFromTexture", bind<&SpriteFrameCache::removeSpriteFramesFromTexture>},
    {nullptr, nullptr},
};

}  // namespace

// Returns 0 only when there is no Lua state; otherwise it registers the classes and returns 1.
int register_engine_sprite_classes(lua_State* L) {
    if (!L) return 0;
    // Each row gives the short name, the script name, the base's script name (empty for none), the
    // C++ type and the function rows. Sprite and SpriteBatchNode extend cc.Node, and TextureAtlas
    // extends cc.Ref.
    const ClassBinding classes[] = {
        {"Sprite", "cc.Sprite", "cc.Node", &typeid(Sprite), kSpriteFunctions},
        {"SpriteBatchNode", "cc.SpriteBatchNode", "cc.Node", &typeid(SpriteBatchNode), kSpriteBatchNodeFunctions},
        {"SpriteFrameCache", "cc.SpriteFrameCache", "", &typeid(SpriteFrameCache), kSpriteFrameCacheFunctions},
        {"TextureAtlas", "cc.TextureAtlas", "cc.Ref", &typeid(TextureAtlas), kTextureAtlasFunctions},
    };
    // The count comes from the array's size, so adding a row needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

int register_engine_polygon_classes(lua_State* L) {
    if (!L) return 0;
    // Both classes get empty function tables here. Their functions come from
    // autoPolygonManualMethods and extendPolygonInfo, and extendPolygonInfo returns false until
    // cc.PolygonInfo has been registered here.
    const ClassBinding classes[] = {
        {"AutoPolygon", "cc.AutoPolygon", "", &typeid(engine::AutoPolygon), engineNoFunctions()},
        {"PolygonInfo", "cc.PolygonInfo", "", &typeid(engine::PolygonInfo), engineNoFunctions()},
    };
    // This uses the same "cc" table as the sprite classes.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

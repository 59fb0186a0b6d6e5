#include "engine/scene/Sprite.h"

#include "engine/files/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {
template <class T, class Init>
T* make(Init init) {
    T* object = new T();
    if (object->init() && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return make<Sprite>([](Sprite*) { return true; });
}

Sprite* Sprite::create(const std::string& filename) {
    return make<Sprite>([&](Sprite* s) { return s->initWithFile(filename, Rect()); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::create(const PolygonInfo& info) {
    return make<Sprite>([&](Sprite* s) { return s->initWithPolygon(info); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return nullptr;
    return make<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (filename.empty() || !FileUtils::getInstance()->isFileExist(filename)) return false;
    _fileName = filename;
    _rect = rect;
    return true;
}

bool Sprite::initWithPolygon(const PolygonInfo& info) {
    if (!initWithFile(info.getFilename(), info.rect)) return false;
    _polygonInfo = info;
    return true;
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    Rect shown = rect;
    if (shown.size.width == 0.0f && shown.size.height == 0.0f) shown.size = texture->getContentSize();
    setTexture(texture);
    _rect = shown;
    setContentSize(shown.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

SpriteBatchNode* SpriteBatchNode::create() {
    return make<SpriteBatchNode>([](SpriteBatchNode*) { return true; });
}

namespace {
void collectSprites(const Node& node, std::vector<Sprite*>* out) {
    for (Node* child : node.getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) out->push_back(sprite);
        collectSprites(*child, out);
    }
}
}  // namespace

std::vector<Sprite*> SpriteBatchNode::getDescendants() const {
    std::vector<Sprite*> sprites;
    collectSprites(*this, &sprites);
    return sprites;
}

}  // namespace engine

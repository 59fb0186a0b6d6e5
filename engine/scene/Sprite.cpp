/*
 * Builds sprites and sprite batch nodes and keeps each sprite's quad, or its polygon triangles, in
 * step with its texture, rectangle, frame offset, flips and colour. Every initialiser funnels into
 * show, which resets the sprite and then sets texture, rectangle and colour. Any change of
 * rectangle, flip or polygon ends in updateVertices. Colour changes end in updateColor, which also
 * recolours the polygon vertices. At draw time the sprite hands one quad or triangles command to
 * the renderer, falling back to a shared white texture when it has none. A batch node holds a
 * texture atlas that getTextureAtlas rebuilds on each call from the sprites below the node, taken
 * depth first.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {

// Shared two-step construction for the create functions: the object's own init runs first, then
// the given initialiser. Success hands the object to the autorelease pool. Failure deletes it
// outright, so the caller gets null and never a half-made object.
template <class T, class Init>
T* make(Init init) {
    // For Sprite, init() already runs show(nullptr, ...), so an initialiser that runs afterwards
    // starts from the empty-sprite state and calls show again.
    T* object = new T();
    if (object->init() && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// What a sprite without a texture shows: white, whatever its colour asks.
Texture2D* whiteTexture() {
    // The texture cache holds the white texture under this key, so it is built at most once and
    // then shared by every sprite without a texture.
    static const char* const kKey = "engine:white 2x2";
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* texture = cache->getTextureForKey(kKey)) return texture;
    // Before a render backend reports a usable texture size, nothing is created and null is
    // returned; draw then skips the sprite for that frame and tries again on the next.
    if (renderBackend()->maxTextureSize() <= 0) return nullptr;  // no GL yet
    // Sixteen bytes are four pixels of four bytes each, all 255, matching the 2 by 2 size passed
    // to initWithRawData.
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    Image image;
    if (!image.initWithRawData(white, sizeof(white), 2, 2, 8, true)) return nullptr;
    return cache->addImage(&image, kKey);
}

// Counts as zero only when both sides are zero: a 0 by 5 rectangle is kept as given rather than
// being replaced by the whole texture.
bool isZero(const Rect& rect) { return rect.size.width == 0.0f && rect.size.height == 0.0f; }

// Uses the texture's content size, with the origin at 0,0; a null texture gives an empty
// rectangle.
Rect wholeTexture(Texture2D* texture) {
    if (!texture) return Rect();
    const Size& size = texture->getContentSize();
    return Rect(0, 0, size.width, size.height);
}

}  // namespace

// Creation ---------------------------------------------------------------

Sprite* Sprite::create() {
    return make<Sprite>([](Sprite*) { return true; });
}

Sprite* Sprite::create(const std::string& filename) {
    return make<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::create(const PolygonInfo& info) {
    return make<Sprite>([&](Sprite* s) { return s->initWithPolygon(info); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // A null texture is turned away before anything is allocated; initWithTexture would refuse it
    // anyway.
    if (!texture) return nullptr;
    return make<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    return make<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return make<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

// Drops the reference that setTexture took.
Sprite::~Sprite() {
    if (_texture) _texture->release();
}

// An empty sprite: no texture, a zero rectangle and therefore a zero content size; draw skips it
// until a rectangle is set.
bool Sprite::init() { return show(nullptr, Rect(), false); }

bool Sprite::initWithFile(const std::string& filename) { return initWithFile(filename, Rect()); }

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    // Refused before the texture cache is asked for anything.
    if (filename.empty()) {
        log("Sprite: an empty file name gives no sprite");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;  // TextureCache and Image have logged why
    // initWithTexture calls show, which clears _fileName, so the name is stored only after it
    // succeeds.
    if (!initWithTexture(texture, isZero(rect) ? wholeTexture(texture) : rect, false)) return false;
    _fileName = filename;
    return true;
}

// The rectangle comes from the polygon information, or is the whole texture when that rectangle is
// zero.
bool Sprite::initWithPolygon(const PolygonInfo& info) {
    Texture2D* texture = TextureCache::getInstance()->addImage(info.getFilename());
    if (!texture) return false;
    if (!initWithTexture(texture, isZero(info.rect) ? wholeTexture(texture) : info.rect, false)) return false;
    _fileName = info.getFilename();
    // Set after initWithTexture because show resets _polygonInfo and _usePolygon; done earlier,
    // the polygon would be wiped.
    setPolygonInfo(info);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) { return initWithTexture(texture, wholeTexture(texture), false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    return show(texture, rect, rotated);
}

// Puts every display field back to its defaults so that re-initialising a sprite leaves nothing
// from what it showed before. The program state is set only when missing, so a program chosen
// earlier survives. The texture is set before the rectangle because setTextureCoords reads
// _texture. It always returns true.
bool Sprite::show(Texture2D* texture, const Rect& rect, bool rotated) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    _usePolygon = false;
    _polygonInfo = PolygonInfo();
    _fileName.clear();
    _quad = V3F_C4B_T2F_Quad();
    if (!getGLProgramState()) {
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    }
    setTexture(texture);
    // A zero rectangle means the whole texture only when there is a texture; without one the zero
    // rectangle stays and the sprite draws nothing.
    const Rect shown = isZero(rect) && texture ? wholeTexture(texture) : rect;
    setTextureRect(shown, rotated, shown.size);
    updateColor();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // show takes the frame's texture, rectangle and rotation; setSpriteFrame then adds the offset,
    // original size, polygon and anchor point.
    if (!show(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// Texture and rectangle --------------------------------------------------

void Sprite::setTexture(Texture2D* texture) {
    // Setting the current texture again does nothing, so no retain or release happens.
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, the usual order for swapping
    // counted references.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    markSceneChanged();
    // The blend function and the opacity-into-RGB setting follow whether the new texture has
    // premultiplied alpha.
    updateBlendFunc();
}

void Sprite::setTexture(const std::string& filename) {
    // A file that fails to load leaves the current texture and rectangle as they were; on success
    // the rectangle becomes the whole texture, unrotated.
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;
    setTexture(texture);
    setTextureRect(wholeTexture(texture));
}

// Premultiplied textures also switch on opacityModifyRGB, so updateColor scales the RGB values by
// opacity to match the premultiplied blend.
void Sprite::updateBlendFunc() {
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The order matters: _rectRotated is read by setTextureCoords, and updateVertices reads both
// _contentSize and _rect, so all three are set before it runs.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);
    updateVertices();
}

void Sprite::setVertexRect(const Rect& rect) { _rect = rect; }

void Sprite::setTextureCoords(const Rect& rect) {
    // With no texture, the corners cover the whole 0 to 1 range of whatever texture draw binds,
    // which is the white one.
    if (!_texture) {
        // White shows the same everywhere.
        _quad.bl.texCoords = Tex2F(0, 1);
        _quad.br.texCoords = Tex2F(1, 1);
        _quad.tl.texCoords = Tex2F(0, 0);
        _quad.tr.texCoords = Tex2F(1, 0);
        return;
    }
    const float atlasWidth = static_cast<float>(_texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(_texture->getPixelsHigh());
    // A texture that reports no pixels leaves the previous coordinates in place, which avoids
    // dividing by zero.
    if (atlasWidth <= 0 || atlasHeight <= 0) return;
    // Texture coordinates: u to the right, v down from the image's top row.
    if (_rectRotated) {
        // Stored a quarter turn clockwise: the picture's left edge is the
        // stored part's top row.
        float left = rect.origin.x / atlasWidth;
        // A rotated part is stored with its width and height swapped, so its horizontal extent in
        // the atlas is its height.
        float right = (rect.origin.x + rect.size.height) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // Because of the quarter turn, a horizontal flip of the picture swaps top and bottom in
        // the atlas, and a vertical flip swaps left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        // Example: a 256 by 128 texture with a rect at (64,32) of size 32 by 16 gives left 0.25,
        // right 0.375, top 0.25 and bottom 0.375.
        float left = rect.origin.x / atlasWidth;
        float right = (rect.origin.x + rect.size.width) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::updateVertices() {
    // Every change of the rectangle, the texture coordinates, the flips or
    // the polygon ends here.
    markSceneChanged();
    // The frame's offset is mirrored along with the picture so that a trimmed frame stays in the
    // right place when flipped.
    Vec2 offset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) offset.x = -offset.x;
    if (_flippedY) offset.y = -offset.y;
    // Centres the trimmed rectangle in the content and then shifts it by the offset. Example:
    // content 100 by 80, rect 60 by 40, offset (5,-3) gives (25,17), so the quad spans (25,17) to
    // (85,57); flipped in X, it starts at x = 15.
    _offsetPosition.x = offset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = offset.y + (_contentSize.height - _rect.size.height) / 2;
    const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);

    if (!_usePolygon) return;
    // The polygon's points mirror about the content's centre lines.
    _polygonVertices = _polygonInfo.triangles.verts;
    for (V3F_C4B_T2F& v : _polygonVertices) {
        if (_flippedX) v.vertices.x = _contentSize.width - v.vertices.x;
        if (_flippedY) v.vertices.y = _contentSize.height - v.vertices.y;
    }
    // The fresh copy carries the polygon's own colours, so the quad's current colour is applied
    // again.
    applyPolygonColors();
}

void Sprite::setFlippedX(bool flippedX) {
    // An unchanged flag does nothing; otherwise the texture coordinates and the vertices are both
    // rebuilt, because flipping affects each.
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    setTextureCoords(_rect);
    updateVertices();
}

void Sprite::setFlippedY(bool flippedY) {
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    setTextureCoords(_rect);
    updateVertices();
}

void Sprite::setPolygonInfo(const PolygonInfo& info) {
    _polygonInfo = info;
    // Drawing uses the triangles only when there are both vertices and indices; otherwise the quad
    // is drawn.
    _usePolygon = !info.triangles.verts.empty() && !info.triangles.indices.empty();
    updateVertices();
}

// Frames -----------------------------------------------------------------

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // The offset is stored first because setTextureRect ends in updateVertices, which uses it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // Changing the texture also resets the blend function from the texture's alpha.
    if (texture != _texture) setTexture(texture);
    _rectRotated = frame->isRotated();
    if (frame->hasPolygonInfo()) {
        _polygonInfo = frame->getPolygonInfo();
        _usePolygon = true;
    } else {
        // Without polygon information, only the flag is cleared; the old _polygonInfo stays but is
        // no longer used.
        _usePolygon = false;
    }
    // The content size becomes the frame's original size, so a trimmed frame keeps its full
    // footprint and updateVertices places the trimmed part inside it.
    setTextureRect(frame->getRect(), _rectRotated, frame->getOriginalSize());
    if (frame->hasAnchorPoint()) setAnchorPoint(frame->getAnchorPoint());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // A new frame built from the current state, with the content size as its original size; it is
    // not the frame that was set.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite::setDisplayFrameWithAnimationName() - no animation named %s", animationName.c_str());
        return;
    }
    const Vector<AnimationFrame*>& frames = animation->getFrames();
    // Out-of-range indices, negative ones included, are logged and ignored.
    if (frameIndex < 0 || frameIndex >= frames.size()) {
        log("Sprite::setDisplayFrameWithAnimationName() - the animation %s has no frame %zd", animationName.c_str(),
            frameIndex);
        return;
    }
    setSpriteFrame(frames.at(frameIndex)->getSpriteFrame());
}

SpriteBatchNode* Sprite::getBatchNode() const {
    const Node* node = this;
    // Climbs through sprite parents only. Example: batch > A > B gives the batch for B, while a
    // non-sprite, non-batch parent anywhere on the way gives null.
    while (Node* parent = node->getParent()) {
        if (auto* batch = dynamic_cast<SpriteBatchNode*>(parent)) return batch;
        if (!dynamic_cast<Sprite*>(parent)) return nullptr;
        node = parent;
    }
    return nullptr;
}

ssize_t Sprite::getAtlasIndex() const {
    SpriteBatchNode* batch = getBatchNode();
    // The index is the sprite's position in getDescendants, which is also the order
    // getTextureAtlas writes quads in.
    return batch ? batch->atlasIndexForChild(const_cast<Sprite*>(this)) : -1;
}

TextureAtlas* Sprite::getTextureAtlas() const {
    SpriteBatchNode* batch = getBatchNode();
    return batch ? batch->getTextureAtlas() : nullptr;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    const Rect& r = frame->getRect();
    // An exact match of texture, rectangle and offset; rotation and original size are not
    // compared.
    return frame->getTexture() == _texture && r.origin.x == _rect.origin.x && r.origin.y == _rect.origin.y &&
           r.size.width == _rect.size.width && r.size.height == _rect.size.height &&
           frame->getOffset().x == _unflippedOffsetPositionFromCenter.x &&
           frame->getOffset().y == _unflippedOffsetPositionFromCenter.y;
}

// Colour -----------------------------------------------------------------

void Sprite::setOpacityModifyRGB(bool modify) {
    // An unchanged value does nothing; a change rebuilds the vertex colours.
    if (_opacityModifyRGB == modify) return;
    _opacityModifyRGB = modify;
    markSceneChanged();
    updateColor();
}

void Sprite::updateColor() {
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Integer arithmetic truncates: r 200 at opacity 128 gives 25600 / 255, which is 100.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    // All four corners get one colour, and applyPolygonColors copies it from the bottom-left
    // corner.
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
    applyPolygonColors();
}

void Sprite::applyPolygonColors() {
    if (!_usePolygon) return;
    for (V3F_C4B_T2F& v : _polygonVertices) v.colors = _quad.bl.colors;
}

// Drawing ----------------------------------------------------------------

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // An empty rectangle, for example that of Sprite::create(), is never submitted.
    if (!renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    Texture2D* texture = _texture ? _texture : whiteTexture();
    if (!texture) return;
    GLProgramState* state = getGLProgramState();
    // Runs when the state is missing at draw time; a program set in _glProgram is preferred over
    // the default one.
    if (!state) {
        // Made before the GL view started its programs: take them now.
        if (_glProgram) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgram(_glProgram));
        } else {
            setGLProgramState(
                GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        }
        state = getGLProgramState();
        if (!state) return;
    }
    // Checked on every visit: what is visible changes without the sprite
    // moving (a new design resolution, a render target being drawn into).
    _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds) return;
    if (_usePolygon) {
        // The triangles point into _polygonVertices and the index list, so both must stay
        // unchanged while the command is in use.
        TrianglesCommand::Triangles triangles;
        triangles.verts = _polygonVertices.data();
        triangles.indices = _polygonInfo.triangles.indices.data();
        triangles.vertCount = static_cast<int>(_polygonVertices.size());
        triangles.indexCount = static_cast<int>(_polygonInfo.triangles.indices.size());
        _trianglesCommand.init(_globalZOrder, texture, state, _blendFunc, triangles, transform, flags);
        renderer->addCommand(&_trianglesCommand, this);
    } else {
        // Each sprite reuses its own command objects, initialising them again before every
        // submission.
        _quadCommand.init(_globalZOrder, texture, state, _blendFunc, &_quad, 1, transform, flags);
        renderer->addCommand(&_quadCommand, this);
    }
}

// Batch node -------------------------------------------------------------

SpriteBatchNode* SpriteBatchNode::create() {
    return make<SpriteBatchNode>([](SpriteBatchNode*) { return true; });
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity) {
    return make<SpriteBatchNode>([&](SpriteBatchNode* b) { return b->initWithFile(fileImage, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    return make<SpriteBatchNode>([&](SpriteBatchNode* b) { return b->initWithTexture(texture, capacity); });
}

SpriteBatchNode::~SpriteBatchNode() {
    if (_texture) _texture->release();
    if (_textureAtlas) _textureAtlas->release();
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!texture) return false;
    // A non-positive capacity falls back to 29 quads.
    auto* atlas = new TextureAtlas();
    atlas->initWithCapacity(capacity > 0 ? capacity : 29);
    setTextureAtlas(atlas);
    // setTextureAtlas took its own reference, so the creation reference is dropped here.
    atlas->release();
    // Set after the atlas exists so that setTexture passes the texture on to it.
    setTexture(texture);
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity) {
    // A file that fails to load gives a null texture, which initWithTexture refuses.
    return initWithTexture(TextureCache::getInstance()->addImage(fileImage), capacity);
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    markSceneChanged();
    if (_textureAtlas) _textureAtlas->setTexture(texture);
    // A null texture counts as premultiplied.
    _blendFunc = texture && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_PREMULTIPLIED;
}

void SpriteBatchNode::setBlendFunc(const BlendFunc& blendFunc) {
    if (blendFunc != _blendFunc) markSceneChanged();
    _blendFunc = blendFunc;
    // Pushed to every sprite at any depth, not only to direct children.
    for (Sprite* sprite : getDescendants()) sprite->setBlendFunc(blendFunc);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) {
        if (_texture && sprite->getTexture() != _texture) {
            log("SpriteBatchNode: a sprite of another texture joins the batch; it is drawn on its own");
        }
        // A sprite joining a batch that has a texture takes the batch's blend function, whatever
        // its own texture.
        if (_texture) sprite->setBlendFunc(_blendFunc);
    }
    Node::addChild(child, localZOrder, name);
    // The count covers every sprite below the node, including any inside the new child, so a child
    // with its own sprite children can grow the capacity more than once.
    fitCapacity(static_cast<ssize_t>(getDescendants().size()));
}

namespace {
// Pre-order, depth first: a sprite comes before its own children. Example: children A (holding A1)
// and B give A, A1, B. It also descends into children that are not sprites.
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

TextureAtlas* SpriteBatchNode::getTextureAtlas() const {
    if (!_textureAtlas) {
        // A batch made without a texture: an atlas of the default capacity.
        auto* atlas = new TextureAtlas();
        atlas->initWithCapacity(29);
        if (_texture) atlas->setTexture(_texture);
        const_cast<SpriteBatchNode*>(this)->_textureAtlas = atlas;
    }
    // Every call clears the atlas and writes one quad per sprite, so the atlas always matches the
    // current tree and transforms.
    const std::vector<Sprite*> sprites = getDescendants();
    fitCapacity(static_cast<ssize_t>(sprites.size()));
    _textureAtlas->removeAllQuads();
    const Mat4 toBatch = getWorldToNodeTransform();
    for (size_t i = 0; i < sprites.size(); ++i) {
        V3F_C4B_T2F_Quad quad = sprites[i]->getQuad();
        // Node space to world space, then world space to the batch's space, so each corner ends up
        // relative to the batch node.
        const Mat4 transform = toBatch * sprites[i]->getNodeToWorldTransform();
        for (V3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) transform.transformPoint(&corner->vertices);
        _textureAtlas->updateQuad(quad, static_cast<ssize_t>(i));
    }
    return _textureAtlas;
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    // Null and the current atlas are both ignored; an atlas that already has a texture passes it
    // to the batch.
    if (!atlas || atlas == _textureAtlas) return;
    atlas->retain();
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = atlas;
    if (atlas->getTexture()) setTexture(atlas->getTexture());
}

void SpriteBatchNode::fitCapacity(ssize_t count) const {
    TextureAtlas* atlas = _textureAtlas;
    // Only grows the atlas; a count that already fits leaves it untouched.
    if (!atlas || count <= atlas->getCapacity()) return;
    ssize_t capacity = atlas->getCapacity();
    while (capacity < count) capacity = (capacity + 1) * 4 / 3;
    atlas->resizeCapacity(capacity);
}

void SpriteBatchNode::reserveCapacity(ssize_t newCapacity) {
    // Reached through getTextureAtlas, so the quads are rebuilt first; a smaller capacity never
    // shrinks the atlas.
    TextureAtlas* atlas = getTextureAtlas();
    if (newCapacity > atlas->getCapacity()) atlas->resizeCapacity(newCapacity);
}

void SpriteBatchNode::increaseAtlasCapacity() {
    TextureAtlas* atlas = getTextureAtlas();
    // Grows unconditionally, by the same step as fitCapacity: 29 becomes 40.
    atlas->resizeCapacity((atlas->getCapacity() + 1) * 4 / 3);
}

// The index counts direct children, not atlas quads.
void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup) {
    if (index < 0 || index >= getChildrenCount()) {
        log("SpriteBatchNode::removeChildAtIndex() - there is no child %zd", index);
        return;
    }
    removeChild(getChildren().at(index), doCleanup);
}

ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite) const {
    const std::vector<Sprite*> sprites = getDescendants();
    auto it = std::find(sprites.begin(), sprites.end(), sprite);
    return it == sprites.end() ? -1 : static_cast<ssize_t>(it - sprites.begin());
}

// In pre-order a sprite comes before everything below it, so its own index is the lowest.
ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite) const { return atlasIndexForChild(sprite); }

ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite) const {
    ssize_t index = atlasIndexForChild(sprite);
    if (index < 0) return index;
    // The sprites below it follow it in the atlas.
    std::vector<Sprite*> below;
    collectSprites(*sprite, &below);
    // The subtree occupies consecutive indices. Example: A at index 0 with one sprite A1 below it
    // gives a highest index of 1.
    return index + static_cast<ssize_t>(below.size());
}

}  // namespace engine

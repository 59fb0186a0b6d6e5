/*
 * Keeps a texture made of equal cells and a list of quads, one per cell shown, and draws the first
 * of them with one QuadCommand. initWithTexture checks the cell size against the texture and
 * stores it before calling setTexture. setTexture derives the cells per row and column and the
 * blend function from it, then asks the subclass to refill the quads through updateAtlasValues.
 * setQuad writes one cell's corners and texture coordinates, updateColor repaints every quad with
 * the current tint, and draw chooses a shader on first use and queues the command.
 */
#include "engine/scene/AtlasNode.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    auto* node = new AtlasNode();
    if (!node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        // Not yet autoreleased, so deleting it here frees it.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

AtlasNode::~AtlasNode() {
    if (_texture) _texture->release();
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    Texture2D* texture = TextureCache::getInstance()->addImage(tile);
    if (!texture) {
        log("AtlasNode: the image \"%s\" cannot be read", tile.c_str());
        return false;
    }
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    if (!texture || !Node::init()) return false;
    // Cells must have a positive size and fit within the texture, so at least one fits per row and
    // per column.
    if (tileWidth <= 0 || tileHeight <= 0 || tileWidth > texture->getPixelsWide() ||
        tileHeight > texture->getPixelsHigh()) {
        log("AtlasNode: cells of %d x %d do not fit an image of %d x %d", tileWidth, tileHeight,
            texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    // Stored before setTexture, which divides the texture size by them.
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    setTexture(texture);
    // This only reserves space; setQuad grows the list as cells are written, and a negative count
    // reserves nothing.
    _quads.reserve(static_cast<size_t>(std::max(0, itemsToRender)));
    return true;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one is released; an equal pointer has already
    // returned above.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    markSceneChanged();
    if (!_texture) return;
    _itemsPerRow = _itemWidth > 0 ? _texture->getPixelsWide() / _itemWidth : 0;
    _itemsPerColumn = _itemHeight > 0 ? _texture->getPixelsHigh() / _itemHeight : 0;
    // A blend function set through setBlendFunc before a later setTexture is overwritten here.
    _blendFunc = _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    updateAtlasValues();
}

Color4B AtlasNode::quadColour() const {
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    const unsigned o = _displayedOpacity;
    // With premultiplied alpha, each channel is scaled by the opacity in integer maths: red 200 at
    // opacity 128 gives 200 * 128 / 255 = 100.
    auto channel = [&](uint8_t c) { return static_cast<uint8_t>(premultiplied ? c * o / 255u : c); };
    return Color4B(channel(_displayedColor.r), channel(_displayedColor.g), channel(_displayedColor.b), _displayedOpacity);
}

void AtlasNode::setQuad(size_t quad, int index, const Vec2& origin) {
    markSceneChanged();
    if (quad >= _quads.size()) _quads.resize(quad + 1);
    V3F_C4B_T2F_Quad& q = _quads[quad];
    // Expects a texture to be set, since its size is read without a null check.
    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    // For example, a texture 256 pixels wide with 32-pixel cells has 8 cells per row, so index 10
    // is row 1, column 2, with u from 64/256 = 0.25 to 96/256 = 0.375.
    const int row = _itemsPerRow > 0 ? index / _itemsPerRow : 0;
    const int column = _itemsPerRow > 0 ? index % _itemsPerRow : 0;
    const float u0 = static_cast<float>(column * _itemWidth) / width;
    const float u1 = static_cast<float>((column + 1) * _itemWidth) / width;
    const float v0 = static_cast<float>(row * _itemHeight) / height;  // the image's top row is v = 0
    const float v1 = static_cast<float>((row + 1) * _itemHeight) / height;
    const float x0 = origin.x, y0 = origin.y;
    const float x1 = x0 + static_cast<float>(_itemWidth), y1 = y0 + static_cast<float>(_itemHeight);
    const Color4B colour = quadColour();
    // The top corners take y1 and v0 because node y grows upward while the image's v grows
    // downward.
    q.tl = {Vec3(x0, y1, 0), colour, Tex2F(u0, v0)};
    q.bl = {Vec3(x0, y0, 0), colour, Tex2F(u0, v1)};
    q.tr = {Vec3(x1, y1, 0), colour, Tex2F(u1, v0)};
    q.br = {Vec3(x1, y0, 0), colour, Tex2F(u1, v1)};
}

void AtlasNode::updateColor() {
    const Color4B colour = quadColour();
    // Only the colours change; positions and texture coordinates stay as they were.
    for (V3F_C4B_T2F_Quad& q : _quads) q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = colour;
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Draws at most the quads that exist, even when _quadsToDraw is larger.
    const ssize_t count = std::min<ssize_t>(_quadsToDraw, static_cast<ssize_t>(_quads.size()));
    if (!_texture || count <= 0) return;
    // The program state is chosen on the first draw that has quads, then kept.
    if (!_glProgramState) {
        GLProgramState* state =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        if (!state) return;
        setGLProgramState(state);
    }
    _command.init(_globalZOrder, _texture, _glProgramState, _blendFunc, _quads.data(), static_cast<int>(count),
                  transform, flags);
    // The command points into _quads, so the quads must not be resized before the renderer has
    // run.
    renderer->addCommand(&_command, this);
}

}  // namespace engine

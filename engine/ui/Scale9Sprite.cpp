/*
 * Draws a picture stretched to any content size as a grid of textured quads, up to nine when
 * slicing is on and up to one when it is off. With slicing on, the cap insets keep their length
 * and the middle stretches. Every create, init and update path ends in show(), which retains the
 * texture and records the frame's rect, rotation, offset and original size, then resets the insets
 * and content size. Changes to insets, size, flips or rendering type only mark the quads dirty.
 * buildQuads() rebuilds them lazily from getQuads() or draw(), and draw() hands them to the
 * renderer as one command.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Helper.h"

namespace engine {
namespace ui {

namespace {

// Runs the base init and then the given one; on success the picture joins the autorelease pool,
// otherwise it is deleted and null is returned, so callers never receive a half-initialised
// object.
template <class Init>
Scale9Sprite* make(Scale9Sprite* picture, Init init) {
    if (picture->init() && init(picture)) {
        picture->autorelease();
        return picture;
    }
    delete picture;
    return nullptr;
}

// Only the size counts, so a zero-sized rect at any origin is "absent": Rect::ZERO means the whole
// texture for the shown rect and the default thirds for the insets.
bool isZero(const Rect& rect) { return rect.size.width == 0.0f && rect.size.height == 0.0f; }

// Where the grid's lines of one axis lie in the picture and on the screen:
// `count` cells, cell i from from[i] to from[i + 1] in the picture and from
// to[i] to to[i + 1] in the content.
struct Axis {
    float from[4];
    float to[4];
    // 3 for a sliced axis and 1 for a whole one; entries past count + 1 are not read.
    int count;
};

// The lines of an axis of `own` picture units drawn `size` long with insets
// `low` and `high`: the insets keep their length, the middle takes the rest;
// too short for both insets, they shrink alike and the middle goes.
Axis slicedAxis(float own, float size, float low, float high) {
    float lowOut = low, highOut = high;
    // Example: own 30, insets 10 and 10, size 15 gives k = 0.75, so to = {0, 7.5, 7.5, 15} and the
    // middle cell has no length, which buildQuads skips; size 50 gives to = {0, 10, 40, 50}. The k
    // guard keeps two zero insets from dividing by zero.
    if (size < low + high) {
        const float k = low + high > 0 ? size / (low + high) : 0.0f;
        lowOut = low * k;
        highOut = high * k;
    }
    return Axis{{0, low, own - high, own}, {0, lowOut, size - highOut, size}, 3};
}

// One cell maps the whole picture length onto the whole content length.
Axis wholeAxis(float own, float size) { return Axis{{0, own, 0, 0}, {0, size, 0, 0}, 1}; }

// The content coordinate of picture coordinate `p` inside cell i.
float place(const Axis& axis, int i, float p) {
    // Linear map within one cell. Example: from {0, 10, 20, 30}, to {0, 10, 40, 50}, i 1, p 15
    // gives 10 + 5 * 30 / 10 = 25. A cell of zero picture length, such as a zero inset, maps to
    // its start instead of dividing by zero.
    const float span = axis.from[i + 1] - axis.from[i];
    if (span <= 0) return axis.to[i];
    return axis.to[i] + (p - axis.from[i]) * (axis.to[i + 1] - axis.to[i]) / span;
}

}  // namespace

// Creation ---------------------------------------------------------------

Scale9Sprite* Scale9Sprite::create() {
    // A picture with no texture: draw() returns at once until one is shown.
    return make(new Scale9Sprite(), [](Scale9Sprite*) { return true; });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return create(file, rect, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return make(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // A null frame is rejected before anything is allocated.
    if (!frame) return nullptr;
    return make(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return make(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

// Gives back the one reference show() took.
Scale9Sprite::~Scale9Sprite() {
    if (_texture) _texture->release();
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    // Cascading lets the parent's colour and opacity reach the displayed colour that vertexColor()
    // reads.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    if (file.empty()) {
        log("Scale9Sprite: an empty file name gives no picture");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;  // TextureCache and Image have logged why
    const Size& whole = texture->getContentSize();
    // Example: a zero rect on a 64 x 32 texture shows (0, 0, 64, 32), and that size also becomes
    // the original size.
    const Rect shown = isZero(rect) ? Rect(0, 0, whole.width, whole.height) : rect;
    return show(texture, shown, false, Vec2::ZERO, shown.size, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return setSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Scale9Sprite: no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    return setSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // A missing frame or texture fails without touching the current picture.
    if (!frame || !frame->getTexture()) return false;
    return show(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
                frame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    // No offset and an original size equal to the rect: the frame counts as untrimmed.
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    if (!sprite || !sprite->getTexture()) return false;
    return show(sprite->getTexture(), rect, rotated, offset, originalSize, capInsets);
}

bool Scale9Sprite::show(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& originalSize, const Rect& capInsets) {
    if (!texture) return false;
    // Retain before release, so showing the texture already held never lets its count fall to zero
    // in between.
    texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // A frame without an original size is untrimmed.
    _originalSize = originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
    // The cached sprite belongs to the old frame; getSprite() rebuilds it on demand.
    _sprite = nullptr;
    // Premultiplied textures also premultiply the vertex colour (see vertexColor), matching their
    // blend function.
    if (_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _opacityModifyRGB = true;
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = false;
    }
    _capInsets = capInsets;
    // Needs _originalSize set above; the insets are measured against it.
    updateInsets();
    // Resets the drawn size to the picture's own size, so a size set earlier is lost.
    setContentSize(_originalSize);
    _quadsDirty = true;
    markSceneChanged();
    return true;
}

// The copy shares this picture's texture and frame data but takes the new insets; without a
// texture it is an empty picture.
Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    auto* copy = new Scale9Sprite();
    return make(copy, [&](Scale9Sprite* s) {
        if (!_texture) return true;
        if (!s->show(_texture, _rect, _rotated, _offset, _originalSize, capInsets)) return false;
        // show() has just reset the copy to the original size, so this restores the current drawn
        // size.
        s->setContentSize(_contentSize);
        return true;
    });
}

// Insets -----------------------------------------------------------------

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    updateInsets();
}

void Scale9Sprite::updateInsets() {
    // Example: a 30 x 60 picture with zero insets gets the centre (10, 20, 10, 20): left 10, top
    // 20, right 10, bottom 20.
    const float w = _originalSize.width, h = _originalSize.height;
    // Cut to the picture: a centre reaching out of it slices at its edge.
    const Rect centre =
        Helper::restrictCapInsetRect(isZero(_capInsets) ? Rect(w / 3, h / 3, w / 3, h / 3) : _capInsets, _originalSize);
    _insetLeft = centre.getMinX();
    _insetTop = centre.getMinY();
    _insetRight = w - centre.getMaxX();
    _insetBottom = h - centre.getMaxY();
    _quadsDirty = true;
    markSceneChanged();
}

void Scale9Sprite::setInsetLeft(float inset) {
    // Keeps the centre's right edge fixed. Example: width 30, right inset 10, so right is 20;
    // inset 5 gives a centre at x 5 and 15 wide.
    const float right = _originalSize.width - _insetRight;
    setCapInsets(Rect(inset, _insetTop, right - inset, _originalSize.height - _insetTop - _insetBottom));
}

void Scale9Sprite::setInsetTop(float inset) {
    // Keeps the centre's lower edge fixed while its upper edge moves to `inset`.
    const float bottom = _originalSize.height - _insetBottom;
    setCapInsets(Rect(_insetLeft, inset, _originalSize.width - _insetLeft - _insetRight, bottom - inset));
}

void Scale9Sprite::setInsetRight(float inset) {
    // Left and vertical insets stay; only the centre's width changes.
    setCapInsets(Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - inset,
                      _originalSize.height - _insetTop - _insetBottom));
}

void Scale9Sprite::setInsetBottom(float inset) {
    setCapInsets(Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - _insetRight,
                      _originalSize.height - _insetTop - inset));
}

// Look -------------------------------------------------------------------

void Scale9Sprite::setScale9Enabled(bool enabled) {
    setRenderingType(enabled ? RenderingType::SLICE : RenderingType::SIMPLE);
}

void Scale9Sprite::setRenderingType(RenderingType type) {
    // Same type: nothing to rebuild.
    if (type == _renderingType) return;
    _renderingType = type;
    _quadsDirty = true;
    markSceneChanged();
}

void Scale9Sprite::setState(State state) {
    _state = state;
    // The state is kept so draw() can reapply it when no program state exists yet.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        state == State::GRAY ? GLProgram::SHADER_NAME_POSITION_GRAYSCALE
                             : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

void Scale9Sprite::setFlippedX(bool flipped) {
    // Flips are applied only when the quads are rebuilt.
    _flippedX = flipped;
    _quadsDirty = true;
    markSceneChanged();
}

void Scale9Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    _quadsDirty = true;
    markSceneChanged();
}

Sprite* Scale9Sprite::getSprite() {
    // Built lazily and cached until the next show().
    if (!_sprite && _texture) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
        _sprite = Sprite::createWithSpriteFrame(frame);
    }
    return _sprite;
}

void Scale9Sprite::setOpacityModifyRGB(bool modify) {
    if (_opacityModifyRGB == modify) return;
    _opacityModifyRGB = modify;
    markSceneChanged();
    updateColor();
}

void Scale9Sprite::setContentSize(const Size& size) {
    // An unchanged size returns early so the quads are not rebuilt.
    if (size.width == _contentSize.width && size.height == _contentSize.height) return;
    Node::setContentSize(size);
    _quadsDirty = true;
    markSceneChanged();
}

Color4B Scale9Sprite::vertexColor() const {
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // Example: red 200 at opacity 128 becomes 200 * 128 / 255 = 100 in integer arithmetic.
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    return color;
}

void Scale9Sprite::updateColor() {
    const Color4B color = vertexColor();
    // Recolours the existing quads without rebuilding them; quads built later read vertexColor()
    // themselves.
    for (V3F_C4B_T2F_Quad& quad : _quads) quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
}

// Drawing ----------------------------------------------------------------

void Scale9Sprite::buildQuads() {
    // Cleared first, so an early return leaves an empty but built list, and draw() then returns
    // without drawing.
    _quadsDirty = false;
    _quads.clear();
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    // Texture coordinates are fractions of the whole atlas.
    const float atlasWidth = static_cast<float>(_texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(_texture->getPixelsHigh());
    if (atlasWidth <= 0 || atlasHeight <= 0) return;

    const float w = _originalSize.width, h = _originalSize.height;
    const bool sliced = _renderingType == RenderingType::SLICE;
    // Picture coordinates from the bottom-left of the original picture.
    const Axis xs = sliced ? slicedAxis(w, _contentSize.width, _insetLeft, _insetRight) : wholeAxis(w, _contentSize.width);
    const Axis ys = sliced ? slicedAxis(h, _contentSize.height, _insetBottom, _insetTop) : wholeAxis(h, _contentSize.height);
    // The part the texture holds (a trimmed frame holds less than the picture).
    const float keptLeft = (w - _rect.size.width) / 2 + _offset.x;
    const float keptBottom = (h - _rect.size.height) / 2 + _offset.y;
    const float keptRight = keptLeft + _rect.size.width, keptTop = keptBottom + _rect.size.height;

    // Texture coordinates of a picture point (x from the left, y from the bottom).
    auto texCoords = [&](float x, float y) {
        // Measured from the top because the atlas rect's rows run downward from its origin.
        const float fromLeft = x - keptLeft, fromTop = keptTop - y;
        if (_rotated) {
            // Stored a quarter turn clockwise: the picture's left edge is the stored part's top row.
            return Tex2F((_rect.origin.x + (_rect.size.height - fromTop)) / atlasWidth,
                         (_rect.origin.y + fromLeft) / atlasHeight);
        }
        return Tex2F((_rect.origin.x + fromLeft) / atlasWidth, (_rect.origin.y + fromTop) / atlasHeight);
    };
    const Color4B color = vertexColor();
    for (int row = 0; row < ys.count; ++row) {
        // Each cell is clipped to the kept part; a cell lying wholly in the trimmed margin is
        // skipped.
        const float y0 = std::max(ys.from[row], keptBottom), y1 = std::min(ys.from[row + 1], keptTop);
        if (y1 <= y0) continue;
        const float bottom = place(ys, row, y0), top = place(ys, row, y1);
        // Cells squeezed to no height, such as the middle row when the content is shorter than
        // both insets, are dropped.
        if (top <= bottom) continue;
        for (int column = 0; column < xs.count; ++column) {
            const float x0 = std::max(xs.from[column], keptLeft), x1 = std::min(xs.from[column + 1], keptRight);
            if (x1 <= x0) continue;
            float left = place(xs, column, x0), right = place(xs, column, x1);
            if (right <= left) continue;
            float quadBottom = bottom, quadTop = top;
            V3F_C4B_T2F_Quad quad;
            quad.bl.texCoords = texCoords(x0, y0);
            quad.br.texCoords = texCoords(x1, y0);
            quad.tl.texCoords = texCoords(x0, y1);
            quad.tr.texCoords = texCoords(x1, y1);
            // Mirror across the content. Example: width 50, left 0, right 10 becomes left 40,
            // right 50, and bl's texture corner then lands at x 50.
            if (_flippedX) {
                std::swap(left, right);
                left = _contentSize.width - left;
                right = _contentSize.width - right;
            }
            if (_flippedY) {
                std::swap(quadBottom, quadTop);
                quadBottom = _contentSize.height - quadBottom;
                quadTop = _contentSize.height - quadTop;
            }
            // Flipped, the corners trade places: bl stays at the texture's
            // bottom-left whatever side of the content it lands on.
            quad.bl.vertices = Vec3(_flippedX ? right : left, _flippedY ? quadTop : quadBottom, 0);
            quad.br.vertices = Vec3(_flippedX ? left : right, _flippedY ? quadTop : quadBottom, 0);
            quad.tl.vertices = Vec3(_flippedX ? right : left, _flippedY ? quadBottom : quadTop, 0);
            quad.tr.vertices = Vec3(_flippedX ? left : right, _flippedY ? quadBottom : quadTop, 0);
            quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
            _quads.push_back(quad);
        }
    }
}

const std::vector<V3F_C4B_T2F_Quad>& Scale9Sprite::getQuads() {
    if (_quadsDirty) buildQuads();
    return _quads;
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !_texture) return;
    // Changes since the last frame are rebuilt here.
    if (_quadsDirty) buildQuads();
    if (_quads.empty()) return;
    if (!getGLProgramState()) {
        // Made before the GL view started its programs: take them now.
        setState(_state);
        if (!getGLProgramState()) return;
    }
    // Culling: off-screen pictures add no command.
    if (!renderer->checkVisibility(transform, _contentSize)) return;
    // The command points into _quads rather than copying the quads.
    _command.init(_globalZOrder, _texture, getGLProgramState(), _blendFunc, _quads.data(),
                  static_cast<int>(_quads.size()), transform, flags);
    renderer->addCommand(&_command, this);
}

}  // namespace ui
}  // namespace engine

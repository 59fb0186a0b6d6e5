/*
 * Gives a node an off-screen target: a texture bound to a GL frame buffer, shown in the scene
 * through a sprite that is flipped vertically. begin saves the scene's projection and pushes a
 * fresh renderer queue, so nodes visited afterwards add their commands there instead of to the
 * screen. end pops that queue and, inside drawIntoTarget, binds the frame buffer, sets the
 * viewport and projection, runs any pending clear, renders the gathered commands and then restores
 * the previous state. Clearing is deferred: the beginWithClear variants only record flags and
 * values for end to apply. newImage and saveToFile read the frame buffer back into an Image.
 */
#include "engine/scene/RenderTexture.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/FramebufferPixels.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Target coordinates: (0, 0) at the bottom-left pixel, one unit a pixel.
Mat4 targetProjection(int width, int height) {
    // For a 128-pixel-wide target, pixel x 0 lands at 2*0/128 - 1 = -1 and x 128 at 2*128/128 - 1
    // = +1, the left and right edges of GL's clip space; y works the same way with the height.
    Mat4 projection;
    projection.m[0] = 2.0f / static_cast<float>(width);
    projection.m[5] = 2.0f / static_cast<float>(height);
    projection.m[10] = -1.0f / 1024.0f;
    projection.m[12] = -1.0f;
    projection.m[13] = -1.0f;
    return projection;
}

}  // namespace

// On failure the object is deleted rather than released, because it has not been autoreleased yet.
// The destructor then frees whatever initWithWidthAndHeight had already made.
RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, bool withDepthStencil) {
    auto* target = new RenderTexture();
    if (!target->init() || !target->initWithWidthAndHeight(width, height, format, withDepthStencil)) {
        delete target;
        return nullptr;
    }
    target->autorelease();
    return target;
}

RenderTexture::~RenderTexture() {
    // A begin with no matching end left a queue pushed; popping it keeps the renderer's queue
    // stack balanced.
    if (_drawing) Director::getInstance()->getRenderer()->popQueue();  // forget what was gathered
    if (_framebuffer) renderBackend()->deleteFramebuffer(_framebuffer, _depthStencil);
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
}

// Sizes of zero or less are refused. Colour formats outside the five listed fall back to RGBA8888.
bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, bool withDepthStencil) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture: a %d x %d target has no pixels", width, height);
        return false;
    }
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888 && format != PixelFormat::RGBA4444 &&
        format != PixelFormat::RGB565 && format != PixelFormat::RGB5A1) {
        format = PixelFormat::RGBA8888;  // a colour format GL can draw into
    }
    _texture = new Texture2D();
    if (!_texture->initWithData(nullptr, 0, format, width, height,
                                Size(static_cast<float>(width), static_cast<float>(height)))) {
        return false;  // logged by the texture
    }
    // Premultiplied sprites blended into it leave premultiplied pixels.
    _texture->setPremultipliedAlpha(true);
    // _depthStencil is passed by address so the backend can report the depth-stencil buffer, which
    // the destructor deletes together with the frame buffer.
    _framebuffer = renderBackend()->createFramebuffer(_texture->getName(), width, height, withDepthStencil,
                                                      &_depthStencil);
    if (!_framebuffer) {
        log("RenderTexture: GL made no frame buffer for a %d x %d target", width, height);
        return false;
    }
    _width = width;
    _height = height;
    // The sprite is retained here and released in the destructor.
    _sprite = Sprite::createWithTexture(_texture);
    if (!_sprite) return false;
    _sprite->retain();
    // GL's rows run bottom-up; the sprite shows them the right way round.
    _sprite->setFlippedY(true);
    // This must come after _width and _height are set, because drawIntoTarget uses them for the
    // viewport and projection. It runs a full begin/end, so a new target starts transparent black.
    clear(0, 0, 0, 0);
    return true;
}

// The viewport and frame-buffer binding are saved first and restored last, in reverse order, so
// drawing into the target leaves the screen pass as it was.
template <class Work>
void RenderTexture::drawIntoTarget(Work work) {
    RenderBackend* backend = renderBackend();
    Renderer* renderer = Director::getInstance()->getRenderer();
    int viewport[4];
    backend->getViewport(viewport);
    const unsigned int previous = backend->bindFramebuffer(_framebuffer);
    // Example: a 480 x 320-point fullRect drawn into 960 x 640 pixels gives a ratio of 2. With
    // rtBegin (100, 50), the viewport origin is (-200, -100), so scene point (100, 50) lands on
    // target pixel (0, 0).
    if (_virtualViewport && _fullRect.size.width > 0 && _fullRect.size.height > 0) {
        // The full picture's pixels, placed so that rtBegin lands on the target's first pixel.
        const float xRatio = _fullViewport.size.width / _fullRect.size.width;
        const float yRatio = _fullViewport.size.height / _fullRect.size.height;
        backend->viewport(static_cast<int>((_fullRect.origin.x - _rtBegin.x) * xRatio),
                          static_cast<int>((_fullRect.origin.y - _rtBegin.y) * yRatio),
                          static_cast<int>(_fullViewport.size.width), static_cast<int>(_fullViewport.size.height));
    } else {
        backend->viewport(0, 0, _width, _height);
    }
    const Mat4 projection = renderer->getProjection();
    // _sceneProjection is the one saved by the last begin. Every path here comes through end, so
    // begin has always run first.
    renderer->setProjection(_keepMatrix ? _sceneProjection : targetProjection(_width, _height));
    // The clips of a pass this one interrupts do not reach into the target.
    Renderer::ClipState clips = renderer->suspendClipping();
    work(renderer, backend);
    renderer->resumeClipping(std::move(clips));
    // The target's texture may be on the screen: its new content shows in the next frame.
    markPictureChanged();
    renderer->setProjection(projection);
    backend->bindFramebuffer(previous);
    backend->viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// While a gathering is open, a second begin is ignored, and the first end closes it.
void RenderTexture::begin() {
    if (_drawing) return;  // one gathering at a time per target
    Renderer* renderer = Director::getInstance()->getRenderer();
    _sceneProjection = renderer->getProjection();
    renderer->pushQueue();
    _drawing = true;
}

// An unchanged sprite returns early, so it is never released while still in use.
void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    markPictureChanged();
}

// Once set, it stays on; drawIntoTarget uses it only while fullRect has a positive width and
// height.
void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport) {
    _virtualViewport = true;
    _rtBegin = rtBegin;
    _fullRect = fullRect;
    _fullViewport = fullViewport;
}

// If a gathering is already open, begin returns early, but the pending clear is still replaced.
void RenderTexture::beginWithClearFlags(unsigned int flags, const Color4F& color, float depth, int stencil) {
    begin();
    _pendingClear = flags;
    _pendingColor = color;
    _pendingDepth = depth;
    _pendingStencil = stencil;
}

// Colour only; the depth and stencil values are not used because their flags are off.
void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClearFlags(kClearColor, Color4F(r, g, b, a), 1.0f, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClearFlags(kClearColor | kClearDepth, Color4F(r, g, b, a), depthValue, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClearFlags(kClearColor | kClearDepth | kClearStencil, Color4F(r, g, b, a), depthValue, stencilValue);
}

// The pending clear is reset before drawing, so a later plain begin keeps the content instead of
// clearing it again.
void RenderTexture::end() {
    if (!_drawing) return;
    Renderer::Queue gathered = Director::getInstance()->getRenderer()->popQueue();
    _drawing = false;
    const unsigned int clearFlags = _pendingClear;
    _pendingClear = 0;
    drawIntoTarget([&](Renderer* renderer, RenderBackend* backend) {
        if (clearFlags) backend->clear(clearFlags, _pendingColor, _pendingDepth, _pendingStencil);
        renderer->renderQueue(gathered);
    });
}

// Called during a gathering, this ends that gathering: the clear runs first, then what was
// gathered.
void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depthValue) {
    beginWithClearFlags(kClearDepth, Color4F(), depthValue, 0);
    end();
}

void RenderTexture::clearStencil(int stencilValue) {
    beginWithClearFlags(kClearStencil, Color4F(), 1.0f, stencilValue);
    end();
}

// The caller owns the returned image. The call returns null when there is no frame buffer.
Image* RenderTexture::newImage(bool flipImage) const {
    if (!_framebuffer) return nullptr;
    const std::vector<unsigned char> pixels = readFramebufferPixels(_framebuffer, 0, 0, _width, _height, flipImage);
    auto* image = new Image();
    image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), _width, _height, 8, true);
    return image;
}

// Rows are always flipped so the top row comes first, as files store it. The image is released
// whether or not the write succeeded.
bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA) {
    Image* image = newImage(true);
    if (!image) return false;
    const bool ok = image->saveToFile(filename, !isRGBA);
    image->release();
    return ok;
}

bool RenderTexture::saveToFile(const std::string& filename, Image::Format format, bool isRGBA) {
    Image* image = newImage(true);
    if (!image) return false;
    const bool ok = image->saveToFile(filename, format, !isRGBA);
    image->release();
    return ok;
}

// An invisible target skips both the auto-draw pass and its sprite.
void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const Mat4 modelView = parentTransform * getNodeToParentTransform();
    if (_autoDraw) {
        // The children stand in the target's own pixels.
        beginWithClearFlags(_clearFlags, _clearColor, _clearDepth, _clearStencil);
        // Children get the identity transform, so their positions are target coordinates,
        // independent of where the target sits. This visit never calls Node::visit, so children
        // appear only inside the texture, never directly in the scene.
        for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->visit(renderer, Mat4::IDENTITY, parentFlags);
        end();
    }
    // The sprite carries the target's place in the scene; the texture is drawn with the target's
    // own model-view matrix.
    if (_sprite) _sprite->visit(renderer, modelView, parentFlags);
}

}  // namespace engine

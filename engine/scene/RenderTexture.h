#pragma once
// An off-screen target: a texture on a GL frame buffer object. Nodes visited
// between begin and end draw into it (their commands are drawn into its
// frame buffer when end runs); newImage and saveToFile read its pixels back.
// As a node it shows its texture through a sprite (getSprite), and with
// auto drawing on it visits its children into itself every frame.
//
//   RenderTexture* rt = RenderTexture::create(128, 128);
//   rt->beginWithClear(0, 0, 0, 0);
//   card->visit();                  // draws into rt
//   rt->end();
//   rt->saveToFile("card.png");     // below the writable path
#include <string>

#include "engine/base/Types.h"
#include "engine/image/Image.h"
#include "engine/image/PixelFormat.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    /// An autoreleased target of `width` x `height` pixels, or null for a
    /// size that is not positive or above the GL limit, or when GL makes no
    /// frame buffer (logged). The content starts transparent black.
    static RenderTexture* create(int width, int height,
                                 PixelFormat format = PixelFormat::RGBA8888, bool withDepthStencil = false);
    ~RenderTexture() override;

    bool initWithWidthAndHeight(int width, int height, PixelFormat format, bool withDepthStencil);

    /// Starts gathering what nodes draw for this target (its content is kept).
    void begin();
    /// The same, first clearing the content to the colour (and depth, stencil).
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    /// Draws what was gathered since begin into the frame buffer, now.
    void end();
    bool isDrawing() const { return _drawing; }
    /// Clears the content to the colour at once (begin with clear, end).
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    void clearStencil(int stencilValue);

    /// A new image of the content (the caller releases it); `flipImage`
    /// puts the top row first, as image files have it. Premultiplied.
    Image* newImage(bool flipImage = true) const;
    /// Writes the content as PNG or JPEG (by the name's extension); relative
    /// names go below the writable path. `isRGBA` keeps a PNG's alpha.
    bool saveToFile(const std::string& filename, bool isRGBA = true);
    bool saveToFile(const std::string& filename, Image::Format format, bool isRGBA = true);

    Texture2D* getTexture() const { return _texture; }
    /// The sprite that shows the texture when the target is in the scene.
    Sprite* getSprite() const { return _sprite; }
    /// Shows the target through another sprite (retained; null shows nothing).
    void setSprite(Sprite* sprite);

    /// Whether nodes drawn into the target keep the scene's projection:
    /// the whole visible scene then maps onto the target (or onto the
    /// virtual viewport below) instead of one scene point per target pixel.
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    bool isKeepMatrix() const { return _keepMatrix; }
    /// With the scene's projection kept: the target stands for the part of
    /// a `fullRect` picture (in points) that starts at `rtBegin`, that
    /// picture being drawn into `fullViewport` pixels. A capture of the
    /// screen region at (x, y):
    ///   rt->setKeepMatrix(true);
    ///   rt->setVirtualViewport(Vec2(x, y), Rect(0, 0, winWidth, winHeight),
    ///                          Rect(0, 0, frameWidth, frameHeight));
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

    /// Whether visiting the target draws its children into it each frame,
    /// after clearing with the clear flags and values below.
    void setAutoDraw(bool autoDraw) {
        _autoDraw = autoDraw;
        markSceneChanged();
    }
    bool isAutoDraw() const { return _autoDraw; }
    /// kClearColor | kClearDepth | kClearStencil (RenderBackend.h).
    void setClearFlags(unsigned int flags) {
        _clearFlags = flags;
        markSceneChanged();
    }
    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearColor(const Color4F& color) {
        _clearColor = color;
        markSceneChanged();
    }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearDepth(float depth) {
        _clearDepth = depth;
        markSceneChanged();
    }
    float getClearDepth() const { return _clearDepth; }
    void setClearStencil(int stencil) {
        _clearStencil = stencil;
        markSceneChanged();
    }
    int getClearStencil() const { return _clearStencil; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    RenderTexture() = default;

private:
    void beginWithClearFlags(unsigned int flags, const Color4F& color, float depth, int stencil);
    /// Binds the frame buffer and its viewport and projection, runs `work`,
    /// and puts back what was bound before.
    template <class Work>
    void drawIntoTarget(Work work);

    Texture2D* _texture = nullptr;  // retained
    Sprite* _sprite = nullptr;      // retained
    unsigned int _framebuffer = 0;
    unsigned int _depthStencil = 0;
    int _width = 0;
    int _height = 0;
    bool _drawing = false;
    bool _autoDraw = false;
    bool _keepMatrix = false;
    // The virtual viewport: where the target's first pixel lies in the full
    // picture, the full picture in points and the pixels it is drawn into.
    bool _virtualViewport = false;
    Vec2 _rtBegin;
    Rect _fullRect;
    Rect _fullViewport;
    // The projection of begin (the scene's), kept for a target that keeps it.
    Mat4 _sceneProjection;
    // What begin asked to clear; done first when end draws.
    unsigned int _pendingClear = 0;
    Color4F _pendingColor;
    float _pendingDepth = 1.0f;
    int _pendingStencil = 0;
    // The auto-draw clear.
    unsigned int _clearFlags = 0;
    Color4F _clearColor;
    float _clearDepth = 1.0f;
    int _clearStencil = 0;
};

}  // namespace engine

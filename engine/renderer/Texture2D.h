#pragma once
// A 2D GL texture. It uploads pixels in one of the formats of PixelFormat.h
// (converting an image's pixels to the format asked for), is sampled with
// the filters and wrap modes of setTexParameters, and knows whether its
// colours are premultiplied by their alpha (sprites then blend with
// GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
//
// Upload API (for any node that draws its own pixels, e.g. glyph atlases):
//   auto* t = new Texture2D();
//   t->initWithData(bytes, size, PixelFormat::A8, w, h, Size(w, h));
//   t->updateWithData(rowBytes, x, y, width, height);  // later changes
// Pixels are rows from the top of the picture; the first row lands at
// texture coordinate v = 0. A size above the GL limit is refused (logged).
#include <string>
#include <sys/types.h>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/image/PixelFormat.h"
#include "engine/renderer/RenderBackend.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    using PixelFormat = engine::PixelFormat;

    /// Filters and wrap modes by GL value (GL_LINEAR, GL_CLAMP_TO_EDGE, ...).
    using TexParams = engine::TexParams;

    Texture2D() = default;
    ~Texture2D() override;

    /// Uploads `pixelsWide` x `pixelsHigh` pixels of `pixelFormat` (null
    /// data: undefined content). `contentSize` is the size in points.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    /// Uploads `width` x `height` RGBA8888 pixels (null: undefined content).
    bool initWithData(const void* pixels, int width, int height);
    /// Uploads the image's pixels, converted to `format` (AUTO: the image's
    /// own layout; images with alpha get the default alpha format). False
    /// for a null or empty image or one larger than the GL limit.
    bool initWithImage(const Image* image, PixelFormat format = PixelFormat::AUTO);
    /// Uploads `width` x `height` bytes of coverage (alpha) as a texture of
    /// one channel that samples as premultiplied white ink: the byte in all
    /// four channels (format I8; null: undefined content).
    bool initWithCoverage(const unsigned char* coverage, int width, int height);
    /// Replaces a rectangle of level 0 with pixels of the texture's format.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    unsigned int getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    PixelFormat getPixelFormat() const { return _format; }
    /// The size in points (one point per pixel unless given otherwise).
    const Size& getContentSize() const { return _contentSize; }
    Size getContentSizeInPixels() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    /// The texture coordinates of the content's far edge (1: no padding).
    float getMaxS() const { return 1.0f; }
    float getMaxT() const { return 1.0f; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    /// Set by the owner of pixels it uploaded itself.
    void setPremultipliedAlpha(bool premultiplied) { _hasPremultipliedAlpha = premultiplied; }
    bool hasMipmaps() const { return _hasMipmaps; }
    unsigned int getBitsPerPixelForFormat() const { return static_cast<unsigned int>(bitsPerPixelOf(_format)); }
    /// The file the pixels came from (TextureCache's key; empty otherwise).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }
    std::string getDescription() const;

    /// The filters and wrap modes GL samples the texture with. A mipmap
    /// filter on a texture without mipmaps is logged and not applied.
    void setTexParameters(const TexParams& params);
    /// Linear (smooth) or nearest (pixel-exact) sampling, keeping mipmaps in use.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    /// Builds the mipmap levels from level 0.
    void generateMipmap();

    /// The format that AUTO gives an image with alpha (default RGBA8888).
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

private:
    /// `internalFormat`: how GL keeps the pixels (0: as they come).
    bool upload(const void* data, PixelFormat format, int width, int height, unsigned int internalFormat = 0);
    void releaseTexture();

    unsigned int _name = 0;
    int _width = 0;
    int _height = 0;
    Size _contentSize;
    PixelFormat _format = PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    bool _antialiased = true;
    unsigned int _wrapS = 0x812F;  // GL_CLAMP_TO_EDGE, as new textures start
    unsigned int _wrapT = 0x812F;
    std::string _path;
};

}  // namespace engine

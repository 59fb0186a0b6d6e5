/*
 * Turns pixel data, images and coverage masks into GL textures through the render backend, and
 * keeps each texture's name, size, format, wrap modes and filtering. Every init path validates its
 * input and then goes through upload, which releases any earlier texture before asking the backend
 * for a new one. Filters chosen through setAntiAliasTexParameters and setAliasTexParameters depend
 * on whether generateMipmap has run since the last upload, because releasing clears the mipmap
 * flag. Each change to the GL texture raises markPictureChanged so the next frame is drawn.
 */
#include "engine/renderer/Texture2D.h"

#include <GL/gl.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/image/PixelConversion.h"
#include "engine/renderer/FrameSignature.h"

namespace engine {
namespace {

// The format that RGBA8888 images are converted to when no format is asked for. Only a format
// glFormatOf accepts is ever stored here, so it is never AUTO or NONE.
PixelFormat s_defaultAlphaFormat = PixelFormat::RGBA8888;

// What glTexImage2D takes for each format.
bool glFormatOf(PixelFormat format, unsigned int* glFormat, unsigned int* glType) {
    // Returns false for AUTO, NONE and any other value, which is how callers reject formats that
    // cannot be uploaded.
    switch (format) {
        case PixelFormat::RGBA8888: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_BYTE; return true;
        case PixelFormat::BGRA8888: *glFormat = GL_BGRA; *glType = GL_UNSIGNED_BYTE; return true;
        case PixelFormat::RGB888: *glFormat = GL_RGB; *glType = GL_UNSIGNED_BYTE; return true;
        case PixelFormat::RGB565: *glFormat = GL_RGB; *glType = GL_UNSIGNED_SHORT_5_6_5; return true;
        case PixelFormat::RGBA4444: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_SHORT_4_4_4_4; return true;
        case PixelFormat::RGB5A1: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_SHORT_5_5_5_1; return true;
        case PixelFormat::A8: *glFormat = GL_ALPHA; *glType = GL_UNSIGNED_BYTE; return true;
        case PixelFormat::I8: *glFormat = GL_LUMINANCE; *glType = GL_UNSIGNED_BYTE; return true;
        case PixelFormat::AI88: *glFormat = GL_LUMINANCE_ALPHA; *glType = GL_UNSIGNED_BYTE; return true;
        default: return false;
    }
}

// Gives the largest of the unpack alignments GL accepts (8, 4, 2, 1) that divides a row's byte
// count, so GL never assumes padding the data lacks. For example, 40 bytes give 8, 12 give 4, 10
// give 2 and 9 give 1.
int rowAlignment(size_t rowBytes) {
    if (rowBytes % 8 == 0) return 8;
    if (rowBytes % 4 == 0) return 4;
    if (rowBytes % 2 == 0) return 2;
    return 1;
}

bool isMipmapFilter(unsigned int filter) {
    return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
           filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

// Only called with mipmap filters: both NEAREST_MIPMAP forms become GL_NEAREST and both
// LINEAR_MIPMAP forms become GL_LINEAR.
unsigned int withoutMipmaps(unsigned int filter) {
    return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_NEAREST_MIPMAP_LINEAR ? GL_NEAREST : GL_LINEAR;
}

// Used to decide premultiplication: a target format with no alpha channel cannot keep
// premultiplied alpha.
bool hasAlpha(PixelFormat f) {
    return f == PixelFormat::RGBA8888 || f == PixelFormat::BGRA8888 || f == PixelFormat::AI88 || f == PixelFormat::A8 ||
           f == PixelFormat::RGBA4444 || f == PixelFormat::RGB5A1;
}

}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    // Only a format that textures can be made of (a script may pass any number).
    unsigned int glFormat = 0, glType = 0;
    // AUTO, NONE and out-of-range numbers fail glFormatOf and leave the previous default in place.
    if (glFormatOf(format, &glFormat, &glType)) s_defaultAlphaFormat = format;
}

PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return s_defaultAlphaFormat; }

Texture2D::~Texture2D() { releaseTexture(); }

// Every change of a texture's pixels or parameters may show on the screen:
// it is noted for the director, which draws the next frame then.

void Texture2D::releaseTexture() {
    // Only a texture that had a name changes the picture when released. Resetting the mipmap flag
    // makes the filters that follow avoid mipmaps until generateMipmap runs again.
    if (_name) {
        renderBackend()->deleteTexture(_name);
        markPictureChanged();
    }
    _name = 0;
    _hasMipmaps = false;
}

bool Texture2D::upload(const void* data, PixelFormat format, int width, int height, unsigned int internalFormat) {
    unsigned int glFormat = 0, glType = 0;
    if (width <= 0 || height <= 0 || !glFormatOf(format, &glFormat, &glType)) return false;
    const int maxSide = renderBackend()->maxTextureSize();
    // A size limit of 0 or less from the backend is treated as unknown and skips the check.
    if (maxSide > 0 && (width > maxSide || height > maxSide)) {
        log("Texture2D: a %d x %d texture is larger than the %d x %d that GL allows; it is not made", width, height,
            maxSide, maxSide);
        return false;
    }
    TexturePixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.format = glFormat;
    pixels.internalFormat = internalFormat;
    pixels.type = glType;
    pixels.alignment = rowAlignment(static_cast<size_t>(width) * bitsPerPixelOf(format) / 8);
    pixels.pixels = data;
    // The old texture goes before the new one is made, so a failed creation leaves this texture
    // with no name. Its earlier width, height and format stay recorded.
    releaseTexture();
    _name = renderBackend()->createTexture(pixels);
    markPictureChanged();
    _wrapS = _wrapT = GL_CLAMP_TO_EDGE;
    if (!_name) {
        log("Texture2D: GL could not make a %d x %d %s texture", width, height, pixelFormatName(format));
        return false;
    }
    _width = width;
    _height = height;
    _format = format;
    // A new texture is given nearest filtering here only when aliasing is in force; antialiased
    // textures get no parameter call.
    if (!_antialiased) setAliasTexParameters();
    return true;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& contentSize) {
    // No GL has textures of more than 65536 pixels a side; below that the
    // byte count cannot overflow.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > 65536 || pixelsHigh > 65536) {
        log("Texture2D: no texture is %d x %d pixels", pixelsWide, pixelsHigh);
        return false;
    }
    const ssize_t needed = static_cast<ssize_t>(pixelsWide) * pixelsHigh * bitsPerPixelOf(pixelFormat) / 8;
    // Null data skips the length check. For 4-byte pixels, 100 x 50 needs 20000 bytes, and fewer
    // are refused.
    if (data && dataLen < needed) {
        log("Texture2D: %zd bytes are too few for %d x %d %s pixels", dataLen, pixelsWide, pixelsHigh,
            pixelFormatName(pixelFormat));
        return false;
    }
    if (!upload(data, pixelFormat, pixelsWide, pixelsHigh)) return false;
    _contentSize = contentSize;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Texture2D::initWithData(const void* pixels, int width, int height) {
    const ssize_t size = static_cast<ssize_t>(width) * height * 4;
    return initWithData(pixels, size, PixelFormat::RGBA8888, width, height,
                        Size(static_cast<float>(width), static_cast<float>(height)));
}

bool Texture2D::initWithCoverage(const unsigned char* coverage, int width, int height) {
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536) {
        log("Texture2D: no texture is %d x %d pixels", width, height);
        return false;
    }
    // Intensity: the one byte read back in red, green, blue and alpha.
    if (!upload(coverage, PixelFormat::I8, width, height, GL_INTENSITY8)) return false;
    _contentSize = Size(static_cast<float>(width), static_cast<float>(height));
    _hasPremultipliedAlpha = true;
    return true;
}

bool Texture2D::initWithImage(const Image* image, PixelFormat format) {
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    const PixelFormat source = image->getRenderFormat();
    PixelFormat target = format;
    if (target == PixelFormat::AUTO || target == PixelFormat::NONE) {
        // For example, an RGBA8888 image with default RGBA4444 is converted to RGBA4444, while an
        // RGB888 image asked for AUTO is uploaded as it is.
        target = source == PixelFormat::RGBA8888 ? s_defaultAlphaFormat : source;
    }
    const int width = image->getWidth();
    const int height = image->getHeight();
    bool ok = false;
    if (target == source) {
        ok = upload(image->getData(), target, width, height);
    } else {
        std::vector<unsigned char> converted;
        if (!convertPixels(image->getData(), static_cast<size_t>(width) * height, source, target, &converted)) {
            log("Texture2D: cannot convert %s pixels to %s", pixelFormatName(source), pixelFormatName(target));
            return false;
        }
        ok = upload(converted.data(), target, width, height);
    }
    if (!ok) return false;
    _contentSize = Size(static_cast<float>(width), static_cast<float>(height));
    // The image's premultiplication survives only into a target that still has an alpha channel.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha() && hasAlpha(target);
    return true;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    unsigned int glFormat = 0, glType = 0;
    // The rectangle must lie wholly inside the texture: at width 64, offset 60 with width 8
    // reaches 68 and is refused. The data is read in the texture's own format.
    if (!_name || !data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 || offsetX + width > _width ||
        offsetY + height > _height || !glFormatOf(_format, &glFormat, &glType)) {
        return false;
    }
    TexturePixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.format = glFormat;
    pixels.type = glType;
    pixels.alignment = rowAlignment(static_cast<size_t>(width) * bitsPerPixelOf(_format) / 8);
    pixels.pixels = data;
    renderBackend()->updateTexture(_name, offsetX, offsetY, pixels);
    markPictureChanged();
    return true;
}

std::string Texture2D::getDescription() const {
    return formatString("<Texture2D | Name = %u | Dimensions = %d x %d | Format = %s>", _name, _width, _height,
                        pixelFormatName(_format));
}

void Texture2D::setTexParameters(const TexParams& params) {
    if (!_name) return;
    TexParams applied = params;
    // For example, GL_LINEAR_MIPMAP_LINEAR on a texture without mipmaps is applied as GL_LINEAR.
    if (isMipmapFilter(params.minFilter) && !_hasMipmaps) {
        log("Texture2D: a mipmap filter needs mipmaps (generateMipmap); %u is used as %u", params.minFilter,
            withoutMipmaps(params.minFilter));
        applied.minFilter = withoutMipmaps(params.minFilter);
    }
    renderBackend()->texParameters(_name, applied);
    markPictureChanged();
    // The wrap modes are kept so that setAntiAliasTexParameters and setAliasTexParameters can pass
    // them on unchanged.
    _wrapS = applied.wrapS;
    _wrapT = applied.wrapT;
}

void Texture2D::setAntiAliasTexParameters() {
    // The flag is remembered so that a later upload knows whether to apply nearest filtering.
    _antialiased = true;
    setTexParameters({_hasMipmaps ? static_cast<unsigned int>(GL_LINEAR_MIPMAP_NEAREST) : GL_LINEAR, GL_LINEAR, _wrapS, _wrapT});
}

void Texture2D::setAliasTexParameters() {
    _antialiased = false;
    setTexParameters({_hasMipmaps ? static_cast<unsigned int>(GL_NEAREST_MIPMAP_NEAREST) : GL_NEAREST, GL_NEAREST, _wrapS, _wrapT});
}

// Only sets the flag for later filter choices; the filter already in force is not changed here.
void Texture2D::generateMipmap() {
    if (!_name) return;
    renderBackend()->generateMipmap(_name);
    markPictureChanged();
    _hasMipmaps = true;
}

}  // namespace engine

#pragma once
// A 2D GL texture of RGBA8888 pixels.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/renderer/RenderBackend.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    /// Uploads `width` x `height` RGBA pixels (null: undefined content).
    bool initWithData(const void* pixels, int width, int height);
    /// Uploads the image's pixels; false for a null or empty image.
    bool initWithImage(const Image* image);
    unsigned int getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    /// The size in points (one point per pixel here).
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }

    /// The filters and wrap modes GL samples the texture with.
    void setTexParameters(const TexParams& params);

private:
    unsigned int _name = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace engine

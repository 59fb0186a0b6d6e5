#pragma once
// A 2D GL texture of RGBA8888 pixels.
#include "engine/base/Ref.h"
#include "engine/renderer/RenderBackend.h"

namespace engine {

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    /// Uploads `width` x `height` RGBA pixels (null: undefined content).
    bool initWithData(const void* pixels, int width, int height);
    unsigned int getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    /// The filters and wrap modes GL samples the texture with.
    void setTexParameters(const TexParams& params);

private:
    unsigned int _name = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace engine

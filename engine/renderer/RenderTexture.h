#pragma once
// An off-screen target of a given size: nodes visited between begin and end
// draw into it, and newImage reads its pixels back. The target's pixels are
// kept in memory next to its texture; they start transparent.
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

class RenderTexture : public Ref {
public:
    /// An autoreleased target, or null for a size that is not positive.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    /// Starts drawing into the target (its content is kept).
    void begin();
    void end();
    bool isDrawing() const { return _drawing; }

    /// A new image of the content (the caller deletes it); `flipImage` turns
    /// GL's bottom-up rows into top-down ones.
    Image* newImage(bool flipImage = true) const;
    Texture2D* getTexture() const { return _texture; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

private:
    Texture2D* _texture = nullptr;
    std::vector<unsigned char> _pixels;  // bottom-up rows, as GL reads them
    int _width = 0;
    int _height = 0;
    bool _drawing = false;
};

}  // namespace engine

#pragma once
// Layers that fill their content with colour: one colour (LayerColor) or a
// gradient between two (LayerGradient). They cover the window unless given
// another size, draw one quad through the renderer and blend their alpha
// with GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA unless told otherwise. Their
// colour and opacity are the displayed ones (cascaded from the parents).
#include "engine/base/Types.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class LayerColor : public Layer, public BlendProtocol {
public:
    /// Transparent black, window-sized.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        markSceneChanged();
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    LayerColor() = default;

protected:
    void updateColor() override;
    /// The colour of each corner: bottom-left, bottom-right, top-left, top-right.
    virtual void cornerColors(Color4B out[4]) const;

    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _command;
};

/// The gradient's colours are its own: the layer's colour is the start
/// colour, and only the displayed opacity scales them.
class LayerGradient : public LayerColor {
public:
    /// From `start` at the top to `end` at the bottom.
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    /// Along `v` (from start to end; (0, -1) runs top to bottom).
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& v);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& v);

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& v);
    const Vec2& getVector() const { return _alongVector; }
    /// With compressed interpolation (the default) the full colours reach the
    /// corners for any direction; without, only along the axes.
    void setCompressedInterpolation(bool compress);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    LayerGradient() = default;

protected:
    void cornerColors(Color4B out[4]) const override;

private:
    Color3B _startColor;
    Color3B _endColor;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector = Vec2(0, -1);
    bool _compressedInterpolation = true;
};

}  // namespace engine

#pragma once
// A ribbon that follows a point: each frame the point set with setPosition
// (in the parent's space) becomes the ribbon's head when it has moved at
// least the minimum segment since the last one; every point fades out over
// `fade` seconds and leaves the ribbon then. The ribbon is `stroke` points
// wide, drawn with its texture stretched along it (across: the texture's
// width; along: its height) and tinted with the streak's colour, its alpha
// falling with each point's age.
//
// The streak draws in its parent's space: its position (getPosition) is the
// head's, not a move of what it draws.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class Texture2D;

class MotionStreak : public Node, public BlendProtocol {
public:
    /// `fade` in seconds, `minSeg` and `stroke` in points; the texture from
    /// a file (null when it cannot be loaded) or given.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& path);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    ~MotionStreak() override;

    /// The head moves there (the ribbon follows at the next frame).
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override { setPosition(Vec2(x, y)); }
    void setPositionX(float x) override { setPosition(Vec2(x, _head.y)); }
    void setPositionY(float y) override { setPosition(Vec2(_head.x, y)); }
    const Vec2& getHeadPosition() const { return _head; }

    /// Tints the points the ribbon has already with the colour too.
    void tintWithColor(const Color3B& colors);
    /// Forgets every point: the ribbon starts again at the head.
    void reset();

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        markSceneChanged();
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    /// Fast mode adds points with less care for the joins (the same here).
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isFastMode() const { return _fastMode; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) {
        if (stroke != _stroke) markSceneChanged();
        _stroke = stroke;
    }
    /// Whether the head was placed: the first point waits for it.
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }
    /// The points the ribbon has now.
    size_t getPointCount() const { return _points.size(); }

    void update(float delta) override;
    /// Draws in the parent's space (the transform of the streak's parent).
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;

protected:
    MotionStreak() = default;
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

private:
    void buildVertices();

    struct Point {
        Vec2 at;
        float life;  // 1 when made, 0 when gone
    };
    std::vector<Point> _points;
    Vec2 _head;
    Vec2 _lastPoint;  // the head where it last left a point
    bool _hasLastPoint = false;
    float _fadeDelta = 1.0f;  // life lost per second
    float _minSeg = 0.0f;
    float _stroke = 0.0f;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    TrianglesCommand _command;
};

}  // namespace engine

#pragma once
// A node that shows part of a sprite: a bar that grows from its midpoint in
// the directions of its change rate, or a radial sweep around its midpoint
// that starts at twelve o'clock and turns clockwise (anticlockwise when
// reversed). The percentage (0 to 100) is how much of the sprite shows.
#include <vector>

#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    /// Autoreleased; null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    Type getType() const { return _type; }
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    /// Clamped to 0..100.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse);
    /// The point (0..1 of the sprite) a bar grows from or a sweep turns around.
    const Vec2& getMidpoint() const { return _midpoint; }
    void setMidpoint(const Vec2& point);
    /// How much a bar grows along x and y (0: not at all, 1: fully).
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate);

    /// The shown part as triangles in the sprite's space (three vertices each).
    const std::vector<V3F_C4B_T2F>& getVertices();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

private:
    ProgressTimer() = default;
    bool initWithSprite(Sprite* sprite);
    /// A point of the sprite at normalised (u, v), v growing upwards.
    V3F_C4B_T2F vertexAt(float u, float v) const;
    void buildBar();
    void buildRadial();

    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;  // retained
    bool _reverseDirection = false;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    bool _dirty = true;
    TrianglesCommand _command;
};

}  // namespace engine

#pragma once
// Grid actions on one sheet of vertices (ActionGrid.h). Grid sizes are in
// columns and rows, positions and radii in window points; "waves" count the
// waves over the action's duration and "amplitude" is in points.
#include <random>

#include "engine/actions/ActionGrid.h"

namespace engine {

/// A grid action with an amplitude that the amplitude actions can scale.
class AmplitudeGrid3DAction : public Grid3DAction {
public:
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const override { return _amplitudeRate; }
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }

protected:
    /// The amplitude in force: the amplitude times its rate.
    float amplitudeNow() const { return _amplitude * _amplitudeRate; }

    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

/// Waves running diagonally over the sheet, in and out of the window.
class Waves3D : public AmplitudeGrid3DAction {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Waves3D* clone() const override;
    void update(float time) override;

protected:
    Waves3D() = default;
    unsigned int _waves = 0;
};

/// The picture turns over about its vertical middle (a grid of one cell).
class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);
    FlipX3D* clone() const override;
    void update(float time) override;

protected:
    FlipX3D() = default;
};

/// The picture turns over about its horizontal middle.
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);
    FlipY3D* clone() const override;
    void update(float time) override;

protected:
    FlipY3D() = default;
};

/// A lens over a circle of the picture: it bulges towards the viewer
/// (magnifies), or away when concave.
class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);
    Lens3D* clone() const override;
    void update(float time) override;

    /// How strong the lens is (0.7 by default).
    float getLensEffect() const { return _lensEffect; }
    void setLensEffect(float lensEffect) { _lensEffect = lensEffect; }
    void setConcave(bool concave) { _concave = concave; }
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

protected:
    Lens3D() = default;
    Vec2 _position;
    float _radius = 0.0f;
    float _lensEffect = 0.7f;
    bool _concave = false;
};

/// Ripples in a circle, strongest in the middle.
class Ripple3D : public AmplitudeGrid3DAction {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius,
                            unsigned int waves, float amplitude);
    Ripple3D* clone() const override;
    void update(float time) override;
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

protected:
    Ripple3D() = default;
    Vec2 _position;
    float _radius = 0.0f;
    unsigned int _waves = 0;
};

/// Every vertex shakes by up to `range` points each frame (also in depth
/// with shakeZ).
class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    Shaky3D* clone() const override;
    void update(float time) override;

protected:
    Shaky3D() : _random(std::random_device()()) {}
    int _range = 0;
    bool _shakeZ = false;
    std::mt19937 _random;
};

/// The picture sways like a liquid surface (its edges stay put).
class Liquid : public AmplitudeGrid3DAction {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Liquid* clone() const override;
    void update(float time) override;

protected:
    Liquid() = default;
    unsigned int _waves = 0;
};

/// Waves across the picture: rows sway horizontally, columns vertically.
class Waves : public AmplitudeGrid3DAction {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical);
    Waves* clone() const override;
    void update(float time) override;

protected:
    Waves() = default;
    unsigned int _waves = 0;
    bool _horizontal = false;
    bool _vertical = false;
};

/// The picture twists about a point, more the farther from the grid's middle.
class Twirl : public AmplitudeGrid3DAction {
public:
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                         float amplitude);
    Twirl* clone() const override;
    void update(float time) override;
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

protected:
    Twirl() = default;
    Vec2 _position;
    unsigned int _twirls = 0;
};

/// A page turned from its bottom-right corner: it curls up and folds back
/// over itself until it has folded away beyond its top-left corner.
class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);
    PageTurn3D* clone() const override;
    void update(float time) override;

protected:
    PageTurn3D() = default;
};

}  // namespace engine

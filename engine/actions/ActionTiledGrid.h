#pragma once
// Grid actions on loose tiles (ActionGrid.h): tiles that shake, shatter,
// change places, shrink away in a sweep, switch off at random, wave, jump,
// or slide off in rows and columns. Grid sizes are in columns and rows,
// ranges and amplitudes in points.
#include <random>
#include <vector>

#include "engine/actions/ActionGrid.h"

namespace engine {

/// Every tile's corners shake by up to `range` points each frame.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    ShakyTiles3D* clone() const override;
    void update(float time) override;

protected:
    ShakyTiles3D() : _random(std::random_device()()) {}
    int _range = 0;
    bool _shakeZ = false;
    std::mt19937 _random;
};

/// The tiles' corners are thrown off by up to `range` points once, and stay.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    ShatteredTiles3D* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ShatteredTiles3D() : _random(std::random_device()()) {}
    int _range = 0;
    bool _shatterZ = false;
    bool _once = false;
    std::mt19937 _random;
};

/// The tiles move to each other's places, in an order drawn from `seed`.
class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);
    ShuffleTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ShuffleTiles() = default;
    unsigned int _seed = 0;
    std::vector<Vec2> _moves;  // each tile's way to its new place, in points
};

/// The tiles shrink away in a sweep from the bottom-left corner to the
/// top-right one.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);
    FadeOutTRTiles* clone() const override;
    void update(float time) override;

    /// How much of the tile at `position` is left at `time`: 1 or more
    /// whole, 0 gone.
    virtual float testFunc(const Size& position, float time);
    void turnOnTile(const Vec2& position);
    void turnOffTile(const Vec2& position);
    /// Shrinks the tile about its middle to the share `distance`.
    virtual void transformTile(const Vec2& position, float distance);

protected:
    FadeOutTRTiles() = default;
};

/// The sweep from the top-right corner to the bottom-left one.
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);
    FadeOutBLTiles* clone() const override;
    float testFunc(const Size& position, float time) override;

protected:
    FadeOutBLTiles() = default;
};

/// Row by row from the bottom up; the tiles shrink in height only.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);
    FadeOutUpTiles* clone() const override;
    float testFunc(const Size& position, float time) override;
    void transformTile(const Vec2& position, float distance) override;

protected:
    FadeOutUpTiles() = default;
};

/// Row by row from the top down.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);
    FadeOutDownTiles* clone() const override;
    float testFunc(const Size& position, float time) override;

protected:
    FadeOutDownTiles() = default;
};

/// The tiles switch off one by one in an order drawn from `seed`.
class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed = 0);
    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void turnOnTile(const Vec2& position);
    void turnOffTile(const Vec2& position);

protected:
    TurnOffTiles() = default;
    unsigned int _seed = 0;
    std::vector<int> _order;
};

/// The tiles rise and sink in waves, each one flat.
class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    WavesTiles3D* clone() const override;
    void update(float time) override;
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const override { return _amplitudeRate; }
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }

protected:
    WavesTiles3D() = default;
    unsigned int _waves = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

/// The tiles jump, neighbours in turn (a chessboard of two phases).
class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);
    JumpTiles3D* clone() const override;
    void update(float time) override;
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const override { return _amplitudeRate; }
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }

protected:
    JumpTiles3D() = default;
    unsigned int _jumps = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

/// The picture's rows slide out of the window, to the right and the left in turn.
class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);
    SplitRows* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SplitRows() = default;
    unsigned int _rows = 0;
    Size _winSize;
};

/// The picture's columns slide out of the window, up and down in turn.
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);
    SplitCols* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SplitCols() = default;
    unsigned int _cols = 0;
    Size _winSize;
};

}  // namespace engine

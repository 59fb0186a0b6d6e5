/*
 * Tile effects built on TiledGrid3DAction. Each create goes through tileEffect, which checks the
 * grid size, runs initWithDuration and autoreleases the action, and then stores the effect's own
 * parameters. Where startWithTarget is overridden, it prepares per-run state: a shuffled order,
 * the tile moves, the window size or a reset flag. update(time) then changes tiles through
 * forEachTile or setTile. Positions and shuffled indices share one layout, index = x * rows + y,
 * with x the column and y the row. clone rebuilds through create from the stored duration, grid
 * size and parameters, so per-run state is never copied.
 */
#include "engine/actions/ActionTiledGrid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

const float kPi = 3.14159265358979f;

// A new effect over tiles of `gridSize`; null (logged) when no such grid
// can be made.
template <class T>
T* tileEffect(T* action, float duration, const Size& gridSize) {
    // If TiledGrid3D::acceptable rejects the size, the action is deleted, because it never reached
    // the autorelease pool, and null is returned. Every create checks for null before storing its
    // parameters.
    if (!TiledGrid3D::acceptable(gridSize)) {
        delete action;
        return nullptr;
    }
    action->initWithDuration(duration, gridSize);
    return autoreleased(action);
}

// All four corners shift by the same vector, so the tile moves without changing shape.
void moveTile(Quad3& tile, const Vec3& by) {
    for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) *corner += by;
}

// Each corner thrown by up to `range` points (also in depth with `depth`).
void scatter(Quad3& tile, int range, bool depth, std::mt19937& random) {
    // With range 0 every draw is 0, so the corners stay where they are.
    std::uniform_int_distribution<int> shake(-range, range);
    for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) {
        corner->x += static_cast<float>(shake(random));
        corner->y += static_cast<float>(shake(random));
        // Depth is only shaken when asked; otherwise the tiles keep to their plane.
        if (depth) corner->z += static_cast<float>(shake(random));
    }
}

// 0 to count - 1 in an order drawn from `seed`.
std::vector<int> shuffledOrder(int count, unsigned int seed) {
    // A negative count gives an empty order rather than a huge size_t length.
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(seed);
    // The generator is seeded on each call, so with the same standard library one seed always
    // gives the same permutation, and clones and reruns repeat the pattern.
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

// Fractional sizes are truncated on each axis before multiplying, the same way the int loops walk
// the grid.
int tileCount(const Size& gridSize) { return static_cast<int>(gridSize.width) * static_cast<int>(gridSize.height); }

}  // namespace

// ShakyTiles3D, ShatteredTiles3D -----------------------------------------

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    ShakyTiles3D* action = tileEffect(new ShakyTiles3D(), duration, gridSize);
    if (action) {
        // Stored as a magnitude because scatter builds a distribution from -range to range, which
        // needs the lower bound not above the upper one.
        action->_range = std::abs(range);
        action->_shakeZ = shakeZ;
    }
    return action;
}

// Only the parameters are copied; the new action's constructor seeds its own generator from
// std::random_device.
ShakyTiles3D* ShakyTiles3D::clone() const { return create(_duration, _gridSize, _range, _shakeZ); }

void ShakyTiles3D::update(float time) {
    // Every corner gets a fresh random offset on every frame and time is ignored, so the shaking
    // never settles.
    forEachTile([&](int, int, Quad3& tile) { scatter(tile, _range, _shakeZ, _random); });
}

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ) {
    ShatteredTiles3D* action = tileEffect(new ShatteredTiles3D(), duration, gridSize);
    if (action) {
        action->_range = std::abs(range);
        action->_shatterZ = shatterZ;
    }
    return action;
}

ShatteredTiles3D* ShatteredTiles3D::clone() const { return create(_duration, _gridSize, _range, _shatterZ); }

void ShatteredTiles3D::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Reset so that each run of the action shatters again.
    _once = false;
}

void ShatteredTiles3D::update(float time) {
    // After the first successful pass, the tiles keep their thrown positions for the rest of the
    // run.
    if (_once) return;
    forEachTile([&](int, int, Quad3& tile) { scatter(tile, _range, _shatterZ, _random); });
    // The flag is only set when a grid exists, so a frame without one is retried on the next
    // update instead of never shattering.
    _once = tiledGrid() != nullptr;
}

// ShuffleTiles -----------------------------------------------------------

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    ShuffleTiles* action = tileEffect(new ShuffleTiles(), duration, gridSize);
    if (action) action->_seed = seed;
    return action;
}

ShuffleTiles* ShuffleTiles::clone() const { return create(_duration, _gridSize, _seed); }

void ShuffleTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Cleared first, so a rerun without a grid leaves no moves and update does nothing.
    _moves.clear();
    TiledGrid3D* grid = tiledGrid();
    if (!grid) return;
    const int rows = static_cast<int>(_gridSize.height);
    // order[i] is the index of the place tile i goes to; because order is a permutation, no two
    // tiles share a place.
    const std::vector<int> order = shuffledOrder(tileCount(_gridSize), _seed);
    const Vec2& step = grid->getStep();
    for (size_t i = 0; i < order.size(); ++i) {
        const int from = static_cast<int>(i), to = order[i];
        // An index maps to column index / rows and row index % rows. With 3 rows, tile 1 at (0,1)
        // sent to place 5 at (1,2) moves by (1 * step.x, 1 * step.y).
        _moves.emplace_back(static_cast<float>(to / rows - from / rows) * step.x,
                            static_cast<float>(to % rows - from % rows) * step.y);
    }
}

void ShuffleTiles::update(float time) {
    // If there are no moves (no grid at start) or the count is stale, the tiles are left
    // untouched.
    if (_moves.size() != static_cast<size_t>(tileCount(_gridSize))) return;
    const int rows = static_cast<int>(_gridSize.height);
    forEachTile([&](int x, int y, Quad3& tile) {
        // Uses the same column-major index as startWithTarget.
        const Vec2& move = _moves[static_cast<size_t>(x * rows + y)];
        // The move is scaled by time, so half-way through the run a tile has covered half its way.
        moveTile(tile, Vec3(move.x * time, move.y * time, 0.0f));
    });
}

// The fading tiles -------------------------------------------------------

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize) {
    return tileEffect(new FadeOutTRTiles(), duration, gridSize);
}

FadeOutTRTiles* FadeOutTRTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutTRTiles::testFunc(const Size& position, float time) {
    const float reached = (_gridSize.width + _gridSize.height) * time;
    // At time 0 the front has reached nothing; returning 1 keeps every tile whole and avoids
    // dividing by zero.
    if (reached == 0.0f) return 1.0f;
    // The tile's x + y is divided by the front and raised to the sixth power. On a 10 by 10 grid
    // at time 0.5 the front is 10, so tile (5,5) gets 1 (whole), (4,4) gets 0.8^6 ≈ 0.26 (shrunk)
    // and (0,0) gets 0 (off).
    return std::pow((position.width + position.height) / reached, 6.0f);
}

// Puts the original tile back, so tiles the front has not reached look as they did at the start.
void FadeOutTRTiles::turnOnTile(const Vec2& position) { setTile(position, getOriginalTile(position)); }

void FadeOutTRTiles::turnOffTile(const Vec2& position) { setTile(position, Quad3()); }

void FadeOutTRTiles::transformTile(const Vec2& position, float distance) {
    TiledGrid3D* grid = tiledGrid();
    if (!grid) return;
    // Starts from the original tile on every frame, so the shrink never compounds.
    Quad3 tile = grid->getOriginalTile(position);
    // The inset is half a step times the share lost: at distance 0.26 each side moves in by 0.37
    // of a step, and at 1 it does not move at all.
    const Vec2 in(grid->getStep().x / 2 * (1.0f - distance), grid->getStep().y / 2 * (1.0f - distance));
    tile.bl += Vec3(in.x, in.y, 0.0f);
    tile.br += Vec3(-in.x, in.y, 0.0f);
    tile.tl += Vec3(in.x, -in.y, 0.0f);
    tile.tr += Vec3(-in.x, -in.y, 0.0f);
    grid->setTile(position, tile);
}

void FadeOutTRTiles::update(float time) {
    if (!tiledGrid()) return;
    // Every tile is set on every frame, so the picture depends only on time and moving time
    // backwards restores tiles.
    for (int x = 0; x < static_cast<int>(_gridSize.width); ++x) {
        for (int y = 0; y < static_cast<int>(_gridSize.height); ++y) {
            const Vec2 at(static_cast<float>(x), static_cast<float>(y));
            const float distance = testFunc(Size(at.x, at.y), time);
            // The subclass's testFunc picks the case: 0 turns the tile off, below 1 shrinks it,
            // and 1 or more restores it.
            if (distance == 0.0f) {
                turnOffTile(at);
            } else if (distance < 1.0f) {
                transformTile(at, distance);
            } else {
                turnOnTile(at);
            }
        }
    }
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize) {
    return tileEffect(new FadeOutBLTiles(), duration, gridSize);
}

FadeOutBLTiles* FadeOutBLTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutBLTiles::testFunc(const Size& position, float time) {
    // The front counts down from the far corner. On a 10 by 10 grid at time 0.5 it is 10, so tile
    // (9,9) gets (10/18)^6 ≈ 0.03 and shrinks, while (2,2) gets 2.5^6 and stays whole.
    const float left = (_gridSize.width + _gridSize.height) * (1.0f - time);
    // Tile (0,0) would divide by zero, so it reports 1 and is kept whole.
    if (position.width + position.height == 0.0f) return 1.0f;
    return std::pow(left / (position.width + position.height), 6.0f);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize) {
    return tileEffect(new FadeOutUpTiles(), duration, gridSize);
}

FadeOutUpTiles* FadeOutUpTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutUpTiles::testFunc(const Size& position, float time) {
    // Only the row counts. With 8 rows at time 0.5 the front is 4, so row 2 gets 0.5^6 ≈ 0.016 and
    // row 6 stays whole.
    const float reached = _gridSize.height * time;
    if (reached == 0.0f) return 1.0f;
    return std::pow(position.height / reached, 6.0f);
}

void FadeOutUpTiles::transformTile(const Vec2& position, float distance) {
    TiledGrid3D* grid = tiledGrid();
    if (!grid) return;
    Quad3 tile = grid->getOriginalTile(position);
    // Only the height shrinks: the inset is half a row step times the share lost, and x is left
    // alone.
    const float in = grid->getStep().y / 2 * (1.0f - distance);
    tile.bl.y += in;
    tile.br.y += in;
    tile.tl.y -= in;
    tile.tr.y -= in;
    grid->setTile(position, tile);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize) {
    return tileEffect(new FadeOutDownTiles(), duration, gridSize);
}

FadeOutDownTiles* FadeOutDownTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutDownTiles::testFunc(const Size& position, float time) {
    // The front comes down from the top. With 8 rows at time 0.25 it is 6, so row 7 gets (6/7)^6 ≈
    // 0.40 and rows up to 6 stay whole.
    const float left = _gridSize.height * (1.0f - time);
    // Row 0 would divide by zero, so it reports 1.
    if (position.height == 0.0f) return 1.0f;
    return std::pow(left / position.height, 6.0f);
}

// TurnOffTiles -----------------------------------------------------------

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    TurnOffTiles* action = tileEffect(new TurnOffTiles(), duration, gridSize);
    if (action) action->_seed = seed;
    return action;
}

TurnOffTiles* TurnOffTiles::clone() const { return create(_duration, _gridSize, _seed); }

void TurnOffTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // The order is rebuilt on each run but is the same for a given seed, so replays switch tiles
    // off in the same sequence.
    _order = shuffledOrder(tileCount(_gridSize), _seed);
}

void TurnOffTiles::turnOnTile(const Vec2& position) { setTile(position, getOriginalTile(position)); }

void TurnOffTiles::turnOffTile(const Vec2& position) { setTile(position, Quad3()); }

void TurnOffTiles::update(float time) {
    if (!tiledGrid()) return;
    const int rows = static_cast<int>(_gridSize.height);
    // The truncated number of tiles to switch off: 12 tiles at time 0.5 gives 6, and time 1 gives
    // all 12.
    const auto off = static_cast<size_t>(time * static_cast<float>(_order.size()));
    for (size_t i = 0; i < _order.size(); ++i) {
        // Decodes the shuffled index with the same column-major layout as ShuffleTiles.
        const Vec2 at(static_cast<float>(_order[i] / rows), static_cast<float>(_order[i] % rows));
        // Tiles early in the order go off first. The rest are set back to whole on each frame, so
        // a lower time turns tiles on again.
        if (i < off) {
            turnOffTile(at);
        } else {
            turnOnTile(at);
        }
    }
}

// WavesTiles3D, JumpTiles3D ----------------------------------------------

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    WavesTiles3D* action = tileEffect(new WavesTiles3D(), duration, gridSize);
    if (action) {
        action->_waves = waves;
        action->_amplitude = amplitude;
    }
    return action;
}

WavesTiles3D* WavesTiles3D::clone() const {
    WavesTiles3D* copy = create(_duration, _gridSize, _waves, _amplitude);
    // create takes no rate, so the copy is given the current one explicitly.
    if (copy) copy->_amplitudeRate = _amplitudeRate;
    return copy;
}

void WavesTiles3D::update(float time) {
    // Gives waves full sine periods over the run: 2 waves at time 0.25 give a phase of π.
    const float phase = time * kPi * static_cast<float>(_waves) * 2.0f;
    forEachTile([&](int, int, Quad3& tile) {
        // The phase is shifted by the bottom-left corner's x + y, so neighbouring tiles sit at
        // different heights. z is assigned, not added, so heights do not build up over frames.
        const float z = std::sin(phase + (tile.bl.y + tile.bl.x) * 0.01f) * _amplitude * _amplitudeRate;
        for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) corner->z = z;
    });
}

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude) {
    JumpTiles3D* action = tileEffect(new JumpTiles3D(), duration, gridSize);
    if (action) {
        action->_jumps = numberOfJumps;
        action->_amplitude = amplitude;
    }
    return action;
}

JumpTiles3D* JumpTiles3D::clone() const {
    JumpTiles3D* copy = create(_duration, _gridSize, _jumps, _amplitude);
    // As with WavesTiles3D, the rate is not a create parameter and is copied by hand.
    if (copy) copy->_amplitudeRate = _amplitudeRate;
    return copy;
}

void JumpTiles3D::update(float time) {
    const float phase = kPi * time * static_cast<float>(_jumps) * 2.0f;
    const float up = std::sin(phase) * _amplitude * _amplitudeRate;
    // sin(phase + π) equals -sin(phase), so the two groups move opposite each other.
    const float other = std::sin(phase + kPi) * _amplitude * _amplitudeRate;
    forEachTile([&](int x, int y, Quad3& tile) {
        // Splits the tiles like a chessboard, on the parity of x + y.
        const float z = (x + y) % 2 == 0 ? up : other;
        for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) corner->z += z;
    });
}

// SplitRows, SplitCols ---------------------------------------------------

SplitRows* SplitRows::create(float duration, unsigned int rows) {
    // A single column, so each tile spans the full width of its row.
    SplitRows* action = tileEffect(new SplitRows(), duration, Size(1.0f, static_cast<float>(rows)));
    // Kept for clone, which rebuilds the grid size from it.
    if (action) action->_rows = rows;
    return action;
}

SplitRows* SplitRows::clone() const { return create(_duration, _rows); }

void SplitRows::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // The window size is read at start, so the slide distance matches the window as it was when
    // the run began.
    _winSize = Director::getInstance()->getWinSize();
}

void SplitRows::update(float time) {
    forEachTile([&](int, int y, Quad3& tile) {
        const float direction = y % 2 == 0 ? 1.0f : -1.0f;
        // Even rows move toward +x and odd rows toward -x; at time 1 each row has moved one full
        // window width.
        moveTile(tile, Vec3(direction * _winSize.width * time, 0.0f, 0.0f));
    });
}

SplitCols* SplitCols::create(float duration, unsigned int cols) {
    // A single row of cols tiles, each spanning the full height.
    SplitCols* action = tileEffect(new SplitCols(), duration, Size(static_cast<float>(cols), 1.0f));
    if (action) action->_cols = cols;
    return action;
}

SplitCols* SplitCols::clone() const { return create(_duration, _cols); }

void SplitCols::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    _winSize = Director::getInstance()->getWinSize();
}

void SplitCols::update(float time) {
    forEachTile([&](int x, int, Quad3& tile) {
        const float direction = x % 2 == 0 ? 1.0f : -1.0f;
        // Even columns move toward +y and odd ones toward -y; at time 1 each column has moved one
        // window height.
        moveTile(tile, Vec3(0.0f, direction * _winSize.height * time, 0.0f));
    });
}

}  // namespace engine

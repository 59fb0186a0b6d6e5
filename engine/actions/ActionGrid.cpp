/*
 * Implements the grid action bases, the amplitude wrappers and the grid instants. Starting a grid
 * action on a node grid reuses the node's active grid when ReuseGrid granted a reuse and the grid
 * matches in kind and size. Otherwise it deactivates that grid and installs a fresh one made by
 * the subclass's getGrid. The sheet and tile bases read and write the node's current grid on each
 * call. Amplitude wrappers retain an inner waving action and, on each update, set its amplitude
 * share from a power curve before updating it with the same time.
 */
#include "engine/actions/ActionGrid.h"

#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeGrid.h"

namespace engine {

// GridAction -------------------------------------------------------------

GridAction* GridAction::create(float duration) {
    auto* action = new GridAction();
    // The empty grid size makes startWithTarget return early, so the action only waits.
    action->initWithDuration(duration, Size());
    return autoreleased(action);
}

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    _gridSize = gridSize;
    return ActionInterval::initWithDuration(duration);
}

GridAction* GridAction::clone() const { return create(_duration); }

ActionInterval* GridAction::reverse() const { return ReverseTime::create(clone()); }

// A null grid makes startWithTarget return after deactivating any present grid, leaving none
// active.
GridBase* GridAction::getGrid() { return nullptr; }

// dynamic_cast yields null for a null target or a node of another class.
NodeGrid* GridAction::gridNode() const { return dynamic_cast<NodeGrid*>(_target); }

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_gridSize == Size()) return;  // a plain grid action distorts nothing
    NodeGrid* node = gridNode();
    if (!node) {
        if (target) log("GridAction - grid actions distort node grids only: this target only waits for the action");
        return;
    }
    GridBase* present = node->getGrid();
    // Each start on a grid with reuses left spends one, even when the grid does not match and a
    // new one replaces it.
    if (present && present->getReuseGrid() > 0) {
        present->setReuseGrid(present->getReuseGrid() - 1);
        // Only an active grid of the same size and kind is reused, so the action goes on from the
        // distortion it holds.
        if (present->isActive() && present->getGridSize() == _gridSize && isOwnKind(present)) {
            present->reuse();
            return;
        }
        log("GridAction - the grid to reuse is of another kind or size: the action starts a new one");
    }
    if (present && present->isActive()) present->setActive(false);
    GridBase* grid = getGrid();
    if (!grid) return;
    node->setGrid(grid);
    grid->setActive(true);
}

// Grid3DAction -----------------------------------------------------------

GridBase* Grid3DAction::getGrid() {
    NodeGrid* node = gridNode();
    // startWithTarget calls this only after finding a node grid; the empty Rect covers a call with
    // no node grid.
    return Grid3D::create(_gridSize, node ? node->getGridRect() : Rect());
}

// Decides reuse in startWithTarget: a tiled grid of matching size is still replaced.
bool Grid3DAction::isOwnKind(GridBase* grid) const { return dynamic_cast<Grid3D*>(grid) != nullptr; }

// The grid is looked up on each call, so the accessors follow a grid replaced by a later start.
Grid3D* Grid3DAction::grid3D() const {
    NodeGrid* node = gridNode();
    return node ? dynamic_cast<Grid3D*>(node->getGrid()) : nullptr;
}

Vec3 Grid3DAction::getVertex(const Vec2& position) const {
    Grid3D* grid = grid3D();
    // Without a grid, reads give (0, 0, 0) and setVertex does nothing.
    return grid ? grid->getVertex(position) : Vec3();
}

Vec3 Grid3DAction::getOriginalVertex(const Vec2& position) const {
    Grid3D* grid = grid3D();
    return grid ? grid->getOriginalVertex(position) : Vec3();
}

void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex) {
    if (Grid3D* grid = grid3D()) grid->setVertex(position, vertex);
}

Rect Grid3DAction::getGridRect() const {
    Grid3D* grid = grid3D();
    return grid ? grid->getGridRect() : Rect(Vec2(), Director::getInstance()->getWinSize());
}

// TiledGrid3DAction ------------------------------------------------------

GridBase* TiledGrid3DAction::getGrid() {
    NodeGrid* node = gridNode();
    return TiledGrid3D::create(_gridSize, node ? node->getGridRect() : Rect());
}

bool TiledGrid3DAction::isOwnKind(GridBase* grid) const { return dynamic_cast<TiledGrid3D*>(grid) != nullptr; }

TiledGrid3D* TiledGrid3DAction::tiledGrid() const {
    NodeGrid* node = gridNode();
    return node ? dynamic_cast<TiledGrid3D*>(node->getGrid()) : nullptr;
}

Quad3 TiledGrid3DAction::getTile(const Vec2& position) const {
    TiledGrid3D* grid = tiledGrid();
    return grid ? grid->getTile(position) : Quad3();
}

Quad3 TiledGrid3DAction::getOriginalTile(const Vec2& position) const {
    TiledGrid3D* grid = tiledGrid();
    return grid ? grid->getOriginalTile(position) : Quad3();
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& tile) {
    if (TiledGrid3D* grid = tiledGrid()) grid->setTile(position, tile);
}

// The amplitude actions ------------------------------------------------

namespace {

template <class T>
T* amplitudeAction(T* action, ActionInterval* inner, float duration) {
    // A failed init deletes the unowned object instead of autoreleasing it, so a null inner action
    // yields null.
    if (!action->initWithAction(inner, duration)) {
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

// A copy of `self` around `inner` (a clone or the reverse of its action).
template <class T>
T* amplitudeCopy(const T& self, ActionInterval* inner) {
    // A null clone or reverse of the inner action gives null; the rate is set after create, which
    // starts from the default of 1.
    T* action = inner ? T::create(inner, self.getDuration()) : nullptr;
    if (action) action->setRate(self.getRate());
    return action;
}

}  // namespace

AccelDeccelAmplitude* AccelDeccelAmplitude::create(ActionInterval* action, float duration) {
    return amplitudeAction(new AccelDeccelAmplitude(), action, duration);
}

bool AccelDeccelAmplitude::initWithAction(ActionInterval* action, float duration) {
    if (!action) {
        log("AccelDeccelAmplitude - the action should not be null");
        return false;
    }
    // The wrapper keeps its own duration; update hands the inner action the same normalised time.
    ActionInterval::initWithDuration(duration);
    retainInto(_other, action);
    return true;
}

AccelDeccelAmplitude::~AccelDeccelAmplitude() {
    if (_other) _other->release();
}

AccelDeccelAmplitude* AccelDeccelAmplitude::clone() const { return amplitudeCopy(*this, _other->clone()); }

AccelDeccelAmplitude* AccelDeccelAmplitude::reverse() const { return amplitudeCopy(*this, _other->reverse()); }

void AccelDeccelAmplitude::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action starts on the same target, so a grid action inside sets up the node's grid
    // there.
    _other->startWithTarget(target);
}

void AccelDeccelAmplitude::stop() {
    // The inner action stops first, the reverse of the start order.
    _other->stop();
    ActionInterval::stop();
}

float AccelDeccelAmplitude::amplitudeAt(float time) const {
    // Up over the first half, down over the second.
    const float f = time < 0.5f ? time * 2.0f : (1.0f - time) * 2.0f;
    // Time 0.25 gives f 0.5, so rate 2 yields a share of 0.25; at time 0.5 the share peaks at 1.
    return std::pow(f, _rate);
}

void AccelDeccelAmplitude::update(float time) {
    // The share is set before update so that this frame's distortion uses it.
    _other->setAmplitudeRate(amplitudeAt(time));
    _other->update(time);
}

AccelAmplitude* AccelAmplitude::create(ActionInterval* action, float duration) {
    return amplitudeAction(new AccelAmplitude(), action, duration);
}

AccelAmplitude* AccelAmplitude::clone() const { return amplitudeCopy(*this, _other->clone()); }

AccelAmplitude* AccelAmplitude::reverse() const { return amplitudeCopy(*this, _other->reverse()); }

// Time 0.5 with rate 2 gives 0.25; rate 1 rises linearly.
float AccelAmplitude::amplitudeAt(float time) const { return std::pow(time, _rate); }

DeccelAmplitude* DeccelAmplitude::create(ActionInterval* action, float duration) {
    return amplitudeAction(new DeccelAmplitude(), action, duration);
}

DeccelAmplitude* DeccelAmplitude::clone() const { return amplitudeCopy(*this, _other->clone()); }

DeccelAmplitude* DeccelAmplitude::reverse() const { return amplitudeCopy(*this, _other->reverse()); }

// Full at time 0 and nothing at 1; time 0.5 with rate 2 gives 0.25.
float DeccelAmplitude::amplitudeAt(float time) const { return std::pow(1.0f - time, _rate); }

// StopGrid, ReuseGrid ----------------------------------------------------

StopGrid* StopGrid::create() { return autoreleased(new StopGrid()); }
StopGrid* StopGrid::clone() const { return create(); }
// Switching the grid off has no direction, so the reverse is another StopGrid.
StopGrid* StopGrid::reverse() const { return create(); }

void StopGrid::update(float time) {
    auto* node = dynamic_cast<NodeGrid*>(_target);
    // Only deactivates, and the grid stays on the node; a target that is no node grid, or has no
    // grid, is left alone.
    if (node && node->getGrid()) node->getGrid()->setActive(false);
}

ReuseGrid* ReuseGrid::create(int times) {
    auto* action = new ReuseGrid();
    action->_times = times;
    return autoreleased(action);
}
ReuseGrid* ReuseGrid::clone() const { return create(_times); }
ReuseGrid* ReuseGrid::reverse() const { return create(_times); }

void ReuseGrid::update(float time) {
    auto* node = dynamic_cast<NodeGrid*>(_target);
    // Adds to any count left, so two ReuseGrid(1) in a row let the next two starts reuse; each
    // start spends one.
    if (node && node->getGrid()) node->getGrid()->setReuseGrid(node->getGrid()->getReuseGrid() + _times);
}

}  // namespace engine

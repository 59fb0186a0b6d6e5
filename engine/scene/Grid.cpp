/*
 * Distorts a node's picture through a mesh. GridBase gathers the commands the node's children
 * queue between beforeDraw and afterDraw. It draws them into a window-sized render texture only
 * when their signature or the picture changes made outside grids differ from the last capture. It
 * then queues one triangle command that shows that texture through the mesh. Grid3D keeps one
 * column-major sheet of shared vertices and TiledGrid3D keeps column-major tiles of four loose
 * corners. Each rebuilds its undistorted places in calculateVertexPoints, keeps them as the
 * original state, and turns its current places into vertices and triangles in buildMesh, which
 * queueMesh sorts by depth.
 */
#include "engine/scene/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"

namespace engine {

namespace {

// The picture changes that grids made themselves by drawing into their
// textures: a grid draws again for the other changes only, or two grids
// would keep each other drawing.
uint64_t& changesByGrids() {
    // A single count for the whole process, shared by every grid, growing by what afterDraw
    // measures around each capture.
    static uint64_t count = 0;
    return count;
}

// For example, 10 picture changes in all, 4 of them made by grids capturing, gives 6; a grid
// compares this with the value it captured at.
uint64_t outsideChanges() { return pictureChangeCount() - changesByGrids(); }

GLProgramState* meshProgramState() {
    const char* name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(name);
    // Without a program and without an OpenGL view this returns null, and queueMesh then queues
    // nothing for the frame.
    if (state || !Director::getInstance()->getOpenGLView()) return state;
    GLProgramCache::getInstance()->loadDefaultGLPrograms();
    return GLProgramState::getOrCreateWithGLProgramName(name);
}

// Whole columns and rows, at least one of each, and at most `mostVertices`
// vertices for `verticesOf` them.
template <class VerticesOf>
bool wholeAndSmallEnough(const Size& size, VerticesOf verticesOf) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too; the
    // floor checks refuse fractions such as 2.5.
    if (!(size.width >= 1.0f && size.height >= 1.0f) || size.width != std::floor(size.width) ||
        size.height != std::floor(size.height)) {
        log("Grid - a grid of %g x %g cells: the columns and rows must be whole numbers from 1", size.width,
            size.height);
        return false;
    }
    // Counted in double so large sizes cannot overflow. With the 65536 limit a Grid3D of 255 x 255
    // needs 256 * 256 = 65536 and passes, while 256 x 255 needs 65792 and is refused; mesh indices
    // are unsigned short, so 65536 vertices still fit.
    const double vertices = verticesOf(static_cast<double>(size.width), static_cast<double>(size.height));
    if (vertices > GridBase::kMostVertices) {
        log("Grid - a grid of %g x %g cells needs %.0f vertices, more than the %d a grid may have", size.width,
            size.height, vertices, GridBase::kMostVertices);
        return false;
    }
    return true;
}

}  // namespace

GridBase::~GridBase() {
    // Releases the texture that ensureTarget retained.
    if (_target) _target->release();
}

bool GridBase::initWithSize(const Size& gridSize, const Rect& rect) {
    // A refused size returns before any field is set, so the grid stays empty and create deletes
    // it.
    if (!acceptsSize(gridSize)) return false;
    _gridSize = gridSize;
    _gridRect = rect;
    if (_gridRect.size.width <= 0 || _gridRect.size.height <= 0) {
        _gridRect = Rect(Vec2(), Director::getInstance()->getWinSize());
    }
    // For example, a 480 x 320 rectangle with 12 x 8 cells gives a step of 40 x 40 points.
    _step = Vec2(_gridRect.size.width / _gridSize.width, _gridRect.size.height / _gridSize.height);
    calculateVertexPoints();
    return true;
}

void GridBase::setGridSize(const Size& gridSize) {
    // A refused size leaves the grid as it was and marks no change; an accepted one rebuilds every
    // vertex, dropping any distortion.
    if (!acceptsSize(gridSize)) return;
    markSceneChanged();
    _gridSize = gridSize;
    _step = Vec2(_gridRect.size.width / _gridSize.width, _gridRect.size.height / _gridSize.height);
    calculateVertexPoints();
}

void GridBase::setGridRect(const Rect& rect) {
    // The change is marked even when the rectangle is the same, and the vertices always start over
    // undistorted.
    markSceneChanged();
    _gridRect = rect;
    if (_gridRect.size.width <= 0 || _gridRect.size.height <= 0) {
        _gridRect = Rect(Vec2(), Director::getInstance()->getWinSize());
    }
    _step = Vec2(_gridRect.size.width / _gridSize.width, _gridRect.size.height / _gridSize.height);
    calculateVertexPoints();
}

V3F_C4B_T2F GridBase::meshVertex(const Vec3& position, const Vec3& picturePoint) const {
    // Seen from the camera's place in front of the window's middle, at the
    // distance where the window fills a 60 degree view: a raised vertex
    // moves out from the middle, a lowered one in.
    const float eye = _targetSize.height / 1.1547005f;
    const float cx = _targetSize.width / 2, cy = _targetSize.height / 2;
    // The floor of 1 keeps the divisor positive when a vertex reaches or passes the eye; from z =
    // eye - 1 onwards k stays at eye.
    const float k = eye / std::max(eye - position.z, 1.0f);
    V3F_C4B_T2F vertex;
    // The depth is kept only so queueMesh can order triangles.
    vertex.vertices = Vec3(cx + (position.x - cx) * k, cy + (position.y - cy) * k, position.z);
    vertex.colors = Color4B(255, 255, 255, 255);
    // The texture's first row is the window's bottom one.
    float u = _targetSize.width > 0 ? picturePoint.x / _targetSize.width : 0.0f;
    float v = _targetSize.height > 0 ? picturePoint.y / _targetSize.height : 0.0f;
    if (_textureFlipped) v = 1.0f - v;
    vertex.texCoords = Tex2F(u, v);
    return vertex;
}

bool GridBase::ensureTarget() {
    const Size win = Director::getInstance()->getWinSize();
    // A texture of the current window size is reused; any other size makes a new one.
    if (_target && win == _targetSize) return true;
    if (_target) _target->release();
    _target = nullptr;
    // A new texture holds nothing yet, so the next afterDraw must capture.
    _captured = false;
    _targetSize = win;
    const int width = static_cast<int>(std::lround(win.width)), height = static_cast<int>(std::lround(win.height));
    // A window that rounds to zero width or height gets no texture.
    _target = width > 0 && height > 0 ? RenderTexture::create(width, height) : nullptr;
    if (!_target) {
        log("Grid - no texture to draw the grid's node into: it draws undistorted");
        return false;
    }
    // Balanced by the release here on a resize and in the destructor.
    _target->retain();
    return true;
}

// Must be paired with afterDraw, which pops the queue pushed here; the children's commands collect
// in it instead of being drawn.
void GridBase::beforeDraw(Renderer* renderer) { renderer->pushQueue(); }

void GridBase::afterDraw(Renderer* renderer, float globalZOrder) {
    Renderer::Queue gathered = renderer->popQueue();
    // Each gathered command's owner is released once here, on both paths, after its command has
    // been passed on or left undrawn.
    auto letGo = [&gathered] {
        for (const Renderer::Queued& queued : gathered)
            if (queued.owner) queued.owner->release();
    };
    if (!ensureTarget()) {
        // The children draw where they are, as without a grid.
        for (const Renderer::Queued& queued : gathered) renderer->addCommand(queued.command, queued.owner);
        letGo();
        return;
    }
    FrameSignature signature;
    for (const Renderer::Queued& queued : gathered) {
        // Once the signature is no longer known, no further commands are described.
        if (!signature.isKnown()) break;
        queued.command->describe(&signature);
    }
    const uint64_t outside = outsideChanges();
    // Otherwise the texture captured on an earlier frame is shown again and the gathered commands
    // are only released, not drawn.
    if (!_captured || outside != _capturedOutsideChanges || !signature.matches(_capturedSignature)) {
        const uint64_t before = pictureChangeCount();
        _target->beginWithClear(0, 0, 0, 0);
        for (const Renderer::Queued& queued : gathered) renderer->addCommand(queued.command, queued.owner);
        _target->end();
        // The changes made while drawing into the texture are counted as the grids' own, so they
        // do not count as outside changes for any grid.
        changesByGrids() += pictureChangeCount() - before;
        // Swapped rather than copied; the local signature is not used afterwards.
        _capturedSignature.swap(signature);
        _capturedOutsideChanges = outside;
        _captured = true;
    }
    letGo();
    // Queued whether or not the texture was redrawn.
    queueMesh(renderer, globalZOrder);
}

void GridBase::queueMesh(Renderer* renderer, float globalZOrder) {
    GLProgramState* state = meshProgramState();
    if (!state) return;
    // The mesh is rebuilt from the current vertices on every call.
    buildMesh(&_meshVertices, &_meshIndices);
    // Nearer triangles over farther ones: drawn from the deepest up.
    struct Triangle {
        float depth;
        unsigned short a, b, c;
    };
    bool flat = true;
    // A mesh whose every z is 0 keeps buildMesh's triangle order and skips the sort.
    for (const V3F_C4B_T2F& vertex : _meshVertices) flat = flat && vertex.vertices.z == 0.0f;
    if (!flat) {
        std::vector<Triangle> triangles;
        triangles.reserve(_meshIndices.size() / 3);
        for (size_t i = 0; i + 2 < _meshIndices.size(); i += 3) {
            const unsigned short a = _meshIndices[i], b = _meshIndices[i + 1], c = _meshIndices[i + 2];
            // The sum of the three depths orders triangles like their mean; for example z of 0, 0
            // and 30 gives 30.
            const float depth = _meshVertices[a].vertices.z + _meshVertices[b].vertices.z + _meshVertices[c].vertices.z;
            triangles.push_back({depth, a, b, c});
        }
        // Ascending depth puts the lowest triangles first, so raised ones are drawn over them; the
        // stable sort keeps buildMesh's order among equal depths.
        std::stable_sort(triangles.begin(), triangles.end(),
                         [](const Triangle& x, const Triangle& y) { return x.depth < y.depth; });
        _meshIndices.clear();
        for (const Triangle& t : triangles) _meshIndices.insert(_meshIndices.end(), {t.a, t.b, t.c});
    }
    // The depth has done its work; the window is drawn flat.
    for (V3F_C4B_T2F& vertex : _meshVertices) vertex.vertices.z = 0.0f;
    TrianglesCommand::Triangles triangles;
    triangles.verts = _meshVertices.data();
    triangles.indices = _meshIndices.data();
    triangles.vertCount = static_cast<int>(_meshVertices.size());
    triangles.indexCount = static_cast<int>(_meshIndices.size());
    // The vertices are already in window points, so the identity matrix is used; the texture is
    // blended as premultiplied alpha.
    _command.init(globalZOrder, _target->getTexture(), state, BlendFunc::ALPHA_PREMULTIPLIED, triangles, Mat4::IDENTITY,
                  0);
    renderer->addCommand(&_command, this);
}

// Grid3D -----------------------------------------------------------------

Grid3D* Grid3D::create(const Size& gridSize, const Rect& rect) {
    auto* grid = new Grid3D();
    // On a refused size the grid is deleted at once and never autoreleased.
    if (!grid->initWithSize(gridSize, rect)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool Grid3D::acceptable(const Size& size) {
    // Neighbouring cells share vertices, so the count is (columns + 1) x (rows + 1).
    return wholeAndSmallEnough(size, [](double w, double h) { return (w + 1) * (h + 1); });
}

bool Grid3D::acceptsSize(const Size& size) const { return acceptable(size); }

void Grid3D::calculateVertexPoints() {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    _vertices.assign(static_cast<size_t>((columns + 1) * (rows + 1)), Vec3());
    for (int x = 0; x <= columns; ++x) {
        for (int y = 0; y <= rows; ++y) {
            // Column-major: for a 2 x 1 grid there are 6 vertices, and column 1, row 1 is index 1
            // * 2 + 1 = 3.
            _vertices[static_cast<size_t>(x * (rows + 1) + y)] =
                Vec3(_gridRect.origin.x + x * _step.x, _gridRect.origin.y + y * _step.y, 0.0f);
        }
    }
    // The original vertices match the current ones until a later reuse.
    _originalVertices = _vertices;
}

int Grid3D::indexOf(const Vec2& position, const char* what) const {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    // Fractions are floored, so (1.7, 0.2) names vertex (1, 0); both bounds are inclusive, and NaN
    // fails the test.
    const float x = std::floor(position.x), y = std::floor(position.y);
    if (!(x >= 0 && y >= 0 && x <= columns && y <= rows)) {
        log("Grid3D::%s - (%g, %g) is outside the %d x %d grid", what, position.x, position.y, columns, rows);
        return -1;
    }
    return static_cast<int>(x) * (rows + 1) + static_cast<int>(y);
}

Vec3 Grid3D::getVertex(const Vec2& position) const {
    const int i = indexOf(position, "getVertex");
    return i < 0 ? Vec3() : _vertices[static_cast<size_t>(i)];
}

Vec3 Grid3D::getOriginalVertex(const Vec2& position) const {
    const int i = indexOf(position, "getOriginalVertex");
    return i < 0 ? Vec3() : _originalVertices[static_cast<size_t>(i)];
}

void Grid3D::setVertex(const Vec2& position, const Vec3& vertex) {
    const int i = indexOf(position, "setVertex");
    if (i < 0) return;
    // Only a vertex that actually moves marks a change, so setting the same values every frame
    // causes no redraw.
    if (_vertices[static_cast<size_t>(i)] != vertex) markSceneChanged();
    _vertices[static_cast<size_t>(i)] = vertex;
}

void Grid3D::reuse() { _originalVertices = _vertices; }

void Grid3D::buildMesh(std::vector<V3F_C4B_T2F>* vertices, std::vector<unsigned short>* indices) const {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    vertices->clear();
    indices->clear();
    for (int x = 0; x <= columns; ++x) {
        for (int y = 0; y <= rows; ++y) {
            // The picture point comes from the undistorted grid, not from the original vertices,
            // so the texture stays pinned to the window after reuse.
            const Vec3 picture(_gridRect.origin.x + x * _step.x, _gridRect.origin.y + y * _step.y, 0.0f);
            vertices->push_back(meshVertex(_vertices[static_cast<size_t>(x * (rows + 1) + y)], picture));
        }
    }
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const auto a = static_cast<unsigned short>(x * (rows + 1) + y);
            const auto b = static_cast<unsigned short>((x + 1) * (rows + 1) + y);
            const auto c = static_cast<unsigned short>((x + 1) * (rows + 1) + y + 1);
            const auto d = static_cast<unsigned short>(x * (rows + 1) + y + 1);
            // a, b, c and d are the cell's bottom-left, bottom-right, top-right and top-left
            // corners, split into triangles a-b-d and b-c-d; with 1 row, cell (0, 0) uses 0, 2, 3
            // and 1.
            indices->insert(indices->end(), {a, b, d, b, c, d});
        }
    }
}

// TiledGrid3D ------------------------------------------------------------

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, const Rect& rect) {
    auto* grid = new TiledGrid3D();
    if (!grid->initWithSize(gridSize, rect)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool TiledGrid3D::acceptable(const Size& size) {
    // Tiles share no corners, so each needs four vertices of its own.
    return wholeAndSmallEnough(size, [](double w, double h) { return 4 * w * h; });
}

bool TiledGrid3D::acceptsSize(const Size& size) const { return acceptable(size); }

void TiledGrid3D::calculateVertexPoints() {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    _tiles.assign(static_cast<size_t>(columns * rows), Quad3());
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const float x1 = _gridRect.origin.x + x * _step.x, y1 = _gridRect.origin.y + y * _step.y;
            const float x2 = x1 + _step.x, y2 = y1 + _step.y;
            // Column-major with no shared edge: tile (x, y) is at x * rows + y.
            Quad3& tile = _tiles[static_cast<size_t>(x * rows + y)];
            tile.bl = Vec3(x1, y1, 0.0f);
            tile.br = Vec3(x2, y1, 0.0f);
            tile.tl = Vec3(x1, y2, 0.0f);
            tile.tr = Vec3(x2, y2, 0.0f);
        }
    }
    _originalTiles = _tiles;
}

int TiledGrid3D::indexOf(const Vec2& position, const char* what) const {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    const float x = std::floor(position.x), y = std::floor(position.y);
    // Unlike Grid3D, the upper bounds are exclusive because tiles, not corners, are counted.
    if (!(x >= 0 && y >= 0 && x < columns && y < rows)) {
        log("TiledGrid3D::%s - (%g, %g) is outside the %d x %d grid", what, position.x, position.y, columns, rows);
        return -1;
    }
    return static_cast<int>(x) * rows + static_cast<int>(y);
}

Quad3 TiledGrid3D::getTile(const Vec2& position) const {
    const int i = indexOf(position, "getTile");
    return i < 0 ? Quad3() : _tiles[static_cast<size_t>(i)];
}

Quad3 TiledGrid3D::getOriginalTile(const Vec2& position) const {
    const int i = indexOf(position, "getOriginalTile");
    return i < 0 ? Quad3() : _originalTiles[static_cast<size_t>(i)];
}

void TiledGrid3D::setTile(const Vec2& position, const Quad3& tile) {
    const int i = indexOf(position, "setTile");
    if (i < 0) return;
    // Any set marks a change, even one that leaves the tile as it was.
    markSceneChanged();
    _tiles[static_cast<size_t>(i)] = tile;
}

void TiledGrid3D::reuse() { _originalTiles = _tiles; }

void TiledGrid3D::buildMesh(std::vector<V3F_C4B_T2F>* vertices, std::vector<unsigned short>* indices) const {
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    vertices->clear();
    indices->clear();
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const Quad3& tile = _tiles[static_cast<size_t>(x * rows + y)];
            const float x1 = _gridRect.origin.x + x * _step.x, y1 = _gridRect.origin.y + y * _step.y;
            const float x2 = x1 + _step.x, y2 = y1 + _step.y;
            // Each tile adds four vertices of its own, so a moved tile carries its own piece of
            // the picture.
            const auto first = static_cast<unsigned short>(vertices->size());
            vertices->push_back(meshVertex(tile.bl, Vec3(x1, y1, 0.0f)));
            vertices->push_back(meshVertex(tile.br, Vec3(x2, y1, 0.0f)));
            vertices->push_back(meshVertex(tile.tl, Vec3(x1, y2, 0.0f)));
            vertices->push_back(meshVertex(tile.tr, Vec3(x2, y2, 0.0f)));
            const auto bl = first, br = static_cast<unsigned short>(first + 1);
            const auto tl = static_cast<unsigned short>(first + 2), tr = static_cast<unsigned short>(first + 3);
            // Two triangles per tile: bottom-left, bottom-right, top-left, and bottom-right,
            // top-right, top-left.
            indices->insert(indices->end(), {bl, br, tl, br, tr, tl});
        }
    }
}

}  // namespace engine

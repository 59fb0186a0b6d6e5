#pragma once
// The vector kit's geometry: flattened sub-paths turned into the triangles
// the painter draws. Coordinates are those of the vector frame (origin top
// left, y down, one unit a pixel).
//
// Anti-aliasing is done with feathered edges, not with multisampling: every
// outline gets a fringe one pixel wide whose coverage falls from 1 on its
// inner side to 0 on its outer side, centred on the outline, so an edge
// pixel is blended by the part of it the shape covers. This draws into any
// frame buffer (the window, a render texture) without a multisampled copy.
#include <vector>

#include "engine/base/Vec2.h"

namespace nvgkit {

/// A vertex of the painter: a frame position and the coverage (0 to 1)
/// that scales the paint's colour there.
struct Vertex {
    float x;
    float y;
    float coverage;
};

/// One flattened sub-path (repeated points removed).
struct SubPath {
    std::vector<engine::Vec2> points;
    bool closed = false;
};

/// The triangles of one fill. With a stencil buffer the painter marks the
/// `fans` with the non-zero rule, draws the `fringe` outside the marked
/// area and then the `cover` rectangle over it, so overlapping sub-paths
/// make one shape; without one it draws `interior` (each sub-path cut into
/// triangles on its own) and the fringe.
struct FillGeometry {
    std::vector<Vertex> fans;
    std::vector<Vertex> interior;
    std::vector<Vertex> fringe;
    std::vector<Vertex> cover;
};

/// The triangles of one stroke (centre parts of coverage 1, fringes of
/// falling coverage), and the factor its colour's alpha is scaled by (a
/// stroke thinner than a pixel is drawn one pixel wide and fainter).
struct StrokeGeometry {
    std::vector<Vertex> triangles;
    float alphaScale = 1.0f;
};

/// Every sub-path of at least three points is filled as a closed outline.
FillGeometry tessellateFill(const std::vector<SubPath>& paths, bool antialias);
/// Strokes of `width` with miter joins (a round join where the miter would
/// pass ten half-widths) and butt caps at the ends of open sub-paths.
StrokeGeometry tessellateStroke(const std::vector<SubPath>& paths, float width, bool antialias);

}  // namespace nvgkit

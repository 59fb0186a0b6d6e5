#pragma once
// What labels draw and how: rectangles cut from text pages (LabelQuad),
// queued as textured quads of their pages' textures. A label and each of
// its letters (LabelLetter) keep one batch: the vertices, one run per page,
// and the commands, which stay where they are until the renderer has run.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/text/TextPage.h"

namespace engine {

class GLProgramState;
class Node;
class Renderer;

/// One rectangle of a label's drawing: pixels of a text page placed in the
/// label's own space (points, y up), tinted with a straight-alpha colour.
struct LabelQuad {
    text::PageRect source;
    Rect destination;
    Color4B color;
    /// The y of its line's baseline, about which italics slant the quad.
    float baseline = 0.0f;
    bool slanted = false;
    /// The laid-out glyph it draws; -1 for a line under or through the text.
    int glyph = -1;
};

class LabelQuadBatch {
public:
    /// How far italics lean: the x shift per point above the baseline.
    static constexpr float kItalicSlant = 0.21f;

    /// The vertices are built again at the next draw.
    void invalidate() { _dirty = true; }
    /// Queues `quads` tinted with the colour and opacity (premultiplied, as
    /// the page textures need), slanted quads leaning by kItalicSlant; the
    /// vertices are built again only after invalidate() or a new tint.
    void draw(Renderer* renderer, Node* owner, const std::vector<LabelQuad>& quads, const Color3B& tint,
              uint8_t opacity, float globalOrder, GLProgramState* state, const BlendFunc& blend,
              const Mat4& transform, uint32_t flags);

private:
    struct PageRun {
        const text::TextPage* page;
        size_t first;
        size_t count;
    };
    void build(const std::vector<LabelQuad>& quads, const Color3B& tint, uint8_t opacity);

    std::vector<V3F_C4B_T2F_Quad> _vertices;
    std::vector<PageRun> _runs;
    std::vector<QuadCommand> _commands;
    bool _dirty = true;
    Color3B _tint;
    uint8_t _opacity = 0;
};

/// The state every label draws with: the ordinary textured-quad program.
GLProgramState* labelProgramState();

}  // namespace engine

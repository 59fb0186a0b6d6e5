#pragma once
// The frame's command queue: the scene walk queues commands, render() runs
// them ordered by global z order (commands of the same order keep the order
// in which they were queued) and empties the queue.
//
// Textured triangles (TrianglesCommand) are gathered into one vertex buffer,
// taken to world space on the way; a run of them that shares texture,
// program state and blend function is one draw call. A custom command first
// has what was gathered drawn, then runs, and the renderer afterwards takes
// no GL state for granted.
//
// Render targets (RenderTexture): between pushQueue and popQueue commands
// go to a queue of their own, which the target draws into its frame buffer
// at once with renderQueue. Engine thread only.
//
// Clipping: nodes that clip their children queue commands around them
// (Clipping.h) that the pass runs in turn: a scissor rectangle, or a layer
// of the stencil buffer. Clips nest: the draws inside land where every
// enclosing clip lets them.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class FrameSignature;
class RenderCommand;
class Ref;
class TrianglesCommand;

class Renderer {
public:
    /// One queued command and the object that keeps it alive.
    struct Queued {
        RenderCommand* command;
        Ref* owner;
    };
    using Queue = std::vector<Queued>;

    Renderer();
    ~Renderer();

    /// Queues a command for this frame; null is ignored. `owner`, when given,
    /// is the object that holds the command: it is retained until the pass
    /// has run, so a command whose owner a script drops mid-pass stays valid.
    void addCommand(RenderCommand* command, Ref* owner = nullptr);
    /// Runs the queued commands in global z order, then forgets them. A
    /// command queued while the pass runs waits for the next pass.
    void render();
    /// Forgets the queued commands without running them.
    void clean();
    size_t getQueuedCommandCount() const { return _queue.size(); }
    const Queue& getQueue() const { return _queue; }
    /// Adds what the queued commands draw, with the projection, to a
    /// frame's signature (FrameSignature.h).
    void describeQueue(FrameSignature* signature) const;

    /// Starts a queue of its own for the commands that follow (a render
    /// target's); popQueue ends it and hands it over.
    void pushQueue();
    Queue popQueue();
    /// Runs a queue that popQueue handed over, as render() runs the frame's.
    void renderQueue(Queue& queue);

    /// The projection the draws use (the view's, or a render target's).
    void setProjection(const Mat4& projection) { _projection = projection; }
    const Mat4& getProjection() const { return _projection; }

    /// The part of the scene the window shows (world points); nodes outside
    /// it need not draw. A rectangle of no size shows everything.
    void setVisibleRect(const Rect& rect) { _visibleRect = rect; }
    /// Whether a node's content (`size` at `transform`) can be seen: inside
    /// the visible rectangle, or anywhere while a render target gathers.
    bool checkVisibility(const Mat4& transform, const Size& size) const;

    // Clipping, called by the clipping commands as the pass reaches them.
    /// The draws that follow stay inside the rectangle (0, 0, size) of a
    /// node drawn at `modelView` (its bounding box on the target when
    /// turned), and inside the scissor rectangle in force.
    void pushScissor(const Mat4& modelView, const Size& size);
    void popScissor();
    /// Starts a stencil layer: the draws that follow, up to useStencil, draw
    /// no colour and only give the layer its shape.
    void beginStencil(bool inverted);
    /// The draws that follow land inside the layer's shape (outside it when
    /// inverted) and inside the enclosing layers'.
    void useStencil();
    void endStencil();
    /// The clipping in force; a render target draws its own pass unclipped
    /// and then brings back the clipping of the pass it interrupted.
    struct ClipState {
        std::vector<std::array<int, 4>> scissors;  // x, y, width, height
        std::vector<StencilState> stencils;         // the state of each layer
    };
    ClipState suspendClipping();
    void resumeClipping(ClipState&& state);

    /// GL draw calls and vertices the renderer issued since the last
    /// clearDrawStats (the director clears them at the start of each frame).
    unsigned int getDrawnBatches() const { return _drawnBatches; }
    unsigned int getDrawnVertices() const { return _drawnVertices; }
    void clearDrawStats() {
        _drawnBatches = 0;
        _drawnVertices = 0;
    }

private:
    void append(const TrianglesCommand& command);
    void flush();

    void applyScissor() const;
    void applyStencil() const;

    Queue _queue;
    std::vector<Queue> _savedQueues;
    ClipState _clips;
    // Starts of stencil layers that found no free bit: their ends change nothing.
    int _overflowedStencils = 0;
    Mat4 _projection;
    Rect _visibleRect;

    // The batch being gathered.
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    const TrianglesCommand* _batchMaterial = nullptr;

    unsigned int _drawnBatches = 0;
    unsigned int _drawnVertices = 0;
};

}  // namespace engine

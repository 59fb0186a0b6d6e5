/*
 * Collects render commands, orders them by global order and draws them. Consecutive triangle
 * commands with the same material are transformed to world space on the CPU and merged into one
 * batch, which flush hands to the back end; custom commands run between batches. A command's owner
 * is retained from addCommand until its pass is drawn or discarded. Clipping keeps scissor
 * rectangles and stencil layers as stacks in _clips, and every change first flushes the open
 * batch. pushQueue and popQueue let a nested pass gather its own commands.
 */
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/TrianglesCommand.h"

namespace engine {
namespace {

// Balances addCommand's retain; each queue must be released once, and its entries are not used
// afterwards.
void releaseOwners(const Renderer::Queue& queue) {
    for (const Renderer::Queued& q : queue) {
        if (q.owner) q.owner->release();
    }
}

// A 2D affine model-view (no z, no perspective) lets the common case skip
// half of the multiplications.
bool isAffine2D(const Mat4& m) {
    return m.m[2] == 0 && m.m[3] == 0 && m.m[6] == 0 && m.m[7] == 0 && m.m[8] == 0 && m.m[9] == 0 &&
           m.m[10] == 1 && m.m[11] == 0 && m.m[14] == 0 && m.m[15] == 1;
}

}  // namespace

// Reserved so early batches grow without reallocating; 6144 is six indices per four vertices for
// 4096 vertices.
Renderer::Renderer() {
    _vertices.reserve(4096);
    _indices.reserve(6144);
}

// Saved queues that were never popped still hold retained owners.
Renderer::~Renderer() {
    clean();
    for (Queue& saved : _savedQueues) releaseOwners(saved);
}

void Renderer::addCommand(RenderCommand* command, Ref* owner) {
    if (!command) return;
    // The owner stays retained until releaseOwners runs for this entry.
    if (owner) owner->retain();
    _queue.push_back({command, owner});
}

void Renderer::clean() {
    Queue queued;
    // Swapped out first, so _queue is already empty while owners are released; anything queued
    // meanwhile lands in a fresh queue that is kept.
    queued.swap(_queue);
    releaseOwners(queued);
}

void Renderer::pushQueue() {
    // The current queue is saved and an empty one takes its place; commands added now belong to
    // the nested pass.
    _savedQueues.push_back(Queue());
    _savedQueues.back().swap(_queue);
}

// Returns the nested pass's commands with their owners still retained (renderQueue releases them)
// and brings back the saved queue. With nothing saved, _queue is left empty.
Renderer::Queue Renderer::popQueue() {
    Queue mine;
    mine.swap(_queue);
    if (!_savedQueues.empty()) {
        _queue.swap(_savedQueues.back());
        _savedQueues.pop_back();
    }
    return mine;
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const {
    // Inside a nested pass, or with an empty visible rectangle, every node counts as visible.
    if (!_savedQueues.empty() || _visibleRect.size.width <= 0 || _visibleRect.size.height <= 0) return true;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        // Corners by bit: i = 0 gives (0,0), 1 gives (w,0), 2 gives (0,h), 3 gives (w,h). Example:
        // a 10×20 node moved by (100,50) spans x 100..110 and y 50..70, inside a 480×320 visible
        // rect at the origin.
        Vec3 p((i & 1) ? size.width : 0.0f, (i & 2) ? size.height : 0.0f, 0.0f);
        transform.transformPoint(&p);
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    // A node in 3D (z away from 0) may still project into view: keep it.
    if (transform.m[14] != 0.0f || transform.m[2] != 0.0f || transform.m[6] != 0.0f) return true;
    const Rect& v = _visibleRect;
    return maxX >= v.origin.x && minX <= v.origin.x + v.size.width && maxY >= v.origin.y &&
           minY <= v.origin.y + v.size.height;
}

// --- clipping ---------------------------------------------------------------

namespace {
// One stencil bit per nested layer, matching the default 0xFF masks: layer n uses bit 1 << n.
constexpr int kStencilBits = 8;
}

void Renderer::pushScissor(const Mat4& modelView, const Size& size) {
    // The rectangle's corners through the projection onto the viewport's pixels.
    int viewport[4];
    renderBackend()->getViewport(viewport);
    const Mat4 mvp = _projection * modelView;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vec4 p((i & 1) ? size.width : 0.0f, (i & 2) ? size.height : 0.0f, 0.0f, 1.0f);
        mvp.transformVector(&p);
        const float w = p.w != 0.0f ? p.w : 1.0f;
        // Clip space to pixels: x = vx + (ndc + 1) / 2 × vw. Example: viewport (0,0,800,600) and
        // ndc x −0.5 give 0.25 × 800 = 200.
        const float x = static_cast<float>(viewport[0]) + (p.x / w + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
        const float y = static_cast<float>(viewport[1]) + (p.y / w + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
    // A nested scissor is intersected with the enclosing one. A rectangle outside it ends with
    // width or height clamped to 0, which clips everything.
    if (!_clips.scissors.empty()) {
        const std::array<int, 4>& outer = _clips.scissors.back();
        x0 = std::max(x0, outer[0]);
        y0 = std::max(y0, outer[1]);
        x1 = std::min(x1, outer[0] + outer[2]);
        y1 = std::min(y1, outer[1] + outer[3]);
    }
    // Triangles batched so far are drawn under the previous scissor before it changes.
    flush();
    _clips.scissors.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyScissor();
}

void Renderer::popScissor() {
    // An unmatched pop does nothing, not even a flush.
    if (_clips.scissors.empty()) return;
    flush();
    _clips.scissors.pop_back();
    applyScissor();
}

void Renderer::applyScissor() const {
    if (_clips.scissors.empty()) {
        renderBackend()->scissor(false, 0, 0, 0, 0);
        return;
    }
    const std::array<int, 4>& r = _clips.scissors.back();
    renderBackend()->scissor(true, r[0], r[1], r[2], r[3]);
}

void Renderer::applyStencil() const {
    // An empty stack gives a default StencilState, whose enabled is false: stencil off.
    renderBackend()->stencil(_clips.stencils.empty() ? StencilState() : _clips.stencils.back());
}

void Renderer::beginStencil(bool inverted) {
    flush();
    // The layer index is the number of layers already open. Past kStencilBits the call only counts
    // an overflow, which the matching useStencil and endStencil consume without touching the
    // stencil.
    const int layer = static_cast<int>(_clips.stencils.size());
    if (layer >= kStencilBits) {
        log("Renderer: more than %d stencil clips inside each other; the inner ones do not clip", kStencilBits);
        ++_overflowedStencils;
        return;
    }
    // Example: with two layers already open, the new layer uses bit 4.
    const unsigned int bit = 1u << layer;
    // The layer's bit is cleared over the whole target (set when inverted):
    // a quad over the viewport that fails the test everywhere and writes
    // its failure into the bit.
    StencilState clearing;
    clearing.enabled = true;
    clearing.func = kStencilNever;
    clearing.ref = static_cast<int>(bit);
    clearing.valueMask = bit;
    clearing.writeMask = bit;
    // With func never every pixel fails and ref holds the bit, so Replace sets the bit and Zero
    // clears it; writeMask confines either to this layer's bit.
    clearing.fail = inverted ? kStencilReplace : kStencilZero;
    _clips.stencils.push_back(clearing);
    applyStencil();
    int viewport[4];
    RenderBackend* backend = renderBackend();
    backend->getViewport(viewport);
    const float w = static_cast<float>(viewport[2]), h = static_cast<float>(viewport[3]);
    const Vec2 quad[4] = {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)};
    backend->drawPrimitive(kPrimitiveTriangleStrip, quad, 4, Color4F(1, 1, 1, 1), 1.0f);
    // The shape's draws then write the opposite value where they land.
    _clips.stencils.back().fail = inverted ? kStencilZero : kStencilReplace;
    applyStencil();
    // The back end forgets what it believes GL holds, so its next call sets every state it needs.
    backend->invalidateStateCache();
}

void Renderer::useStencil() {
    flush();
    if (_overflowedStencils > 0 || _clips.stencils.empty()) return;
    // Inside: this layer's bit and every enclosing layer's bit are set.
    const unsigned int bits = (1u << _clips.stencils.size()) - 1;
    StencilState& s = _clips.stencils.back();
    s.func = kStencilEqual;
    s.ref = static_cast<int>(bits);
    s.valueMask = bits;
    // writeMask 0 keeps the clipped content from changing the stencil bits.
    s.writeMask = 0;
    s.fail = kStencilKeep;
    s.pass = kStencilKeep;
    applyStencil();
}

void Renderer::endStencil() {
    flush();
    // Overflowed layers are the innermost, so they are closed first.
    if (_overflowedStencils > 0) {
        --_overflowedStencils;
        return;
    }
    if (_clips.stencils.empty()) return;
    _clips.stencils.pop_back();
    applyStencil();
}

Renderer::ClipState Renderer::suspendClipping() {
    flush();
    // The whole clip state is moved out and replaced by an empty one (no scissor, stencil off)
    // until resumeClipping puts it back.
    ClipState saved = std::move(_clips);
    _clips = ClipState();
    applyScissor();
    applyStencil();
    return saved;
}

void Renderer::resumeClipping(ClipState&& state) {
    flush();
    _clips = std::move(state);
    applyScissor();
    applyStencil();
}

void Renderer::describeQueue(FrameSignature* signature) const {
    // The projection's raw bytes come first, so the same commands under another projection give
    // another signature.
    signature->add(_projection.m, sizeof _projection.m);
    for (const Queued& q : _queue) {
        // Once any command marks the signature unknown, the remaining commands are not described.
        if (!signature->isKnown()) return;
        q.command->describe(signature);
    }
}

void Renderer::render() {
    Queue pass;
    // Swapped out, so commands queued while this pass draws wait for the next render.
    pass.swap(_queue);
    renderQueue(pass);
}

void Renderer::renderQueue(Queue& pass) {
    // An already sorted queue skips the sort. stable_sort keeps queue order among equal global
    // orders.
    const bool ordered = std::is_sorted(pass.begin(), pass.end(), [](const Queued& a, const Queued& b) {
        return a.command->getGlobalOrder() < b.command->getGlobalOrder();
    });
    if (!ordered) {
        std::stable_sort(pass.begin(), pass.end(), [](const Queued& a, const Queued& b) {
            return a.command->getGlobalOrder() < b.command->getGlobalOrder();
        });
    }
    // A batch of an outer pass (a render target drawn from a custom command)
    // is drawn before this pass starts.
    flush();
    for (const Queued& q : pass) {
        switch (q.command->getType()) {
            case RenderCommand::Type::TRIANGLES:
                append(*static_cast<TrianglesCommand*>(q.command));
                break;
            case RenderCommand::Type::CUSTOM:
                // The open batch is drawn first, so the custom drawing lands above it.
                flush();
                // GL of a node's own (script drawing, primitives) starts from the
                // engine's default blending, not from whatever the last batch used.
                renderBackend()->blendFunc(BlendFunc::ALPHA_PREMULTIPLIED.src, BlendFunc::ALPHA_PREMULTIPLIED.dst);
                static_cast<CustomCommand*>(q.command)->execute();
                // The custom code may have changed GL directly, so the back end's cached state is
                // forgotten.
                renderBackend()->invalidateStateCache();
                break;
        }
    }
    flush();
    // A clip whose end never ran (its owner queued half of it) ends with the pass.
    if (!_clips.scissors.empty() || !_clips.stencils.empty()) {
        _clips = ClipState();
        // Overflow counts are reset along with the stacks.
        _overflowedStencils = 0;
        applyScissor();
        applyStencil();
    }
    // Owners are released only after the last flush, since _batchMaterial may point to a command
    // they keep alive.
    releaseOwners(pass);
    pass.clear();
}

void Renderer::append(const TrianglesCommand& command) {
    const TrianglesCommand::Triangles& t = command.getTriangles();
    // Commands with no vertices, no indices or no program state are skipped and do not close the
    // open batch.
    if (t.vertCount <= 0 || t.indexCount <= 0 || !t.verts || !t.indices || !command.getGLProgramState()) return;
    // A different material, or a batch that would exceed kMaxVertices, closes the current batch
    // first.
    if (_batchMaterial && (!_batchMaterial->hasSameMaterial(command) ||
                           _vertices.size() + static_cast<size_t>(t.vertCount) >
                               static_cast<size_t>(TrianglesCommand::kMaxVertices))) {
        flush();
    }
    // The batch's first command stands for its material until flush.
    if (!_batchMaterial) _batchMaterial = &command;

    const size_t base = _vertices.size();
    _vertices.resize(base + static_cast<size_t>(t.vertCount));
    V3F_C4B_T2F* out = _vertices.data() + base;
    const Mat4& m = command.getModelView();
    // Affine case: x' = m0·x + m4·y + m12 and y' = m1·x + m5·y + m13. z is copied unchanged, which
    // isAffine2D's m2 = m6 = m14 = 0 and m10 = 1 make exact.
    if (isAffine2D(m)) {
        for (int i = 0; i < t.vertCount; ++i) {
            const V3F_C4B_T2F& in = t.verts[i];
            out[i] = in;
            const float x = in.vertices.x, y = in.vertices.y;
            out[i].vertices.x = m.m[0] * x + m.m[4] * y + m.m[12];
            out[i].vertices.y = m.m[1] * x + m.m[5] * y + m.m[13];
        }
    } else {
        for (int i = 0; i < t.vertCount; ++i) {
            out[i] = t.verts[i];
            m.transformPoint(&out[i].vertices);
        }
    }
    const size_t indexBase = _indices.size();
    _indices.resize(indexBase + static_cast<size_t>(t.indexCount));
    unsigned short* indices = _indices.data() + indexBase;
    // Indices are shifted by the vertices already batched: a quad appended after four vertices
    // turns its 0..3 into 4..7.
    for (int i = 0; i < t.indexCount; ++i) indices[i] = static_cast<unsigned short>(t.indices[i] + base);
}

void Renderer::flush() {
    if (!_batchMaterial) return;
    const TrianglesCommand& material = *_batchMaterial;
    // Cleared before the empty check, so even an empty batch closes.
    _batchMaterial = nullptr;
    if (_vertices.empty() || _indices.empty()) return;

    RenderBackend* backend = renderBackend();
    backend->bindTexture(0, material.getTextureName());
    backend->blendFunc(material.getBlendFunc().src, material.getBlendFunc().dst);
    // The vertices are in world space already: the model-view is the identity.
    material.getGLProgramState()->apply(_projection, Mat4::IDENTITY);
    backend->drawTriangles(_vertices.data(), _vertices.size(), _indices.data(), _indices.size());
    ++_drawnBatches;
    _drawnVertices += static_cast<unsigned int>(_vertices.size());
    _vertices.clear();
    _indices.clear();
}

}  // namespace engine

#include "engine/renderer/Renderer.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/TrianglesCommand.h"

namespace engine {
namespace {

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

Renderer::Renderer() {
    _vertices.reserve(4096);
    _indices.reserve(6144);
}

Renderer::~Renderer() {
    clean();
    for (Queue& saved : _savedQueues) releaseOwners(saved);
}

void Renderer::addCommand(RenderCommand* command, Ref* owner) {
    if (!command) return;
    if (owner) owner->retain();
    _queue.push_back({command, owner});
}

void Renderer::clean() {
    Queue queued;
    queued.swap(_queue);
    releaseOwners(queued);
}

void Renderer::pushQueue() {
    _savedQueues.push_back(Queue());
    _savedQueues.back().swap(_queue);
}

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
    if (!_savedQueues.empty() || _visibleRect.size.width <= 0 || _visibleRect.size.height <= 0) return true;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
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

void Renderer::describeQueue(FrameSignature* signature) const {
    signature->add(_projection.m, sizeof _projection.m);
    for (const Queued& q : _queue) {
        if (!signature->isKnown()) return;
        q.command->describe(signature);
    }
}

void Renderer::render() {
    Queue pass;
    pass.swap(_queue);
    renderQueue(pass);
}

void Renderer::renderQueue(Queue& pass) {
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
                flush();
                // GL of a node's own (script drawing, primitives) starts from the
                // engine's default blending, not from whatever the last batch used.
                renderBackend()->blendFunc(BlendFunc::ALPHA_PREMULTIPLIED.src, BlendFunc::ALPHA_PREMULTIPLIED.dst);
                static_cast<CustomCommand*>(q.command)->execute();
                renderBackend()->invalidateStateCache();
                break;
        }
    }
    flush();
    releaseOwners(pass);
    pass.clear();
}

void Renderer::append(const TrianglesCommand& command) {
    const TrianglesCommand::Triangles& t = command.getTriangles();
    if (t.vertCount <= 0 || t.indexCount <= 0 || !t.verts || !t.indices || !command.getGLProgramState()) return;
    if (_batchMaterial && (!_batchMaterial->hasSameMaterial(command) ||
                           _vertices.size() + static_cast<size_t>(t.vertCount) >
                               static_cast<size_t>(TrianglesCommand::kMaxVertices))) {
        flush();
    }
    if (!_batchMaterial) _batchMaterial = &command;

    const size_t base = _vertices.size();
    _vertices.resize(base + static_cast<size_t>(t.vertCount));
    V3F_C4B_T2F* out = _vertices.data() + base;
    const Mat4& m = command.getModelView();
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
    for (int i = 0; i < t.indexCount; ++i) indices[i] = static_cast<unsigned short>(t.indices[i] + base);
}

void Renderer::flush() {
    if (!_batchMaterial) return;
    const TrianglesCommand& material = *_batchMaterial;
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

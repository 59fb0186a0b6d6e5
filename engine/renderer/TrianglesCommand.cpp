/*
 * Fills triangle and quad draw commands and writes each one into a frame signature. Both init
 * overloads of each class end in TrianglesCommand::init, which stores the material, the transform
 * and a copy of the Triangles pointers, and sets the counts to zero when they are out of range.
 * QuadCommand turns a quad array into that Triangles form, using an index list from
 * sharedQuadIndices that the whole process shares. describe reads the stored fields back in a
 * fixed order, so two commands with the same material, transform and vertex bytes add the same
 * values.
 */
#include "engine/renderer/TrianglesCommand.h"

#include <memory>
#include <vector>

#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

// describe adds the vertex array as raw bytes, so any padding byte would put unset memory into the
// signature.
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertices are compared as bytes: no padding");

void TrianglesCommand::describe(FrameSignature* signature) const {
    // The type tag is added even for a command skipped below, so an empty command still adds one
    // value.
    signature->addValue('T');
    // What the renderer leaves undrawn draws nothing.
    const Triangles& t = _triangles;
    if (t.vertCount <= 0 || t.indexCount <= 0 || !t.verts || !t.indices || !_state) return;
    signature->addValue(getGlobalOrder());
    signature->addValue(_textureName);
    signature->addValue(_blend.src);
    signature->addValue(_blend.dst);
    signature->add(_modelView.m, sizeof _modelView.m);
    _state->describe(signature);
    signature->addValue(t.vertCount);
    signature->addValue(t.indexCount);
    // Counts are never negative here, because init clamps them and the check above rejects zero,
    // so the casts cannot wrap; for example, 4 vertices add 96 bytes.
    signature->add(t.verts, sizeof(V3F_C4B_T2F) * static_cast<size_t>(t.vertCount));
    signature->add(t.indices, sizeof(unsigned short) * static_cast<size_t>(t.indexCount));
}

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                            const Triangles& triangles, const Mat4& modelView, uint32_t flags) {
    // A null texture becomes GL name 0.
    init(globalOrder, texture ? texture->getName() : 0u, state, blend, triangles, modelView, flags);
}

void TrianglesCommand::init(float globalOrder, unsigned int textureName, GLProgramState* state,
                            const BlendFunc& blend, const Triangles& triangles, const Mat4& modelView, uint32_t) {
    // The flags argument is not stored.
    setGlobalOrder(globalOrder);
    _textureName = textureName;
    _state = state;
    _blend = blend;
    _triangles = triangles;
    // Counts out of range become 0 rather than being cut short, so describe skips the command; a
    // count of exactly kMaxVertices passes.
    if (_triangles.vertCount > kMaxVertices || _triangles.vertCount < 0 || _triangles.indexCount < 0) {
        _triangles.vertCount = 0;
        _triangles.indexCount = 0;
    }
    _modelView = modelView;
}

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                       V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& modelView, uint32_t flags) {
    init(globalOrder, texture ? texture->getName() : 0u, state, blend, quads, quadCount, modelView, flags);
}

void QuadCommand::init(float globalOrder, unsigned int textureName, GLProgramState* state, const BlendFunc& blend,
                       V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& modelView, uint32_t flags) {
    Triangles triangles;
    // Requested even for a bad count; the result is null then, and the empty Triangles below leave
    // the command with zero counts.
    const unsigned short* indices = sharedQuadIndices(quadCount);
    if (quads && indices && quadCount > 0) {
        // The quads are contiguous, so tl of the first quad starts a flat array of quadCount * 4
        // vertices in tl, bl, tr, br order; the pattern 0,1,2 / 3,2,1 gives the triangles tl-bl-tr
        // and br-tr-bl.
        triangles.verts = &quads->tl;
        triangles.indices = indices;
        triangles.vertCount = quadCount * 4;
        triangles.indexCount = quadCount * 6;
    }
    TrianglesCommand::init(globalOrder, textureName, state, blend, triangles, modelView, flags);
}

const unsigned short* QuadCommand::sharedQuadIndices(int quadCount) {
    // Lists only grow; a longer list is a new array, and the old ones stay
    // alive because commands queued earlier in the frame may point at them.
    static std::vector<std::unique_ptr<unsigned short[]>> lists;
    static int capacity = 0;
    // The cap of kMaxVertices / 4 = 16384 quads keeps the largest index, 16383 * 4 + 3 = 65535,
    // within unsigned short.
    if (quadCount <= 0 || quadCount > kMaxVertices / 4) return nullptr;
    if (quadCount > capacity) {
        // Starts at 64 and doubles until it covers the request: a first call for 100 quads builds
        // 128, and a later call for 300 builds 512.
        int wanted = capacity ? capacity : 64;
        while (wanted < quadCount) wanted *= 2;
        if (wanted > kMaxVertices / 4) wanted = kMaxVertices / 4;
        std::unique_ptr<unsigned short[]> list(new unsigned short[static_cast<size_t>(wanted) * 6]);
        for (int i = 0; i < wanted; ++i) {
            const unsigned short base = static_cast<unsigned short>(i * 4);
            unsigned short* q = list.get() + i * 6;
            q[0] = base;
            q[1] = static_cast<unsigned short>(base + 1);
            q[2] = static_cast<unsigned short>(base + 2);
            q[3] = static_cast<unsigned short>(base + 3);
            q[4] = static_cast<unsigned short>(base + 2);
            q[5] = static_cast<unsigned short>(base + 1);
        }
        lists.push_back(std::move(list));
        capacity = wanted;
    }
    // The newest list is the longest, and every list starts with the same pattern, so it serves
    // any count up to capacity.
    return lists.back().get();
}

}  // namespace engine

#pragma once
// Textured triangles in the engine's vertex layout (VertexTypes.h), the way
// every node that shows a texture draws: sprites, layers, labels, particles.
//
// The command points at vertices and indices that its owner keeps unchanged
// until the frame's renderer has run. Positions are in the owner's node
// space; the renderer takes them to world space with `modelView`, so that
// many commands can share one vertex buffer. Consecutive commands with the
// same material (texture, program state and blend function) are drawn with
// one GL call; before that call the renderer binds the texture to unit 0,
// sets the blend function and applies the program state, whose program gets
// the projection in "CC_PMatrix" and "CC_MVPMatrix" and the identity in
// "CC_MVMatrix" (the vertices are in world space by then).
//
// Usage (a node's draw):
//   _command.init(_globalZOrder, _texture, getGLProgramState(), _blendFunc,
//                 {verts, indices, 4, 6}, transform, flags);
//   renderer->addCommand(&_command, this);
#include <cstdint>

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgramState;
class Texture2D;

class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        const unsigned short* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    /// The most vertices one command may hold (16-bit indices).
    static const int kMaxVertices = 65536;

    TrianglesCommand() : RenderCommand(Type::TRIANGLES) {}

    /// `texture` may be null (texture 0 is bound); `state` may not be null
    /// for the command to draw. Triangles with more than kMaxVertices
    /// vertices are not drawn.
    void init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags);
    /// The same with a GL texture name.
    void init(float globalOrder, unsigned int textureName, GLProgramState* state, const BlendFunc& blend,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags);

    unsigned int getTextureName() const { return _textureName; }
    GLProgramState* getGLProgramState() const { return _state; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const Triangles& getTriangles() const { return _triangles; }
    const Mat4& getModelView() const { return _modelView; }

    void describe(FrameSignature* signature) const override;

    /// Whether both can be drawn in one call.
    bool hasSameMaterial(const TrianglesCommand& other) const {
        return _textureName == other._textureName && _state == other._state && _blend == other._blend;
    }

private:
    unsigned int _textureName = 0;
    GLProgramState* _state = nullptr;
    BlendFunc _blend;
    Triangles _triangles;
    Mat4 _modelView;
};

/// Quads (VertexTypes.h: tl, bl, tr, br) drawn as two triangles each, with
/// an index list shared by every quad command.
class QuadCommand : public TrianglesCommand {
public:
    void init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
              V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& modelView, uint32_t flags);
    void init(float globalOrder, unsigned int textureName, GLProgramState* state, const BlendFunc& blend,
              V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& modelView, uint32_t flags);

    /// Indices of `quadCount` quads (0, 1, 2, 3, 2, 1, 4, 5, ...); they stay
    /// valid for the life of the process. Null beyond kMaxVertices / 4 quads.
    static const unsigned short* sharedQuadIndices(int quadCount);
};

}  // namespace engine

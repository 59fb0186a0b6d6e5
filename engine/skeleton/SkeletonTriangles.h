#pragma once
// The triangles a posed skeleton draws: each slot's attachment (region
// quads and meshes) in draw order, in skeleton space, with colours and page
// texture coordinates, cut into runs that share a texture and blend mode so
// that each run is one renderer command (which the renderer batches further).
#include <vector>

#include "engine/base/Types.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
class Texture2D;
}

namespace spine {

/// The positions (x, y pairs, skeleton space) of the corners of the slot's
/// attachment as posed: a region's four (bottom-left, top-left, top-right,
/// bottom-right), a mesh's vertices; none without an attachment.
void attachmentPositions(const Skeleton& skeleton, const Slot& slot, std::vector<float>* out);

class SkeletonTriangles {
public:
    struct Run {
        engine::Texture2D* texture = nullptr;
        BlendMode blendMode = BlendMode::Normal;
        size_t firstVertex = 0;
        int vertexCount = 0;
        size_t firstIndex = 0;
        int indexCount = 0;
    };

    /// Rebuilds from the skeleton's world transforms; `tint` multiplies
    /// every colour. Colours are premultiplied by alpha for textures whose
    /// pixels are.
    void build(const Skeleton& skeleton, const engine::Color4F& tint);

    std::vector<engine::V3F_C4B_T2F>& vertices() { return _vertices; }
    const std::vector<unsigned short>& indices() const { return _indices; }
    const std::vector<Run>& runs() const { return _runs; }

private:
    /// The run that the next `vertexCount` vertices go into.
    Run& runFor(engine::Texture2D* texture, BlendMode blendMode, int vertexCount);
    void addVertex(float x, float y, float u, float v, const engine::Color4B& color);

    std::vector<engine::V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    std::vector<Run> _runs;
};

}  // namespace spine

/*
 * Builds the triangles for one frame of a posed skeleton. build walks the draw order and gets each
 * attachment's corner positions through its bones (attachmentPositions, meshPositions). It takes a
 * colour from the tint, skeleton, slot and attachment colours, then appends vertices and indices
 * to the run that runFor picks. Indices count from their run's first vertex, so each run can be
 * drawn on its own. build clears all three arrays first, and runs refer into them only by offset.
 */
#include "engine/skeleton/SkeletonTriangles.h"

#include <algorithm>

#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Texture2D.h"

namespace spine {

namespace {

// Null when the attachment has no region or the region has no page; build then treats the texture
// as not premultiplied and keys the run on a null texture.
engine::Texture2D* textureOf(const Attachment& attachment) {
    return attachment.region && attachment.region->page ? attachment.region->page->texture : nullptr;
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 0.5 * 255 + 0.5 = 128, and 1.2 gives
// 255.
uint8_t channel(float value) { return static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, value)) * 255.0f + 0.5f); }

engine::Color4B vertexColor(const engine::Color4F& tint, const engine::Color4F& skeleton, const Slot& slot,
                            const Attachment& attachment, bool premultiply) {
    const engine::Color4F& s = slot.color;
    const engine::Color4F& a = attachment.color;
    // Alpha is the product of all four alphas. With tint and skeleton alpha 1, slot 0.5 and
    // attachment 1, alpha is 0.5: a red of 1 becomes 128 when premultiplied and 255 otherwise.
    const float alpha = tint.a * skeleton.a * s.a * a.a;
    const float scale = premultiply ? alpha : 1.0f;
    return engine::Color4B(channel(tint.r * skeleton.r * s.r * a.r * scale),
                           channel(tint.g * skeleton.g * s.g * a.g * scale),
                           channel(tint.b * skeleton.b * s.b * a.b * scale), channel(alpha));
}

// Mesh vertex positions in skeleton space.
void meshPositions(const Skeleton& skeleton, const Slot& slot, const MeshAttachment& mesh, std::vector<float>* out) {
    // Sized first, since the unweighted branch writes through element addresses.
    out->assign(static_cast<size_t>(mesh.vertexCount) * 2, 0.0f);
    const std::vector<Bone>& bones = skeleton.bones();
    // Unweighted vertices are x, y pairs local to the slot's bone.
    if (!mesh.weighted) {
        const Bone& bone = bones[static_cast<size_t>(slot.data->bone)];
        for (int i = 0; i < mesh.vertexCount; ++i) {
            bone.localToWorld(mesh.vertices[static_cast<size_t>(i) * 2], mesh.vertices[static_cast<size_t>(i) * 2 + 1],
                              &(*out)[static_cast<size_t>(i) * 2], &(*out)[static_cast<size_t>(i) * 2 + 1]);
        }
        return;
    }
    // Weighted vertices form one stream: a bone count, then four floats per bone (bone index, x,
    // y, weight). `at` walks it across all vertices, so each count must match the entries that
    // follow.
    size_t at = 0;
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const int count = static_cast<int>(mesh.vertices[at++]);
        float x = 0, y = 0;
        for (int b = 0; b < count; ++b, at += 4) {
            const Bone& bone = bones[static_cast<size_t>(mesh.vertices[at])];
            float wx, wy;
            bone.localToWorld(mesh.vertices[at + 1], mesh.vertices[at + 2], &wx, &wy);
            // The world positions are blended by weight: bones weighted 0.25 and 0.75 putting a
            // vertex at x 0 and x 8 give x 6.
            x += wx * mesh.vertices[at + 3];
            y += wy * mesh.vertices[at + 3];
        }
        (*out)[static_cast<size_t>(i) * 2] = x;
        (*out)[static_cast<size_t>(i) * 2 + 1] = y;
    }
}

}  // namespace

void attachmentPositions(const Skeleton& skeleton, const Slot& slot, std::vector<float>* out) {
    // Cleared so that a slot without an attachment leaves no positions from the last call.
    out->clear();
    const Attachment* attachment = slot.attachment;
    if (!attachment) return;
    if (attachment->type == AttachmentType::Region) {
        const auto& region = static_cast<const RegionAttachment&>(*attachment);
        // Region offsets are the four corners local to the slot's bone, transformed like an
        // unweighted mesh.
        const Bone& bone = skeleton.bones()[static_cast<size_t>(slot.data->bone)];
        out->resize(8);
        for (size_t i = 0; i < 4; ++i) {
            bone.localToWorld(region.offsets[i * 2], region.offsets[i * 2 + 1], &(*out)[i * 2], &(*out)[i * 2 + 1]);
        }
        return;
    }
    // Any attachment that is not a region is read as a mesh.
    meshPositions(skeleton, slot, static_cast<const MeshAttachment&>(*attachment), out);
}

SkeletonTriangles::Run& SkeletonTriangles::runFor(engine::Texture2D* texture, BlendMode blendMode, int vertexCount) {
    // Only the last run is compared, so textures A, B, A make three runs and draw order is kept. A
    // new run also starts when the next vertices would take the run past what one renderer command
    // holds.
    if (_runs.empty() || _runs.back().texture != texture || _runs.back().blendMode != blendMode ||
        _runs.back().vertexCount + vertexCount > engine::TrianglesCommand::kMaxVertices) {
        Run run;
        run.texture = texture;
        run.blendMode = blendMode;
        // The run starts where the arrays end now, which is why build calls runFor before it adds
        // the attachment's vertices.
        run.firstVertex = _vertices.size();
        run.firstIndex = _indices.size();
        _runs.push_back(run);
    }
    // The reference is used before the next runFor, whose push_back may move the runs.
    return _runs.back();
}

void SkeletonTriangles::addVertex(float x, float y, float u, float v, const engine::Color4B& color) {
    engine::V3F_C4B_T2F vertex;
    vertex.vertices = engine::Vec3(x, y, 0);
    vertex.colors = color;
    vertex.texCoords = engine::Tex2F(u, v);
    _vertices.push_back(vertex);
}

void SkeletonTriangles::build(const Skeleton& skeleton, const engine::Color4F& tint) {
    // Everything is rebuilt each call; vertices and runs from the previous frame are dropped.
    _vertices.clear();
    _indices.clear();
    _runs.clear();
    std::vector<float> positions;
    for (int slotIndex : skeleton.drawOrder()) {
        const Slot& slot = skeleton.slots()[static_cast<size_t>(slotIndex)];
        const Attachment* attachment = slot.attachment;
        if (!attachment) continue;
        engine::Texture2D* texture = textureOf(*attachment);
        const bool premultiply = texture && texture->hasPremultipliedAlpha();
        const engine::Color4B color = vertexColor(tint, skeleton.color, slot, *attachment, premultiply);
        // Fully transparent attachments add no vertices and do not split a run.
        if (color.a == 0) continue;

        if (attachment->type == AttachmentType::Region) {
            const auto& region = static_cast<const RegionAttachment&>(*attachment);
            attachmentPositions(skeleton, slot, &positions);
            Run& run = runFor(texture, slot.data->blendMode, 4);
            // Indices are relative to the run's first vertex; the run never exceeds the renderer's
            // vertex limit, so the base fits the 16-bit index.
            const auto base = static_cast<unsigned short>(run.vertexCount);
            for (size_t i = 0; i < 4; ++i) {
                addVertex(positions[i * 2], positions[i * 2 + 1], region.uvs[i * 2], region.uvs[i * 2 + 1], color);
            }
            // Corners bottom-left, top-left, top-right, bottom-right.
            const unsigned short quad[6] = {0, 1, 2, 2, 3, 0};
            for (unsigned short corner : quad) _indices.push_back(static_cast<unsigned short>(base + corner));
            run.vertexCount += 4;
            run.indexCount += 6;
        } else {
            const auto& mesh = static_cast<const MeshAttachment&>(*attachment);
            // A mesh with no vertices, or with more than one command can draw, is skipped.
            if (mesh.vertexCount == 0 || mesh.vertexCount > engine::TrianglesCommand::kMaxVertices) continue;
            attachmentPositions(skeleton, slot, &positions);
            Run& run = runFor(texture, slot.data->blendMode, mesh.vertexCount);
            const auto base = static_cast<unsigned short>(run.vertexCount);
            for (int i = 0; i < mesh.vertexCount; ++i) {
                const size_t at = static_cast<size_t>(i) * 2;
                addVertex(positions[at], positions[at + 1], mesh.uvs[at], mesh.uvs[at + 1], color);
            }
            // Mesh triangle indices refer to the mesh's own vertices, so they are shifted by where
            // the mesh starts in the run.
            for (unsigned short index : mesh.triangles) _indices.push_back(static_cast<unsigned short>(base + index));
            run.vertexCount += mesh.vertexCount;
            run.indexCount += static_cast<int>(mesh.triangles.size());
        }
    }
}

}  // namespace spine

#pragma once
// Draws the particle systems among its children, which share its texture,
// with one quad command: many emitters for one draw call.
#include <vector>

#include "engine/renderer/TrianglesCommand.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystemQuad;
class Texture2D;

class ParticleBatchNode : public Node {
public:
    /// `capacity` is a first guess of the quads it holds; it grows.
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = 500);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = 500);
    ~ParticleBatchNode() override;

    /// Only particle systems (ParticleSystemQuad) may be added: they take
    /// the batch node's texture and stop drawing by themselves.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    ParticleBatchNode() = default;
    bool adopt(Node* child);

    Texture2D* _texture = nullptr;  // retained
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
};

}  // namespace engine

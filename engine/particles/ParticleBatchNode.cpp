/*
 * Builds a node that gathers the quads of its particle-system children into one draw. Only
 * ParticleSystemQuad children get past adopt(), which gives them the node's texture and registers
 * the node as their batch node. At each draw the children's quads are copied, moved into this
 * node's space and sent as one QuadCommand with the node's texture and a blend that matches it.
 * The texture is retained for as long as the node holds it, and changing it passes the new texture
 * on to every child system.
 */
#include "engine/particles/ParticleBatchNode.h"

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

// Returns null, after logging, when the texture cache cannot load the image; otherwise the work is
// the same as createWithTexture.
ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) {
        log("ParticleBatchNode::create - cannot read %s", imageFile.c_str());
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* node = new ParticleBatchNode();
    node->init();
    node->setTexture(texture);
    // A capacity of zero or less still reserves room for one quad, so capacity 0 reserves 1; the
    // vector grows past the reservation whenever it needs to.
    node->_quads.reserve(static_cast<size_t>(capacity > 0 ? capacity : 1));
    node->autorelease();
    return node;
}

ParticleBatchNode::~ParticleBatchNode() {
    if (_texture) _texture->release();
}

// The new texture is retained before the old one is released, so passing the texture already held
// never leaves it unretained in between.
void ParticleBatchNode::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    markSceneChanged();
    // Children keep the same texture as the batch, because their quads are drawn with this node's
    // texture in a single command.
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<ParticleSystemQuad*>(child)) system->setTexture(texture);
}

// Anything other than a ParticleSystemQuad is logged and refused, and addChild then never passes
// it on to Node::addChild.
bool ParticleBatchNode::adopt(Node* child) {
    auto* system = dynamic_cast<ParticleSystemQuad*>(child);
    if (!system) {
        log("ParticleBatchNode::addChild - only particle systems can be added");
        return false;
    }
    system->setTexture(_texture);
    system->setBatchNode(this);
    return true;
}

void ParticleBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || !adopt(child)) return;
    Node::addChild(child, localZOrder, name);
}

// The batch link is cleared only when this node is really the system's parent, so a call with some
// other node's child leaves that child's batch node alone.
void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    if (auto* system = dynamic_cast<ParticleSystemQuad*>(child)) {
        if (system->getParent() == this) system->setBatchNode(nullptr);
    }
    Node::removeChild(child, cleanup);
}

// The children's quads, each taken into this node's space, in one command.
void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Each quad is copied before its corners are transformed, so the system's own quads stay
    // unchanged; getNodeToParentTransform maps them into this node's space because this node is
    // their parent.
    _quads.clear();
    for (Node* child : getChildren()) {
        auto* system = dynamic_cast<ParticleSystemQuad*>(child);
        if (!system || !system->isVisible()) continue;
        const Mat4& toBatch = system->getNodeToParentTransform();
        for (int i = 0; i < system->getParticleCount(); ++i) {
            V3F_C4B_T2F_Quad quad = system->getQuads()[i];
            for (V3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) toBatch.transformPoint(&corner->vertices);
            _quads.push_back(quad);
        }
    }
    // No command is issued when no visible system has living particles, or when there is no
    // texture to draw with.
    if (_quads.empty() || !_texture) return;
    // The shared particle program is fetched the first time a draw needs it; if it still cannot be
    // had, nothing is drawn.
    if (!getGLProgramState()) setGLProgramState(ParticleSystemQuad::programState());
    if (!getGLProgramState()) return;
    BlendFunc blend = _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The command points into _quads, which is rebuilt only at the next draw, and it is a member
    // because the renderer receives its address.
    _command.init(_globalZOrder, _texture, getGLProgramState(), blend, _quads.data(),
                  static_cast<int>(_quads.size()), transform, flags);
    renderer->addCommand(&_command, this);
}

}  // namespace engine

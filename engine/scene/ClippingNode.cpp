/*
 * Keeps a stencil node outside the child list, forwards each life cycle call to it, and gives its
 * sprites the alpha-test program when a threshold below 1 is set. visit draws the stencil between
 * the clip's begin and clip steps, then the children, then end. reachStencil blocks re-entry when
 * the stencil holds or lies above this node.
 */
#include "engine/scene/ClippingNode.h"

#include <algorithm>
#include <functional>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Sprite.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

// A null stencil is allowed; visit then shows the children only when inverted.
ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again is a no-op, so it is not sent out and back in.
    if (stencil == _stencil) return;
    // The stencil lives the clipping node's life in the scene.
    if (_running) {
        reachStencil([](Node* s) {
            s->onExitTransitionDidStart();
            s->onExit();
        });
    }
    _stencil = stencil;
    if (_running) {
        reachStencil([](Node* s) {
            s->onEnter();
            s->onEnterTransitionDidFinish();
        });
    }
    // Marks the alpha test as pending, so the next visit applies it to the new stencil.
    _alphaTestApplied = false;
    markSceneChanged();
}

void ClippingNode::setAlphaThreshold(float threshold) {
    if (threshold == _alphaThreshold) return;
    _alphaThreshold = threshold;
    _alphaTestApplied = false;
    markSceneChanged();
}

void ClippingNode::applyAlphaTest() {
    _alphaTestApplied = true;
    // The flag is set first, so with no stencil or a threshold of 1 or more this returns without
    // retrying on every frame.
    if (!_stencil || _alphaThreshold >= 1.0f) return;
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    if (!program) return;
    // Negative thresholds are clamped to 0.
    const float threshold = std::max(0.0f, _alphaThreshold);
    // std::function allows the recursion; each Sprite anywhere in the stencil's subtree gets its
    // own program state carrying the threshold.
    std::function<void(Node*)> apply = [&](Node* node) {
        if (dynamic_cast<Sprite*>(node)) {
            GLProgramState* state = GLProgramState::create(program);
            state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, threshold);
            node->setGLProgramState(state);
        }
        for (Node* child : node->getChildren()) apply(child);
    };
    apply(_stencil);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The node enters before its stencil; on the way out (onExitTransitionDidStart, onExit) the
    // stencil goes first, in reverse order.
    reachStencil([](Node* s) { s->onEnter(); });
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    reachStencil([](Node* s) { s->onEnterTransitionDidFinish(); });
}

void ClippingNode::onExitTransitionDidStart() {
    reachStencil([](Node* s) { s->onExitTransitionDidStart(); });
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    reachStencil([](Node* s) { s->onExit(); });
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Drawn again from inside its own stencil (a stencil holding the node): no more.
    if (!_visible || !hasContent() || _reaching) return;
    if (!_stencil || !_stencil->isVisible()) {
        // No shape: nothing is inside it, everything outside.
        if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!_alphaTestApplied) applyAlphaTest();
    Mat4 modelView;
    // The stencil is drawn with this node's transform, as a child would be.
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &modelView);
    // Order matters: begin prepares the stencil buffer, the stencil marks it, clip switches to
    // testing against it, the children draw, and end restores the state.
    _clip.begin(renderer, _globalZOrder, _inverted, this);
    reachStencil([&](Node* s) { s->visit(renderer, modelView, parentFlags); });
    _clip.clip(renderer, _globalZOrder, this);
    Node::visit(renderer, parentTransform, parentFlags);
    _clip.end(renderer, _globalZOrder, this);
}

}  // namespace engine

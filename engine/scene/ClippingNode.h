#pragma once
// A node that shows its children only where its stencil node draws (or,
// inverted, only where it does not). The stencil is drawn into the stencil
// buffer, not onto the screen; with an alpha threshold below 1 only the
// stencil's pixels more opaque than the threshold count (its sprites draw
// with the alpha-test program). The stencil is no child: it is drawn in
// the clipping node's place and lives as long as the node holds it.
#include "engine/base/RefPtr.h"
#include "engine/renderer/Clipping.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    /// Autoreleased; without a stencil it shows nothing (everything when inverted).
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    /// 1 (the default): every pixel the stencil draws counts.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) {
        if (inverted != _inverted) markSceneChanged();
        _inverted = inverted;
    }
    /// Whether the node has anything to show: children.
    bool hasContent() const { return !_children.empty(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingNode() = default;

private:
    /// Gives the stencil's sprites the alpha-test program at the threshold.
    void applyAlphaTest();

    /// Calls `f` on the stencil unless a call of this node already runs in
    /// it: a stencil may hold the clipping node itself, or lie above it.
    template <class F>
    void reachStencil(F f) {
        if (!_stencil || _reaching) return;
        _reaching = true;
        f(_stencil.get());
        _reaching = false;
    }

    RefPtr<Node> _stencil;
    bool _reaching = false;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    bool _alphaTestApplied = true;  // nothing to apply yet
    StencilClip _clip;
};

}  // namespace engine

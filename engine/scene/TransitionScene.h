#pragma once
// Transition scenes: a scene that the director runs between the running
// scene and a new one. It brings the new scene on (enter), animates both for
// its duration, then hands over: the director replaces the transition with
// the new scene, the old one leaves (and is cleaned up unless it was pushed
// over, so that a pop brings it back). Input waits while a transition plays.
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {
class FiniteTimeAction;
class LayerColor;
class RenderTexture;
}

namespace engine {

class TransitionScene : public Scene {
public:
    /// Which way the oriented transitions (flips) turn: the new scene comes
    /// over from the left or the right (from above or below for the
    /// vertical ones).
    enum class Orientation { LEFT_OVER = 0, RIGHT_OVER = 1, UP_OVER = 0, DOWN_OVER = 1 };

    /// Autoreleased; null for a null scene or the running scene itself.
    static TransitionScene* create(float duration, Scene* scene);
    ~TransitionScene() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    /// The animation has ended: the new scene takes the transition's place,
    /// both scenes shown plainly again (in place, unscaled, unturned).
    void finish();
    void hideOutShowIn();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, Scene* scene);
    /// Makes a transition of a kind whose create takes only these two.
    template <class Kind>
    static Kind* made(Kind* transition, float duration, Scene* scene) {
        if (!transition->initWithDuration(duration, scene)) {
            delete transition;
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }
    /// Whether the new scene draws over the old one.
    virtual bool isInSceneOnTop() const { return true; }
    /// Starts the animation of the kind; the plain transition only waits.
    virtual void startAnimation();
    /// Runs the animation, then finish().
    void runAnimation(FiniteTimeAction* animation);

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0.0f;
    bool _cleanupOutScene = true;
};

/// The new scene moves in from a side over the old one.
class TransitionMoveIn : public TransitionScene {
public:
    enum class From { LEFT, RIGHT, TOP, BOTTOM };

protected:
    TransitionMoveIn(From from) : _from(from) {}
    void startAnimation() override;
    From _from;
};

class TransitionMoveInL : public TransitionMoveIn {
public:
    static TransitionMoveInL* create(float duration, Scene* scene);

protected:
    TransitionMoveInL() : TransitionMoveIn(From::LEFT) {}
};

class TransitionMoveInR : public TransitionMoveIn {
public:
    static TransitionMoveInR* create(float duration, Scene* scene);

protected:
    TransitionMoveInR() : TransitionMoveIn(From::RIGHT) {}
};

class TransitionMoveInT : public TransitionMoveIn {
public:
    static TransitionMoveInT* create(float duration, Scene* scene);

protected:
    TransitionMoveInT() : TransitionMoveIn(From::TOP) {}
};

class TransitionMoveInB : public TransitionMoveIn {
public:
    static TransitionMoveInB* create(float duration, Scene* scene);

protected:
    TransitionMoveInB() : TransitionMoveIn(From::BOTTOM) {}
};

/// Both scenes slide: the new one pushes the old one off the other side.
class TransitionSlideIn : public TransitionMoveIn {
protected:
    TransitionSlideIn(From from) : TransitionMoveIn(from) {}
    bool isInSceneOnTop() const override { return false; }
    void startAnimation() override;
};

class TransitionSlideInL : public TransitionSlideIn {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);

protected:
    TransitionSlideInL() : TransitionSlideIn(From::LEFT) {}
};

class TransitionSlideInR : public TransitionSlideIn {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);

protected:
    TransitionSlideInR() : TransitionSlideIn(From::RIGHT) {}
};

class TransitionSlideInT : public TransitionSlideIn {
public:
    static TransitionSlideInT* create(float duration, Scene* scene);

protected:
    TransitionSlideInT() : TransitionSlideIn(From::TOP) {}
};

class TransitionSlideInB : public TransitionSlideIn {
public:
    static TransitionSlideInB* create(float duration, Scene* scene);

protected:
    TransitionSlideInB() : TransitionSlideIn(From::BOTTOM) {}
};

/// The old scene fades out to a colour (black by default) over the first
/// half; the new one fades in from it over the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    TransitionFade() = default;
    void startAnimation() override;

    Color3B _color;
    RefPtr<LayerColor> _curtain;  // drawn over both scenes while the transition plays
};

/// The old scene fades out over the new one. The old scene is drawn into a
/// window-sized render texture every frame and shown with falling opacity.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onExit() override;

protected:
    TransitionCrossFade() = default;
    void startAnimation() override;

    RefPtr<RenderTexture> _outTexture;  // null when GL made no target: the plain cut
};

/// A transition that turns one way or the other.
class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float duration, Scene* scene, Orientation orientation);
    Orientation getOrientation() const { return _orientation; }

protected:
    TransitionSceneOriented() = default;
    Orientation _orientation = Orientation::LEFT_OVER;
};

/// The old scene shrinks away spinning, the new one spins up from nothing.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* scene);

protected:
    TransitionRotoZoom() = default;
    void startAnimation() override;
};

/// The old scene shrinks and jumps out to the left, the new one jumps in
/// from the right and grows.
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float duration, Scene* scene);

protected:
    TransitionJumpZoom() = default;
    void startAnimation() override;
};

/// The old scene shrinks towards the right, the new one grows from the left.
class TransitionShrinkGrow : public TransitionScene {
public:
    static TransitionShrinkGrow* create(float duration, Scene* scene);

protected:
    TransitionShrinkGrow() = default;
    void startAnimation() override;
};

/// The flips: the old scene turns edge-on about an axis over the first
/// half, the new one turns on from edge-on over the second; the zoom flips
/// also shrink to half size and back.
class TransitionFlip : public TransitionSceneOriented {
protected:
    enum class Axis { X, Y, ANGULAR };
    TransitionFlip(Axis axis, bool zoom) : _axis(axis), _zoom(zoom) {}
    void startAnimation() override;

private:
    Axis _axis;
    bool _zoom;
};

#define ENGINE_FLIP_TRANSITION(Kind, AxisName, Zoom, DefaultOrientation)                           \
    class Kind : public TransitionFlip {                                                            \
    public:                                                                                         \
        static Kind* create(float duration, Scene* scene, Orientation orientation);                 \
        static Kind* create(float duration, Scene* scene) {                                         \
            return create(duration, scene, Orientation::DefaultOrientation);                        \
        }                                                                                           \
                                                                                                    \
    protected:                                                                                      \
        Kind() : TransitionFlip(Axis::AxisName, Zoom) {}                                            \
    };

ENGINE_FLIP_TRANSITION(TransitionFlipX, X, false, RIGHT_OVER)
ENGINE_FLIP_TRANSITION(TransitionFlipY, Y, false, UP_OVER)
ENGINE_FLIP_TRANSITION(TransitionFlipAngular, ANGULAR, false, RIGHT_OVER)
ENGINE_FLIP_TRANSITION(TransitionZoomFlipX, X, true, RIGHT_OVER)
ENGINE_FLIP_TRANSITION(TransitionZoomFlipY, Y, true, UP_OVER)
ENGINE_FLIP_TRANSITION(TransitionZoomFlipAngular, ANGULAR, true, RIGHT_OVER)
#undef ENGINE_FLIP_TRANSITION

}  // namespace engine


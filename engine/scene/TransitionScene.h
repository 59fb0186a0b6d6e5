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
    /// Autoreleased; null for a null scene or the running scene itself.
    static TransitionScene* create(float duration, Scene* scene);
    ~TransitionScene() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    /// The animation has ended: the new scene takes the transition's place.
    void finish();
    void hideOutShowIn();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, Scene* scene);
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

}  // namespace engine


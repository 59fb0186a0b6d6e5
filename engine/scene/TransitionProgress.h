#pragma once
// The progress transitions: a picture of the old scene, taken as the
// transition starts, is shown by a progress timer (ProgressTimer.h) over
// the new scene and wiped away: by a sweep around the middle (either way
// round), from the left, from the top, or closing to the middle; or a
// picture of the new scene opens from the middle over the old one.
#include "engine/base/RefPtr.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class ProgressTimer;
class RenderTexture;
class Sprite;

class TransitionProgress : public TransitionScene {
public:
    /// The plain kind waits its duration and cuts to the new scene.
    static TransitionProgress* create(float duration, Scene* scene);
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onExit() override;

protected:
    TransitionProgress() = default;
    void startAnimation() override;
    /// The timer that shows `picture`, of the kind's shape; null: no wipe.
    virtual ProgressTimer* progressTimerNodeWithRenderTexture(Sprite* picture);
    /// Whether the picture is of the new scene (opening over the old one)
    /// rather than of the old one (wiped off the new one).
    virtual bool picturesInScene() const { return false; }

    RefPtr<RenderTexture> _picture;
    RefPtr<ProgressTimer> _timer;
};

#define ENGINE_PROGRESS_TRANSITION(Kind, ...)                                       \
    class Kind : public TransitionProgress {                                        \
    public:                                                                         \
        static Kind* create(float duration, Scene* scene);                          \
                                                                                    \
    protected:                                                                      \
        Kind() = default;                                                           \
        ProgressTimer* progressTimerNodeWithRenderTexture(Sprite* picture) override; \
        __VA_ARGS__                                                                 \
    };

/// Wiped away anticlockwise.
ENGINE_PROGRESS_TRANSITION(TransitionProgressRadialCCW)
/// Wiped away clockwise.
ENGINE_PROGRESS_TRANSITION(TransitionProgressRadialCW)
/// Wiped away from the left.
ENGINE_PROGRESS_TRANSITION(TransitionProgressHorizontal)
/// Wiped away from the top.
ENGINE_PROGRESS_TRANSITION(TransitionProgressVertical)
/// The new scene opens from the middle.
ENGINE_PROGRESS_TRANSITION(TransitionProgressInOut, bool isInSceneOnTop() const override { return false; }
                                                    bool picturesInScene() const override { return true; })
/// The old scene closes to the middle.
ENGINE_PROGRESS_TRANSITION(TransitionProgressOutIn)
#undef ENGINE_PROGRESS_TRANSITION

}  // namespace engine

#pragma once
// Transitions drawn through a grid (Grid.h, ActionGrid.h): a node grid
// stands in for a scene and distorts it. The old scene's tiles switch off
// at random or shrink away in a sweep over the new scene; the old scene's
// columns (rows) slide out and the new one's slide in; a page turns.
#include "engine/base/RefPtr.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class ActionInterval;
class NodeGrid;

/// A transition that shows the old scene through a grid over the new one.
class TransitionGridScene : public TransitionScene {
public:
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onExit() override;
    /// The transition's ease of its grid action (none for most).
    virtual ActionInterval* easeActionWithAction(ActionInterval* action);

protected:
    TransitionGridScene() = default;
    bool isInSceneOnTop() const override { return false; }
    void startAnimation() override;
    /// The grid action over the old scene (of a size fitting the window).
    virtual ActionInterval* gridAction() = 0;
    /// Columns and rows for a window of this shape: twelve rows.
    static Size gridSizeForWindow();

    RefPtr<NodeGrid> _outProxy;
};

/// The old scene's tiles switch off at random.
class TransitionTurnOffTiles : public TransitionGridScene {
public:
    static TransitionTurnOffTiles* create(float duration, Scene* scene);

protected:
    TransitionTurnOffTiles() = default;
    ActionInterval* gridAction() override;
};

/// The old scene's tiles shrink away in a sweep to the top-right corner.
class TransitionFadeTR : public TransitionGridScene {
public:
    static TransitionFadeTR* create(float duration, Scene* scene);
    /// The sweep's grid action for a grid of `size`.
    virtual ActionInterval* actionWithSize(const Size& size);

protected:
    TransitionFadeTR() = default;
    ActionInterval* gridAction() override;
};

/// ... to the bottom-left corner.
class TransitionFadeBL : public TransitionFadeTR {
public:
    static TransitionFadeBL* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeBL() = default;
};

/// ... upwards, row by row.
class TransitionFadeUp : public TransitionFadeTR {
public:
    static TransitionFadeUp* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeUp() = default;
};

/// ... downwards, row by row.
class TransitionFadeDown : public TransitionFadeTR {
public:
    static TransitionFadeDown* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeDown() = default;
};

/// The old scene's three columns slide out up and down in turn, then the
/// new scene's slide in.
class TransitionSplitCols : public TransitionGridScene {
public:
    static TransitionSplitCols* create(float duration, Scene* scene);
    /// The split of one half of the transition.
    virtual ActionInterval* action();
    /// Eased in and out.
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    TransitionSplitCols() = default;
    bool isInSceneOnTop() const override { return true; }
    void startAnimation() override;
    ActionInterval* gridAction() override { return action(); }
};

/// The same with rows sliding out to the right and the left.
class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create(float duration, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSplitRows() = default;
};

/// A page turn: the old scene's page curls away from its bottom-right
/// corner over the new one; backwards, the new scene's page turns back in
/// over the old one.
class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);
    /// The turn for a grid of `size` (played backwards when the transition is).
    ActionInterval* actionWithSize(const Size& size);
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onExit() override;

protected:
    TransitionPageTurn() = default;
    bool isInSceneOnTop() const override { return _back; }
    void startAnimation() override;

    bool _back = false;
    RefPtr<NodeGrid> _inProxy;
    RefPtr<NodeGrid> _outProxy;
};

}  // namespace engine

#pragma once
// Armatures of the studio kit: a node made from loaded armature data, with
// bones, posed every frame by its ArmatureAnimation on the engine's clock
// while the armature runs, and drawn through the renderer: each bone shows
// one of its displays, by z order.
//
// A display is a node drawn in its bone's place: the data's displays are
// sprites of their image frames, anchored at the frame's pivot; a script
// may add any node (addDisplay). The bone's tint reaches its display as a
// parent's colour and opacity would (the display's own colour stays). The
// animation shows the display its key frames name when a key is reached;
// a display changed with `force` stays until the next change.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"
#include "engine/studio/ArmatureAnimation.h"
#include "engine/studio/ArmatureData.h"

namespace engine {
class SpriteFrame;
}

namespace studio {

class Armature;

/// A 2D affine transform: (x, y) → (a x + c y + tx, b x + d y + ty).
struct BoneMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static BoneMatrix of(const Transform& transform);
    BoneMatrix operator*(const BoneMatrix& local) const;
    void apply(float x, float y, float* outX, float* outY) const;
    engine::Mat4 toMat4() const;
};

class Bone : public engine::Node {
public:
    static Bone* create();
    static Bone* create(const std::string& name);
    ~Bone() override;

    /// When set, movements leave the bone in the pose it has.
    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    bool getIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }

    Armature* getArmature() const { return _armature; }
    Bone* getParentBone() const { return _parentBone; }
    /// The bone's setup data; null for a bone made by a script.
    const BoneData* getBoneData() const { return _data; }
    const BonePose& getPose() const { return _pose; }
    void setPose(const BonePose& pose) {
        _pose = pose;
        engine::markSceneChanged();
    }

    /// Shows the display of that index (-1: none); an index the bone has no
    /// display for is logged and ignored. With `force` the animation's key
    /// frames no longer change the display until the next change.
    void changeDisplayWithIndex(int index, bool force = false);
    /// The same by the display's name (its image frame's name); false when
    /// no display has it.
    bool changeDisplayWithName(const std::string& name, bool force = false);
    /// What a key frame reached shows: ignored while a forced display stands.
    void showKeyDisplay(int index);
    /// Adds a display: the sprite of an image frame (a sprite-frame name or
    /// an image beside a loaded export), or any node. An index below the
    /// display count replaces that display, another appends. False (logged)
    /// for a frame that does not exist, or a node that has a parent already.
    bool addDisplay(const std::string& frameName, int index);
    bool addDisplay(engine::Node* display, int index);
    /// Removes the display of that index (the later ones move down).
    void removeDisplay(int index);
    int getDisplayCount() const { return static_cast<int>(_displays.size()); }
    int getDisplayIndex() const { return _displayIndex; }
    /// The node that draws the display shown; null when none shows.
    engine::Node* getDisplayRenderNode() const;
    /// Whether the display shown is an image frame's sprite (not a script's node).
    bool showsFrame() const;

    /// The bone's transform in the armature's space (after the last update).
    const BoneMatrix& getWorldMatrix() const { return _world; }
    /// The transform the shown display is drawn with: the bone's, then the
    /// display's place in it.
    BoneMatrix getDisplayMatrix() const;

private:
    friend class Armature;
    friend class ArmatureAnimation;

    struct Display {
        std::string name;          // the frame's name ("" for a script's node)
        Transform skin;            // the display's place in its bone
        engine::Node* node = nullptr;  // retained; null when the frame was missing
    };

    Bone() = default;
    void attach(Armature* armature, const BoneData* data, Bone* parent);
    void updateWorld();
    /// Runs or stops the display nodes with the armature.
    void enterDisplays();
    void exitDisplays();
    void setDisplay(int index, Display display);

    Armature* _armature = nullptr;
    const BoneData* _data = nullptr;
    std::shared_ptr<const ArmatureData> _dataOwner;  // keeps _data alive
    Bone* _parentBone = nullptr;
    bool _ignoreMovementBoneData = false;
    bool _forcedDisplay = false;
    int _displayIndex = 0;
    int _arrivedKey = -1;  // the key frame whose display was shown last
    BonePose _pose;
    BoneMatrix _world;
    std::vector<Display> _displays;
};

class Armature : public engine::Node, public engine::BlendProtocol {
public:
    /// An armature without bones.
    static Armature* create();
    /// The armature of that name from the loaded data, with its animation;
    /// null (logged) when no loaded export has it.
    static Armature* create(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() const { return _animation; }
    Bone* getBone(const std::string& name) const;
    const engine::Vector<Bone*>& getBones() const { return _bones; }
    const std::string& getArmatureName() const { return _armatureName; }
    /// The data the armature was made from; null for one made empty.
    const std::shared_ptr<const ArmatureData>& getArmatureData() const { return _data; }

    /// Adds a bone (made by a script, or taken from another armature) under
    /// the bone of that name ("" for a root). False (logged) when the bone
    /// belongs to an armature, its name is empty or taken, or there is no
    /// such parent.
    bool addBone(Bone* bone, const std::string& parentName);
    /// Removes the bone; with `recursion` its child bones too, else they
    /// move up to its parent.
    void removeBone(Bone* bone, bool recursion);
    /// Moves the bone under another parent ("" for a root). False (logged)
    /// for a parent that does not exist or lies below the bone.
    bool changeBoneParent(Bone* bone, const std::string& parentName);
    /// The topmost bone whose display contains the point (world
    /// coordinates); null when none does.
    Bone* getBoneAtPoint(float x, float y) const;

    /// The animation's speed.
    void setSpeedScale(float speedScale);

    /// One frame: the animation advances by `delta` and poses the bones.
    void update(float delta) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    /// The box around the displays shown, in the parent's space; the node's
    /// own box when nothing is shown.
    engine::Rect getBoundingBox() const override;

    void setBlendFunc(const engine::BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        engine::markSceneChanged();
    }
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }

private:
    Armature() = default;
    bool initWithName(const std::string& name);
    /// Bones' world transforms, parents first.
    void updateBones();
    /// Bones in an order where each comes after its parent.
    void sortBones();
    /// The bones whose display shows, by z order (bones of one z keep their order).
    std::vector<Bone*> shownBones() const;

    std::string _armatureName;
    std::shared_ptr<const ArmatureData> _data;
    engine::Vector<Bone*> _bones;  // parents before children
    ArmatureAnimation* _animation = nullptr;  // retained
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace studio

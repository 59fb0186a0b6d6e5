#pragma once
// Armatures of the studio kit: a node made from loaded armature data, with
// bones (each showing one of its displays: an image frame), posed every
// frame by its ArmatureAnimation on the engine's clock while the armature
// runs, and drawn through the renderer: the bones' displays by z order,
// batched by texture.
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer/TrianglesCommand.h"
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
    const BoneData* getBoneData() const { return _data; }
    const BonePose& getPose() const { return _pose; }
    void setPose(const BonePose& pose) {
        _pose = pose;
        engine::markSceneChanged();
    }
    /// Shows the display of that index (-1: none).
    void changeDisplayWithIndex(int index) {
        _pose.displayIndex = index;
        engine::markSceneChanged();
    }
    int getDisplayIndex() const { return _pose.displayIndex; }
    /// The bone's transform in the armature's space (after the last update).
    const BoneMatrix& getWorldMatrix() const { return _world; }

private:
    friend class Armature;
    Bone() = default;
    void attach(Armature* armature, const BoneData* data, Bone* parent);
    void updateWorld();

    Armature* _armature = nullptr;
    const BoneData* _data = nullptr;
    Bone* _parentBone = nullptr;
    bool _ignoreMovementBoneData = false;
    BonePose _pose;
    BoneMatrix _world;
    // The displays' frames (retained; null for a frame that was not found)
    // and the pivots they turn about.
    std::vector<engine::SpriteFrame*> _displays;
    std::vector<engine::Vec2> _pivots;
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

    /// One frame: the animation advances by `delta` and poses the bones.
    void update(float delta) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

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
    void buildTriangles();

    std::string _armatureName;
    std::shared_ptr<const ArmatureData> _data;
    engine::Vector<Bone*> _bones;  // parents before children
    ArmatureAnimation* _animation = nullptr;  // retained
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;

    // Drawing: one command per run of displays that share a texture.
    struct Run {
        engine::Texture2D* texture;
        size_t firstQuad;
        int quadCount;
    };
    std::vector<engine::V3F_C4B_T2F_Quad> _quads;
    std::vector<Run> _runs;
    std::vector<engine::QuadCommand> _commands;
};

}  // namespace studio

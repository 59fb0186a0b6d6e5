#pragma once
// The skeletal-animation node: a skeleton loaded from a JSON or binary
// export and its texture atlas, posed every frame by its animation state on
// the engine's clock (while the node runs), and drawn through the renderer.
// The animation state's events reach the listeners set here, on the engine
// thread, while the node updates or while a queue operation runs: an
// entry's own listeners first, then the node's.
//
// Bones are read in the node's space (findBone: worldX, worldY and the
// world transform), so a node added to the skeleton follows a bone by
// taking the bone's place each frame after the skeleton updated.
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer/TrianglesCommand.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/BlendProtocol.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonTriangles.h"

namespace engine {
class DrawNode;
}

namespace spine {

using StartListener = std::function<void(spTrackEntry*)>;
using EventListener = std::function<void(spTrackEntry*, spEvent*)>;

class SkeletonAnimation : public engine::Node, public engine::BlendProtocol {
public:
    ~SkeletonAnimation() override;

    /// Loads the skeleton JSON file with the atlas, which the node takes
    /// over (it is disposed with the node, or at once on failure). False
    /// (logged) when there is no atlas or the file cannot be read as a
    /// skeleton of that atlas.
    bool initWithJsonFile(const std::string& skeletonDataFile, spAtlas* atlas, float scale);
    /// The same from a binary export (SkeletonBinary.h).
    bool initWithBinaryFile(const std::string& skeletonDataFile, spAtlas* atlas, float scale);

    /// Makes the animation the track's current entry; null (logged) when
    /// the skeleton has no animation of that name. Listeners may run
    /// during the call.
    spTrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    /// Queues the animation on the track (see AnimationState::addAnimation).
    spTrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    /// Fades the track out to the setup pose over `mixDuration` seconds
    /// (AnimationState::setEmptyAnimation); the track is empty afterwards.
    spTrackEntry* setEmptyAnimation(int trackIndex, float mixDuration);
    void setEmptyAnimations(float mixDuration);
    spTrackEntry* addEmptyAnimation(int trackIndex, float mixDuration, float delay = 0);
    spTrackEntry* getCurrent(int trackIndex = 0);
    /// The entry of that serial while it lives (AnimationState::findEntry).
    spTrackEntry* findEntry(uint64_t serial) const { return _state.findEntry(serial); }
    /// The skeleton's animation of that name; null (quietly) when none.
    spAnimation* findAnimation(const std::string& name) const;
    /// The bone or slot of that name; null when none.
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);
    /// Crossfade time between two animations by name; false when one is missing.
    bool setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    void setTimeScale(float scale) { _state.setTimeScale(scale); }
    float getTimeScale() const { return _state.getTimeScale(); }

    // Each setter replaces the previous listener.
    void setStartListener(const StartListener& listener) { _listeners[0] = listener; }
    void setInterruptListener(const StartListener& listener) { _listeners[1] = listener; }
    void setEndListener(const StartListener& listener) { _listeners[2] = listener; }
    void setCompleteListener(const StartListener& listener) { _listeners[3] = listener; }
    void setDisposeListener(const StartListener& listener) { _listeners[4] = listener; }
    void setEventListener(const EventListener& listener) { _eventListener = listener; }
    // The same for one entry (spTrackEntry::listeners); each replaces the
    // entry's previous one, and goes with the entry.
    void setTrackStartListener(spTrackEntry* entry, const StartListener& listener);
    void setTrackInterruptListener(spTrackEntry* entry, const StartListener& listener);
    void setTrackEndListener(spTrackEntry* entry, const StartListener& listener);
    void setTrackCompleteListener(spTrackEntry* entry, const StartListener& listener);
    void setTrackDisposeListener(spTrackEntry* entry, const StartListener& listener);
    void setTrackEventListener(spTrackEntry* entry, const EventListener& listener);

    /// Debug drawing over the skeleton: each bone as a line from its origin
    /// along its length with a dot at the origin (red), each slot's
    /// attachment outline (blue).
    void setDebugBonesEnabled(bool enabled) {
        _debugBones = enabled;
        engine::markSceneChanged();
    }
    bool getDebugBonesEnabled() const { return _debugBones; }
    void setDebugSlotsEnabled(bool enabled) {
        _debugSlots = enabled;
        engine::markSceneChanged();
    }
    bool getDebugSlotsEnabled() const { return _debugSlots; }

    /// The box around the attachments as posed now, in the parent's space;
    /// the node's own box when nothing is shown.
    engine::Rect getBoundingBox() const override;

    // The skeleton's pose.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// False when the skeleton has no skin of that name.
    bool setSkin(const std::string& skinName);
    /// False when the slot or the attachment does not exist.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() { return &_state; }

    /// One frame: the state advances by `delta`, poses the skeleton, and the
    /// bones' world transforms follow.
    void update(float delta) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

    void setBlendFunc(const engine::BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        engine::markSceneChanged();
    }
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    float getScale() const { return _scale; }
    const std::string& getSkeletonFile() const { return _skeletonFile; }

protected:
    SkeletonAnimation() = default;

private:
    bool initWithData(const std::string& skeletonDataFile, spAtlas* atlas, float scale, bool binary);
    void dispatch(EventType type, spTrackEntry* entry, spEvent* event);
    /// findAnimation, logged when missing.
    spAnimation* animationOrLog(const std::string& name) const;
    void drawDebug(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags);
    engine::BlendFunc blendFor(BlendMode mode, bool premultiplied) const;

    spAtlas* _atlas = nullptr;
    std::unique_ptr<SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    AnimationState _state;
    StartListener _listeners[5];
    EventListener _eventListener;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    std::string _skeletonFile;
    float _scale = 1;

    SkeletonTriangles _triangles;
    std::vector<engine::TrianglesCommand> _commands;
    bool _debugBones = false;
    bool _posed = false;  // updated once: the bones stand where the pose puts them
    bool _debugSlots = false;
    engine::DrawNode* _debugDraw = nullptr;  // retained; made when first needed
};

}  // namespace spine

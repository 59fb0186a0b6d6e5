#pragma once
// The Spine runtime's skeletal-animation node, as far as the script bindings
// use it: loading from a skeleton file and an atlas, the animation queue of
// each track and the animation-state listeners. It draws nothing; the
// runtime's state machine reports through notify() (on the engine thread).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

// The runtime's C records.
struct spAtlas {
    std::string path;
};
struct spAnimation {
    std::string name;
    float duration = 0;
};
struct spTrackEntry {
    int trackIndex = 0;
    spAnimation* animation = nullptr;
    bool loop = false;
    float delay = 0;
    float trackTime = 0;
    float animationEnd = 0;
};
struct spEventData {
    std::string name;
};
struct spEvent {
    spEventData* data = nullptr;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// Reads an atlas file; null (logged) when it cannot be read.
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject);
void spAtlas_dispose(spAtlas* atlas);

namespace spine {

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

using StartListener = std::function<void(spTrackEntry*)>;
using EventListener = std::function<void(spTrackEntry*, spEvent*)>;

class SkeletonAnimation : public engine::Node, public engine::BlendProtocol {
public:
    ~SkeletonAnimation() override;

    /// Loads the skeleton JSON file with the atlas. A file that cannot be read
    /// is logged and leaves the node without animations. Returns true.
    bool initWithJsonFile(const std::string& skeletonDataFile, spAtlas* atlas, float scale);

    /// Replaces the track's queue with the animation; null (logged) when the
    /// skeleton has no animation of that name.
    spTrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    /// Queues the animation after the track's last entry.
    spTrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    spTrackEntry* getCurrent(int trackIndex = 0);
    /// The entries of a track, current first.
    const std::deque<spTrackEntry*>* getTrack(int trackIndex) const;

    // Each setter replaces the previous listener.
    void setStartListener(const StartListener& listener) { _listeners[0] = listener; }
    void setInterruptListener(const StartListener& listener) { _listeners[1] = listener; }
    void setEndListener(const StartListener& listener) { _listeners[2] = listener; }
    void setCompleteListener(const StartListener& listener) { _listeners[3] = listener; }
    void setDisposeListener(const StartListener& listener) { _listeners[4] = listener; }
    void setEventListener(const EventListener& listener) { _eventListener = listener; }

    /// The animation state reports an event of an entry to its listener.
    void notify(EventType type, spTrackEntry* entry, spEvent* event = nullptr);

    void setBlendFunc(const engine::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    float getScale() const { return _scale; }
    const std::string& getSkeletonFile() const { return _skeletonFile; }

protected:
    SkeletonAnimation() = default;

private:
    spTrackEntry* newEntry(int trackIndex, const std::string& name, bool loop, float delay);

    std::map<std::string, std::unique_ptr<spAnimation>> _animations;
    std::map<int, std::deque<spTrackEntry*>> _tracks;
    std::deque<std::unique_ptr<spTrackEntry>> _entries;
    StartListener _listeners[5];
    EventListener _eventListener;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    std::string _skeletonFile;
    float _scale = 1;
};

}  // namespace spine

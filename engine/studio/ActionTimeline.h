#pragma once
// The studio kit's timeline animation, as far as the script bindings use it:
// frames with events, the frame-event and last-frame callbacks, and the
// timeline cache. The timeline reports through its emit functions.
#include <functional>

#include "engine/base/Ref.h"

namespace studio {
namespace timeline {

class Frame : public engine::Ref {
public:
    static Frame* create();
};

class ActionTimeline : public engine::Ref {
public:
    static ActionTimeline* create();
    /// Each setter replaces the callback.
    void setFrameEventCallFunc(const std::function<void(Frame*)>& callback) { _frameEventCallback = callback; }
    void setLastFrameCallFunc(const std::function<void()>& callback) { _lastFrameCallback = callback; }
    void emitFrameEvent(Frame* frame);
    void emitLastFrame();

private:
    std::function<void(Frame*)> _frameEventCallback;
    std::function<void()> _lastFrameCallback;
};

class ActionTimelineCache {
public:
    static ActionTimelineCache* getInstance();
};

}  // namespace timeline
}  // namespace studio

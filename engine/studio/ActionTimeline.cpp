#include "engine/studio/ActionTimeline.h"

namespace studio {
namespace timeline {

Frame* Frame::create() {
    auto* frame = new Frame();
    frame->autorelease();
    return frame;
}

ActionTimeline* ActionTimeline::create() {
    auto* timeline = new ActionTimeline();
    timeline->autorelease();
    return timeline;
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
    auto callback = _frameEventCallback;
    if (callback) callback(frame);
}

void ActionTimeline::emitLastFrame() {
    auto callback = _lastFrameCallback;
    if (callback) callback();
}

ActionTimelineCache* ActionTimelineCache::getInstance() {
    static ActionTimelineCache cache;
    return &cache;
}

}  // namespace timeline
}  // namespace studio

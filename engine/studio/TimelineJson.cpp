/*
 * Builds an ActionTimeline from a layout's "animation" object. Each timeline entry names a target
 * and a property. readFrame maps the property to a frame subclass and fills it from each key.
 * Defaults are 0 for position and rotation, 1 for scale, 255 for alpha and true for visible. All
 * timelines are read before the duration, because the duration defaults to the largest frame index
 * seen among them.
 */
#include "engine/studio/TimelineJson.h"

#include <algorithm>
#include <string>

#include "engine/files/JsonFields.h"

namespace studio {
namespace timeline {

namespace {

using namespace engine::json;
using rapidjson::Value;

// The frame of one key for the property; null for an unknown property.
Frame* readFrame(const std::string& property, const Value& key) {
    Frame* frame = nullptr;
    if (property == "position") {
        auto* position = PositionFrame::create();
        position->setPosition(engine::Vec2(number(key, "x", 0), number(key, "y", 0)));
        frame = position;
    } else if (property == "scale") {
        auto* scale = ScaleFrame::create();
        scale->setScale(number(key, "x", 1), number(key, "y", 1));
        frame = scale;
    } else if (property == "rotation") {
        auto* rotation = RotationFrame::create();
        rotation->setRotation(number(key, "value", 0));
        frame = rotation;
    } else if (property == "alpha") {
        auto* alpha = AlphaFrame::create();
        alpha->setAlpha(number(key, "value", 255));
        frame = alpha;
    } else if (property == "visible") {
        auto* visible = VisibleFrame::create();
        visible->setVisible(boolean(key, "value", true));
        frame = visible;
    } else if (property == "event") {
        auto* event = EventFrame::create();
        event->setEvent(text(key, "event"));
        frame = event;
    } else {
        return nullptr;
    }
    // The shared key fields are set after the subclass is chosen: frameIndex defaults to 0, tween
    // to true and easing to 0 (linear).
    frame->setFrameIndex(integer(key, "frameIndex", 0));
    frame->setTween(boolean(key, "tween", true));
    frame->setTweenType(integer(key, "easing", 0));
    return frame;
}

}  // namespace

ActionTimeline* readActionTimeline(const Value& layout) {
    ActionTimeline* action = ActionTimeline::create();
    const Value* animation = member(layout, "animation");
    if (!animation) return action;
    // Holds the highest frameIndex over every timeline, used when "duration" is absent.
    int lastKey = 0;
    if (const Value* timelines = array(*animation, "timelines")) {
        for (const Value& item : timelines->GetArray()) {
            const std::string property = text(item, "property");
            Timeline* timeline = Timeline::create();
            timeline->setTargetName(text(item, "target"));
            if (const Value* frames = array(item, "frames")) {
                for (const Value& key : frames->GetArray()) {
                    Frame* frame = readFrame(property, key);
                    // All keys of a timeline share one property, so a null frame on the first key
                    // means none would match. Stopping leaves the timeline empty, and it is then
                    // dropped.
                    if (!frame) break;
                    timeline->addFrame(frame);
                    lastKey = std::max(lastKey, frame->getFrameIndex());
                }
            }
            if (!timeline->getFrames().empty()) action->addTimeline(timeline);
        }
    }
    // For example, keys at 0, 30 and 45 with no "duration" give a duration of 45.
    action->setDuration(integer(*animation, "duration", lastKey));
    action->setTimeSpeed(number(*animation, "speed", 1));
    if (const Value* list = array(*animation, "animationList")) {
        for (const Value& item : list->GetArray()) {
            // A missing startIndex or endIndex is read as 0.
            action->addAnimationInfo(text(item, "name"), integer(item, "startIndex", 0), integer(item, "endIndex", 0));
        }
    }
    return action;
}

}  // namespace timeline
}  // namespace studio

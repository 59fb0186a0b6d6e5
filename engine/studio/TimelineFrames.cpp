/*
 * Implements the timeline key frames. Each subclass stores one node property and, in apply, writes
 * it to the node. The value is blended linearly by percent toward the next key, but only when that
 * key is the same subclass. create and clone return autoreleased objects. Each clone copies its
 * own field into a fresh object and hands it to finishClone, which adds the shared index and tween
 * fields and does the autorelease.
 */
#include "engine/studio/TimelineFrames.h"

#include "engine/scene/Node.h"

namespace studio {
namespace timeline {

namespace {

template <class T>
T* make() {
    // The object is autoreleased right after new, so the caller holds it only if it retains it.
    T* frame = new T();
    frame->autorelease();
    return frame;
}

// Linear blend; for example, from 10 to 30 at t 0.25 gives 15.
float mix(float from, float to, float t) { return from + (to - from) * t; }

// The next key when it is of the same kind.
template <class T>
const T* same(const Frame* next) {
    // A null next, or a key of another class, yields null, so apply falls back to this key's own
    // value.
    return dynamic_cast<const T*>(next);
}

}  // namespace

Frame* Frame::create() { return make<Frame>(); }

void Frame::apply(engine::Node*, const Frame*, float) const {}

// Every clone override goes through here. Without it the copy would keep the default index and
// tween values and would not be autoreleased.
Frame* Frame::finishClone(Frame* copy) const {
    copy->_frameIndex = _frameIndex;
    copy->_tween = _tween;
    copy->_tweenType = _tweenType;
    copy->autorelease();
    return copy;
}

Frame* Frame::clone() const { return finishClone(new Frame()); }

PositionFrame* PositionFrame::create() { return make<PositionFrame>(); }

// percent arrives already eased. For example, (0,0) toward (100,50) at 0.5 sets (50,25).
void PositionFrame::apply(engine::Node* node, const Frame* next, float percent) const {
    engine::Vec2 position = _position;
    if (const auto* to = same<PositionFrame>(next)) {
        position = engine::Vec2(mix(_position.x, to->_position.x, percent), mix(_position.y, to->_position.y, percent));
    }
    node->setPosition(position);
}

Frame* PositionFrame::clone() const {
    auto* copy = new PositionFrame();
    copy->_position = _position;
    return finishClone(copy);
}

ScaleFrame* ScaleFrame::create() { return make<ScaleFrame>(); }

void ScaleFrame::apply(engine::Node* node, const Frame* next, float percent) const {
    float x = _scaleX, y = _scaleY;
    if (const auto* to = same<ScaleFrame>(next)) {
        x = mix(_scaleX, to->_scaleX, percent);
        y = mix(_scaleY, to->_scaleY, percent);
    }
    node->setScale(x, y);
}

Frame* ScaleFrame::clone() const {
    auto* copy = new ScaleFrame();
    copy->_scaleX = _scaleX;
    copy->_scaleY = _scaleY;
    return finishClone(copy);
}

RotationFrame* RotationFrame::create() { return make<RotationFrame>(); }

void RotationFrame::apply(engine::Node* node, const Frame* next, float percent) const {
    const auto* to = same<RotationFrame>(next);
    node->setRotation(to ? mix(_rotation, to->_rotation, percent) : _rotation);
}

Frame* RotationFrame::clone() const {
    auto* copy = new RotationFrame();
    copy->_rotation = _rotation;
    return finishClone(copy);
}

AlphaFrame* AlphaFrame::create() { return make<AlphaFrame>(); }

void AlphaFrame::apply(engine::Node* node, const Frame* next, float percent) const {
    const auto* to = same<AlphaFrame>(next);
    const float alpha = to ? mix(_alpha, to->_alpha, percent) : _alpha;
    // Clamps to 0..255 and rounds by adding 0.5 before truncating. For example, 127.6 becomes 128,
    // -3 becomes 0 and 300 becomes 255.
    node->setOpacity(static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha + 0.5f)));
}

Frame* AlphaFrame::clone() const {
    auto* copy = new AlphaFrame();
    copy->_alpha = _alpha;
    return finishClone(copy);
}

VisibleFrame* VisibleFrame::create() { return make<VisibleFrame>(); }

// Visibility is never blended; this key's value holds until a later key is applied.
void VisibleFrame::apply(engine::Node* node, const Frame*, float) const { node->setVisible(_visible); }

Frame* VisibleFrame::clone() const {
    auto* copy = new VisibleFrame();
    copy->_visible = _visible;
    return finishClone(copy);
}

// EventFrame keeps the base apply, which sets nothing on the node.
EventFrame* EventFrame::create() { return make<EventFrame>(); }

Frame* EventFrame::clone() const {
    auto* copy = new EventFrame();
    copy->_event = _event;
    return finishClone(copy);
}

}  // namespace timeline
}  // namespace studio

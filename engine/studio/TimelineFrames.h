#pragma once
// Key frames of the studio's timelines. Each sets one property of a node as
// it stands at the key, eased (TweenFunction.h) toward the next key when it
// tweens; an event frame names an event that the timeline reports when its
// frame is reached.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

namespace studio {
namespace timeline {

class Frame : public engine::Ref {
public:
    /// A frame that sets nothing.
    static Frame* create();

    int getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(int frameIndex) { _frameIndex = frameIndex; }
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    int getTweenType() const { return _tweenType; }
    void setTweenType(int easing) { _tweenType = easing; }

    /// Sets the node as at this key, `percent` (0..1, already eased) of
    /// the way to `next` (null after the last key).
    virtual void apply(engine::Node* node, const Frame* next, float percent) const;
    /// An autoreleased copy.
    virtual Frame* clone() const;

protected:
    /// Copies this frame's key fields into `copy` and autoreleases it.
    Frame* finishClone(Frame* copy) const;

    int _frameIndex = 0;
    bool _tween = true;
    int _tweenType = 0;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    void setPosition(const engine::Vec2& position) { _position = position; }
    const engine::Vec2& getPosition() const { return _position; }
    void apply(engine::Node* node, const Frame* next, float percent) const override;
    Frame* clone() const override;

private:
    engine::Vec2 _position;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    void setScale(float scaleX, float scaleY) { _scaleX = scaleX, _scaleY = scaleY; }
    void apply(engine::Node* node, const Frame* next, float percent) const override;
    Frame* clone() const override;

private:
    float _scaleX = 1, _scaleY = 1;
};

/// Degrees, clockwise (as nodes turn).
class RotationFrame : public Frame {
public:
    static RotationFrame* create();
    void setRotation(float rotation) { _rotation = rotation; }
    void apply(engine::Node* node, const Frame* next, float percent) const override;
    Frame* clone() const override;

private:
    float _rotation = 0;
};

/// Opacity, 0..255.
class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    void setAlpha(float alpha) { _alpha = alpha; }
    void apply(engine::Node* node, const Frame* next, float percent) const override;
    Frame* clone() const override;

private:
    float _alpha = 255;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    void setVisible(bool visible) { _visible = visible; }
    void apply(engine::Node* node, const Frame* next, float percent) const override;
    Frame* clone() const override;

private:
    bool _visible = true;
};

class EventFrame : public Frame {
public:
    static EventFrame* create();
    void setEvent(const std::string& event) { _event = event; }
    const std::string& getEvent() const { return _event; }
    Frame* clone() const override;

private:
    std::string _event;
};

}  // namespace timeline
}  // namespace studio

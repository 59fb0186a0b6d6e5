#pragma once
// Animations of a skeleton: timelines of keys that pose bones (rotate,
// translate, scale, shear), change slots (attachment, colour), reorder the
// slots (draw order) and fire user events. Keys run to the next key
// linearly, stepped, or along a Bézier curve.
//
// Poses are absolute: a timeline sets its property to the setup value plus
// (scale: times) the keyed value, blended with `alpha` into what the
// skeleton has (alpha 1 replaces it). Before its first key a timeline
// leaves the property alone.
#include <memory>
#include <string>
#include <vector>

// A user event as the export defines it, and one firing of it by a key.
struct spEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct spEvent {
    spEventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

namespace spine {

class Skeleton;

/// How a key's value goes to the next key's.
struct Curve {
    enum Kind { Linear, Stepped, Bezier };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;  // Bézier controls in 0..1 of the span

    /// The eased fraction (0..1) of the way at `percent` (0..1) of the span.
    float apply(float percent) const;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    /// Poses the skeleton as the timeline stands at `time` (seconds).
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
    /// Time of the last key.
    virtual float lastKeyTime() const = 0;
};

/// Keys with `valueCount` numbers each; values between keys follow the
/// earlier key's curve.
class CurveTimeline : public Timeline {
public:
    explicit CurveTimeline(int valueCount) : _valueCount(valueCount) {}
    /// Keys must come in time order.
    void addKey(float time, const float* values, const Curve& curve);
    float lastKeyTime() const override { return _times.empty() ? 0 : _times.back(); }

    // The keys as added: one time, `valueCount` values and one curve each.
    int valueCount() const { return _valueCount; }
    const std::vector<float>& times() const { return _times; }
    const std::vector<float>& values() const { return _values; }
    const std::vector<Curve>& curves() const { return _curves; }

protected:
    /// The values at `time` into `out`; false before the first key.
    /// `angles`: the first value is an angle that turns the short way.
    bool valuesAt(float time, float* out, bool angles = false) const;

private:
    int _valueCount;
    std::vector<float> _times;
    std::vector<float> _values;
    std::vector<Curve> _curves;
};

class RotateTimeline : public CurveTimeline {
public:
    explicit RotateTimeline(int bone) : CurveTimeline(1), _bone(bone) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    int bone() const { return _bone; }

private:
    int _bone;
};

/// Translate, scale and shear: two values (x, y) for one bone.
class BoneVectorTimeline : public CurveTimeline {
public:
    enum Property { Translate, Scale, Shear };
    BoneVectorTimeline(Property property, int bone) : CurveTimeline(2), _property(property), _bone(bone) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    Property property() const { return _property; }
    int bone() const { return _bone; }

private:
    Property _property;
    int _bone;
};

/// A slot's colour: r, g, b, a in 0..1.
class ColorTimeline : public CurveTimeline {
public:
    explicit ColorTimeline(int slot) : CurveTimeline(4), _slot(slot) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    int slot() const { return _slot; }

private:
    int _slot;
};

/// A slot's attachment, switched at each key (an empty name: none).
class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slot) : _slot(slot) {}
    void addKey(float time, const std::string& name);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float lastKeyTime() const override { return _times.empty() ? 0 : _times.back(); }
    int slot() const { return _slot; }
    const std::vector<float>& times() const { return _times; }
    const std::vector<std::string>& names() const { return _names; }

private:
    int _slot;
    std::vector<float> _times;
    std::vector<std::string> _names;
};

/// The order the slots draw in, switched at each key (an empty order: the
/// setup order).
class DrawOrderTimeline : public Timeline {
public:
    void addKey(float time, std::vector<int> drawOrder);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float lastKeyTime() const override { return _times.empty() ? 0 : _times.back(); }
    const std::vector<float>& times() const { return _times; }
    const std::vector<std::vector<int>>& orders() const { return _orders; }

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

/// User events at their keys. Posing does nothing; the animation state asks
/// which keys lie in a span of time.
class EventTimeline : public Timeline {
public:
    void addKey(std::unique_ptr<spEvent> event);
    void apply(Skeleton&, float, float) const override {}
    float lastKeyTime() const override { return _events.empty() ? 0 : _events.back()->time; }
    /// The events keyed after `lastTime` and at or before `time`, in order.
    void collect(float lastTime, float time, std::vector<spEvent*>* out) const;
    const std::vector<std::unique_ptr<spEvent>>& events() const { return _events; }

private:
    std::vector<std::unique_ptr<spEvent>> _events;
};

}  // namespace spine

struct spAnimation {
    std::string name;
    float duration = 0;  // the last key's time
    std::vector<std::unique_ptr<spine::Timeline>> timelines;

    /// Poses the skeleton at `time` (already wrapped for a loop).
    void apply(spine::Skeleton& skeleton, float time, float alpha) const;
    /// The events keyed in (lastTime, time].
    void collectEvents(float lastTime, float time, std::vector<spEvent*>* out) const;
};

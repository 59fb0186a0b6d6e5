/*
 * Evaluates animation timelines at a given time and writes the result into a skeleton's bones,
 * slots and draw order. Keyed timelines find their key by binary search. Curve timelines ease
 * toward the next key and blend the result in by alpha. Attachment and draw-order timelines switch
 * outright. Event timelines only report events in a time span.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace spine {

namespace {

// Index of the last key at or before `time`; -1 before the first key.
int keyAt(const std::vector<float>& times, float time) {
    // upper_bound finds the first key strictly after time, so a time equal to a key selects that
    // key: times {0, 1, 2} give 1 for 1 and for 1.5, 2 for 5, and -1 for -0.5.
    auto after = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(after - times.begin()) - 1;
}

// An angle difference brought into -180..180 degrees.
float shortestTurn(float degrees) {
    // fmod keeps the sign, so one correction either way suffices: 350 gives -10, -350 gives 10,
    // 540 gives 180.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

// One coordinate of a cubic Bézier with its end points fixed at 0 and 1.
float cubic(float p1, float p2, float t) {
    const float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

}  // namespace

float Curve::apply(float percent) const {
    // Stepped holds the earlier key's value until the next key is reached.
    if (kind == Stepped) return 0;
    if (kind == Linear) return percent;
    // The curve's x grows with t: find t for x = percent by halving.
    float low = 0, high = 1;
    // 24 halvings narrow t to within 2^-24. The default controls give x and y the same polynomial,
    // so percent comes back unchanged.
    for (int i = 0; i < 24; ++i) {
        const float mid = (low + high) / 2;
        if (cubic(cx1, cx2, mid) < percent) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return cubic(cy1, cy2, (low + high) / 2);
}

// values must hold valueCount floats; key k's values start at k * valueCount in the flat _values.
void CurveTimeline::addKey(float time, const float* values, const Curve& curve) {
    _times.push_back(time);
    _values.insert(_values.end(), values, values + _valueCount);
    _curves.push_back(curve);
}

bool CurveTimeline::valuesAt(float time, float* out, bool angles) const {
    const int key = keyAt(_times, time);
    if (key < 0) return false;
    const float* from = &_values[static_cast<size_t>(key * _valueCount)];
    if (static_cast<size_t>(key) + 1 >= _times.size()) {
        std::copy(from, from + _valueCount, out);
        return true;
    }
    const float* to = from + _valueCount;
    const float span = _times[static_cast<size_t>(key) + 1] - _times[static_cast<size_t>(key)];
    // Two keys at the same time leave a zero span, so the curve's full way is taken.
    const float percent = span > 0 ? (time - _times[static_cast<size_t>(key)]) / span : 1;
    const float eased = _curves[static_cast<size_t>(key)].apply(std::min(1.0f, std::max(0.0f, percent)));
    for (int i = 0; i < _valueCount; ++i) {
        // Example: keys 170 and -170 differ by -340, which shortestTurn makes 20, so halfway gives
        // 180 rather than 0.
        const float change = angles && i == 0 ? shortestTurn(to[i] - from[i]) : to[i] - from[i];
        out[i] = from[i] + change * eased;
    }
    return true;
}

void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    float angle = 0;
    if (!valuesAt(time, &angle, true)) return;
    Bone& bone = skeleton.bones()[static_cast<size_t>(_bone)];
    // The bone turns toward the setup-relative target the short way: rotation 350, target 10 and
    // alpha 0.5 give 360.
    const float target = bone.data->rotation + angle;
    bone.rotation += shortestTurn(target - bone.rotation) * alpha;
}

void BoneVectorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    float value[2];
    if (!valuesAt(time, value)) return;
    Bone& bone = skeleton.bones()[static_cast<size_t>(_bone)];
    const BoneData& setup = *bone.data;
    float *x = nullptr, *y = nullptr;
    float targetX = 0, targetY = 0;
    switch (_property) {
        case Translate:
            x = &bone.x, y = &bone.y;
            targetX = setup.x + value[0], targetY = setup.y + value[1];
            break;
        case Scale:
            x = &bone.scaleX, y = &bone.scaleY;
            // Scale keys multiply the setup scale; translate and shear keys add to it.
            targetX = setup.scaleX * value[0], targetY = setup.scaleY * value[1];
            break;
        case Shear:
            x = &bone.shearX, y = &bone.shearY;
            targetX = setup.shearX + value[0], targetY = setup.shearY + value[1];
            break;
    }
    *x += (targetX - *x) * alpha;
    *y += (targetY - *y) * alpha;
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    float value[4];
    if (!valuesAt(time, value)) return;
    engine::Color4F& color = skeleton.slots()[static_cast<size_t>(_slot)].color;
    color.r += (value[0] - color.r) * alpha;
    color.g += (value[1] - color.g) * alpha;
    color.b += (value[2] - color.b) * alpha;
    color.a += (value[3] - color.a) * alpha;
}

void AttachmentTimeline::addKey(float time, const std::string& name) {
    _times.push_back(time);
    _names.push_back(name);
}

// alpha is ignored: the attachment switches at the key, and an empty name clears it.
void AttachmentTimeline::apply(Skeleton& skeleton, float time, float) const {
    const int key = keyAt(_times, time);
    if (key < 0) return;
    const std::string& name = _names[static_cast<size_t>(key)];
    skeleton.slots()[static_cast<size_t>(_slot)].attachment = name.empty() ? nullptr : skeleton.getAttachment(_slot, name);
}

void DrawOrderTimeline::addKey(float time, std::vector<int> drawOrder) {
    _times.push_back(time);
    _orders.push_back(std::move(drawOrder));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float) const {
    const int key = keyAt(_times, time);
    if (key < 0) return;
    const std::vector<int>& order = _orders[static_cast<size_t>(key)];
    std::vector<int>& drawOrder = skeleton.drawOrder();
    // An empty order sets each slot back to its own index; otherwise the keyed order replaces the
    // skeleton's, size included.
    if (order.empty()) {
        for (size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = static_cast<int>(i);
    } else {
        drawOrder = order;
    }
}

void EventTimeline::addKey(std::unique_ptr<spEvent> event) { _events.push_back(std::move(event)); }

void EventTimeline::collect(float lastTime, float time, std::vector<spEvent*>* out) const {
    for (const auto& event : _events) {
        // The span is open at lastTime, so an event at 0 is reported only when lastTime is below
        // 0.
        if (event->time > lastTime && event->time <= time) out->push_back(event.get());
    }
}

}  // namespace spine

void spAnimation::apply(spine::Skeleton& skeleton, float time, float alpha) const {
    for (const auto& timeline : timelines) timeline->apply(skeleton, time, alpha);
}

void spAnimation::collectEvents(float lastTime, float time, std::vector<spEvent*>* out) const {
    for (const auto& timeline : timelines) {
        // With several event timelines, their events are appended timeline by timeline and are not
        // sorted across them.
        if (auto* events = dynamic_cast<const spine::EventTimeline*>(timeline.get())) {
            events->collect(lastTime, time, out);
        }
    }
}

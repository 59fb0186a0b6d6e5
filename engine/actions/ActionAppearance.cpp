/*
 * Implements actions that change how a node looks: blinking its visibility, fading its opacity and
 * tinting its colour. Each create makes the action, sets its duration and fields, and autoreleases
 * it. startWithTarget records the node's state at the start. update then moves from that state
 * toward the goal as time runs from 0 to 1. channel clamps every computed colour or opacity value
 * into 0..255. With no target, startWithTarget returns early and update changes nothing.
 */
#include "engine/actions/ActionAppearance.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Clamps before casting, so out-of-range values cannot wrap, and truncates rather than rounds: 300
// gives 255, -20 gives 0, 127.9 gives 127.
uint8_t channel(float value) { return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, value))); }
}  // namespace

// Blink -------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    auto* action = new Blink();
    action->initWithDuration(duration);
    // A negative count becomes 0, which makes update do nothing.
    action->_times = std::max(blinks, 0);
    return autoreleased(action);
}

Blink* Blink::clone() const { return create(_duration, _times); }
// The reverse is a new blink with the same duration and count.
Blink* Blink::reverse() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Remembered so that stop can put the node's visibility back.
    _originalState = target->isVisible();
}

void Blink::stop() {
    // This must run before the base stop clears _target.
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float time) {
    // The _times check also keeps the slice division below from dividing by zero.
    if (!_target || isDone() || _times <= 0) return;
    // Each blink is one slice of the time: hidden in its first half.
    float slice = 1.0f / static_cast<float>(_times);
    // With 4 blinks each slice is 0.25; at time 0.3 m is 0.05, at most 0.125, so the node is
    // hidden; at time 0.45 m is 0.2, so it is visible.
    float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2.0f);
}

// FadeTo / FadeIn / FadeOut ---------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    return autoreleased(action);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }

FadeTo* FadeTo::reverse() const {
    log("FadeTo::reverse() - a fade to a fixed opacity has no reverse");
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // The fade starts from the opacity the node has when the action starts, not from a fixed
    // value.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time) {
    // Fading from 255 to 0 at time 0.5 gives 127.5, which channel truncates to 127.
    if (_target) _target->setOpacity(channel(_fromOpacity + (_toOpacity - _fromOpacity) * time));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const { return create(_duration); }
// FadeIn and FadeOut reverse into each other with the same duration.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration, 0);
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// TintTo / TintBy -----------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->_to = color;
    return autoreleased(action);
}

TintTo* TintTo::clone() const { return create(_duration, _to); }

TintTo* TintTo::reverse() const {
    log("TintTo::reverse() - a tint to a fixed colour has no reverse");
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Captured at start so each run tints from the node's colour at that moment.
    _from = target->getColor();
}

void TintTo::update(float time) {
    if (!_target) return;
    // Each channel is interpolated on its own; from red 0 to 200 at time 0.25 gives 50.
    _target->setColor(Color3B(channel(_from.r + (_to.r - _from.r) * time), channel(_from.g + (_to.g - _from.g) * time),
                              channel(_from.b + (_to.b - _from.b) * time)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->_deltaR = deltaRed;
    action->_deltaG = deltaGreen;
    action->_deltaB = deltaBlue;
    return autoreleased(action);
}

TintBy* TintBy::clone() const { return create(_duration, _deltaR, _deltaG, _deltaB); }

TintBy* TintBy::reverse() const {
    // The reverse negates each delta.
    return create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                  static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Color3B& color = target->getColor();
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float time) {
    if (!_target) return;
    // From red 100 with delta -50 at time 0.5 gives 75; results past the ends are clamped by
    // channel.
    _target->setColor(Color3B(channel(_fromR + _deltaR * time), channel(_fromG + _deltaG * time),
                              channel(_fromB + _deltaB * time)));
}

}  // namespace engine

/*
 * Instant actions do their whole effect in one call: step ignores the time step and calls
 * update(1), and each update works on the target set by startWithTarget, doing nothing when there
 * is none. Each create builds the object, stores its one setting and returns it through
 * autoreleased. Clone rebuilds from that setting; reverse returns the opposite action where there
 * is one (Show and Hide swap, the flips invert their flag) and otherwise another copy.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Unless a subclass overrides it, the reverse of an instant action is a fresh copy of the same
// action.
ActionInstant* ActionInstant::reverse() const { return clone(); }

// The step length does not matter: whatever dt is, the full effect runs in this single call.
void ActionInstant::step(float dt) { update(1.0f); }

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float time) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float time) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling twice brings back the first visibility, so undoing a toggle is another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float time) {
    if (_target) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    auto* action = new RemoveSelf();
    action->_isNeedCleanUp = isNeedCleanUp;
    return autoreleased(action);
}
RemoveSelf* RemoveSelf::clone() const { return create(_isNeedCleanUp); }
RemoveSelf* RemoveSelf::reverse() const { return create(_isNeedCleanUp); }
void RemoveSelf::update(float time) {
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

FlipX* FlipX::create(bool x) {
    auto* action = new FlipX();
    action->_flipX = x;
    return autoreleased(action);
}
FlipX* FlipX::clone() const { return create(_flipX); }
// The reverse carries the opposite flag: FlipX(true) reverses to FlipX(false), which puts the
// image back.
FlipX* FlipX::reverse() const { return create(!_flipX); }
void FlipX::update(float time) {
    // A target that is not a Sprite is left untouched, since the cast then yields null.
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedX(_flipX);
}

FlipY* FlipY::create(bool y) {
    auto* action = new FlipY();
    action->_flipY = y;
    return autoreleased(action);
}
FlipY* FlipY::clone() const { return create(_flipY); }
FlipY* FlipY::reverse() const { return create(!_flipY); }
void FlipY::update(float time) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedY(_flipY);
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    return autoreleased(action);
}
// Place does not override reverse, so its reverse is the ActionInstant one: another Place to the
// same position.
Place* Place::clone() const { return create(_position); }
void Place::update(float time) {
    if (_target) _target->setPosition(_position);
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* action = new CallFuncN();
    action->initWithFunction(func);
    return autoreleased(action);
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    _functionN = func;
    return true;
}

void CallFuncN::execute() {
    // An empty function is skipped; the target is passed as it is, null included.
    if (_functionN) _functionN(_target);
}

void CallFuncN::update(float time) { execute(); }
CallFuncN* CallFuncN::clone() const { return create(_functionN); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

}  // namespace engine

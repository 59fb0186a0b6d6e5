/*
 * Builds frame animations and plays them on sprites. An AnimationFrame holds a sprite frame, its
 * delay units and its user info. An Animation holds ordered frames, the seconds per delay unit and
 * a loop count. Animate's init turns the frames' delay units into start fractions of one loop. Its
 * update scales the action's time by the loop count, starts over at the first frame on each new
 * loop and sets every frame whose start has passed. startWithTarget must run before update: it
 * resets the counters and, when restore is set, keeps the sprite's current frame so that stop can
 * put it back.
 */
#include "engine/actions/Animation.h"

#include <algorithm>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// AnimationFrame ----------------------------------------------------------------

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    // Rejecting null lets Animation::addSpriteFrame and the cache loaders skip frames that could
    // not be found.
    if (!spriteFrame) {
        log("AnimationFrame::create() - the sprite frame should not be null");
        return nullptr;
    }
    auto* frame = new AnimationFrame();
    // The destructor releases whatever this field holds, so the frame keeps its own reference to
    // the sprite frame.
    frame->setSpriteFrame(spriteFrame);
    frame->_delayUnits = delayUnits;
    frame->_userInfo = userInfo;
    frame->autorelease();
    return frame;
}

AnimationFrame::~AnimationFrame() {
    if (_spriteFrame) _spriteFrame->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    retainInto(_spriteFrame, frame);
}

AnimationFrame* AnimationFrame::clone() const {
    // The sprite frame itself is cloned as well, so the copy shares no sprite frame with the
    // original.
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

// Animation ----------------------------------------------------------------------

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    animation->_frames = frames;
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops) {
    Animation* animation = create();
    // Null sprite frames are dropped, because AnimationFrame::create returns null for them and
    // addSpriteFrame then adds nothing.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delay;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // Each appended frame lasts one unit and has empty user info.
    if (AnimationFrame* animationFrame = AnimationFrame::create(frame, 1.0f, ValueMap())) _frames.pushBack(animationFrame);
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    // The rectangle starts at the origin and spans the texture's content size, so the frame is the
    // whole image.
    addSpriteFrameWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// For frames of 1, 2 and 1 units the total is 4; an animation with no frames gives 0.
float Animation::getTotalDelayUnits() const {
    float total = 0.0f;
    for (AnimationFrame* frame : _frames) total += frame->getDelayUnits();
    return total;
}

Animation* Animation::clone() const {
    Vector<AnimationFrame*> frames;
    for (AnimationFrame* frame : _frames)
        if (AnimationFrame* copy = frame->clone()) frames.pushBack(copy);
    Animation* copy = create(frames, _delayPerUnit, _loops);
    // create takes no restore flag, so it is copied separately.
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

// Animate ------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    auto* animate = new Animate();
    // A failed init frees the object and returns null instead of an autoreleased action.
    if (!animate->initWithAnimation(animation)) {
        delete animate;
        return nullptr;
    }
    animate->autorelease();
    return animate;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log("Animate::create() - the animation should have frames");
        return false;
    }
    // The duration is one loop's seconds times the loops, with 0 loops counted as 1. For example,
    // 4 units at 0.1 s with 3 loops gives 1.2 s.
    initWithDuration(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops())));
    setAnimation(animation);
    // Each frame starts where the delay units before it end.
    _splitTimes.clear();
    // With units 1, 2 and 1 (total 4) the starts are 0, 0.25 and 0.75. If the total is 0, every
    // start is 0, so the first update sets every frame in turn and the last one stays shown.
    const float total = animation->getTotalDelayUnits();
    float accumulated = 0.0f;
    for (AnimationFrame* frame : animation->getFrames()) {
        _splitTimes.push_back(total > 0.0f ? accumulated / total : 0.0f);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_origFrame) _origFrame->release();
}

void Animate::setAnimation(Animation* animation) {
    retainInto(_animation, animation);
}

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const {
    Vector<AnimationFrame*> frames;
    const Vector<AnimationFrame*>& all = _animation->getFrames();
    // A signed index lets the `i >= 0` test end the walk from the last frame to the first.
    for (ssize_t i = all.size() - 1; i >= 0; --i)
        if (AnimationFrame* copy = all.at(i)->clone()) frames.pushBack(copy);
    Animation* backwards = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    // The reversed animation keeps the delay per unit, the loops and the restore flag; only the
    // order of the frames changes.
    backwards->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(backwards);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    // The frame kept by an earlier run is released before anything else, so starting again does
    // not keep holding it.
    if (_origFrame) _origFrame->release();
    _origFrame = nullptr;
    // Only a sprite whose animation asks for restore keeps its current frame; otherwise the field
    // stays null and stop changes nothing.
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
        if (_origFrame) _origFrame->retain();
    }
    // Resetting these makes a restarted action play again from the first frame of the first loop.
    _nextFrame = 0;
    _currentFrameIndex = -1;
    _executedLoops = 0;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // The kept frame is put back only when this run saved one.
    if (sprite && _origFrame) sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float time) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // A target that is not a sprite gets no frames.
    if (!sprite) return;
    // The time within the current loop; a new loop starts from the first frame.
    const unsigned int loops = std::max(1u, _animation->getLoops());
    // Time 1 is not scaled. Scaled, it would count as a new loop at local time 0 and show only the
    // first frame. Unscaled, all the remaining frames up to the last are set. For example, with 2
    // loops, time 0.6 becomes 1.2: loop 1 is past the 0 loops done, so the index goes back to 0
    // and the local time becomes 0.2.
    if (time < 1.0f) {
        time *= static_cast<float>(loops);
        unsigned int loop = static_cast<unsigned int>(time);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        time -= static_cast<float>(loop);
    }
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    const int count = static_cast<int>(frames.size());
    for (int i = _nextFrame; i < count; ++i) {
        // The start times rise from frame to frame, so the first frame that starts in the future
        // ends the walk.
        if (_splitTimes[static_cast<size_t>(i)] > time) break;
        // Frames that one step passed over are still set in order, so `_currentFrameIndex` ends on
        // the newest frame due.
        sprite->setSpriteFrame(frames.at(i)->getSpriteFrame());
        _currentFrameIndex = i;
        _nextFrame = i + 1;
    }
}

}  // namespace engine

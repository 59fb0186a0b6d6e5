#pragma once
// Frame animations: an Animation is a list of sprite frames, each shown for
// a number of delay units; Animate plays one on a sprite; AnimationCache
// (AnimationCache.h) keeps animations by name.
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class AnimationFrame : public Ref, public Clonable {
public:
    /// Autoreleased; null for a null frame.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }
    AnimationFrame* clone() const override;

private:
    AnimationFrame() = default;

    SpriteFrame* _spriteFrame = nullptr;  // retained
    float _delayUnits = 1.0f;
    ValueMap _userInfo;
};

class Animation : public Ref, public Clonable {
public:
    static Animation* create();
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);
    /// One frame per sprite frame, each of one unit of `delay` seconds.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f,
                                             unsigned int loops = 1);

    /// Appends a frame of one delay unit.
    void addSpriteFrame(SpriteFrame* frame);
    /// Appends the whole image of a file (false when it cannot be read).
    bool addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    float getTotalDelayUnits() const;
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    /// Seconds of one loop: the delay units of all frames times the delay per unit.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames) { _frames = frames; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    Animation* clone() const override;

private:
    Animation() = default;

    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0.0f;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 1;
};

/// Plays an animation on its target sprite: each frame for its share of the
/// duration, for the animation's loops.
class Animate : public ActionInterval {
public:
    /// Autoreleased; null for a null or empty animation.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);
    /// The frame index shown last (-1 before the first).
    int getCurrentFrameIndex() const { return _currentFrameIndex; }

    Animate* clone() const override;
    /// The frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

private:
    Animate() = default;
    bool initWithAnimation(Animation* animation);

    Animation* _animation = nullptr;  // retained
    std::vector<float> _splitTimes;   // where each frame starts (0 to 1)
    int _nextFrame = 0;
    int _currentFrameIndex = -1;
    SpriteFrame* _origFrame = nullptr;  // retained while it runs with restore
    unsigned int _executedLoops = 0;
};

}  // namespace engine

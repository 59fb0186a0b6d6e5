#pragma once
// The engine's frames by name; holds a reference on each frame it keeps.
#include <string>
#include <unordered_map>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Keeps `frame` under `name`, replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame of that name, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> _frames;
};

}  // namespace engine

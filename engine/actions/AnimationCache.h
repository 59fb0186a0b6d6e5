#pragma once
// Animations by name, also read from property-list files.
#include <string>
#include <unordered_map>

#include "engine/actions/Animation.h"

namespace engine {

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    /// Keeps (retains) the animation under the name, replacing one of that name.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    /// The animations of a property list ("animations" by name; "properties"
    /// "spritesheets" loaded into the sprite-frame cache first); frames that
    /// are not in the sprite-frame cache are logged and left out.
    void addAnimationsWithFile(const std::string& plist);
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);

private:
    AnimationCache() = default;
    ~AnimationCache();

    std::unordered_map<std::string, Animation*> _animations;
};

}  // namespace engine

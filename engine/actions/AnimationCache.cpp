/*
 * Keeps named animations in a single cache made on first use, and builds animations from
 * property-list dictionaries. The cache holds one retain on each stored animation and releases it
 * when the animation is replaced, removed or the cache is destroyed. Loading reads the file into a
 * ValueMap and loads any listed sprite sheets into the sprite-frame cache. It then picks a layout
 * from "properties"/"format": names plus one delay, or per-frame entries. Each entry is built by a
 * helper that looks up frames by name, and an entry with no frames it can find is logged and
 * skipped.
 */
#include "engine/actions/AnimationCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {
// Set by getInstance on first use and cleared by destroyInstance, so a later getInstance makes a
// new, empty cache.
AnimationCache* g_animationCache = nullptr;

// The returned pointer points into the map and is valid only while that map lives unchanged.
const Value* field(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// A frame named in the sheet; null (logged) when the frame cache lacks it.
SpriteFrame* frameNamed(const std::string& name, const std::string& animation) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) log("AnimationCache: animation \"%s\" refers to the missing frame \"%s\"", animation.c_str(), name.c_str());
    return frame;
}

// Format 1: a list of frame names and one delay per frame.
Animation* animationOfNames(const std::string& name, const ValueMap& entry) {
    // A missing "frames" key, or one that is not a list, gives null, and the caller logs the entry
    // as having no frames.
    const Value* names = field(entry, "frames");
    if (!names || names->getType() != Value::Type::VECTOR) return nullptr;
    Vector<AnimationFrame*> frames;
    for (const Value& frameName : names->asValueVector())
        if (SpriteFrame* frame = frameNamed(frameName.asString(), name)) frames.pushBack(AnimationFrame::create(frame, 1.0f, ValueMap()));
    const Value* delay = field(entry, "delay");
    // The one "delay" becomes the seconds per unit (0 when absent) and the loops are fixed at 1.
    // If no name was found, the result is null.
    return frames.empty() ? nullptr : Animation::create(frames, delay ? delay->asFloat() : 0.0f, 1);
}

// Format 2: frames with their delay units and user information.
Animation* animationOfFrames(const std::string& name, const ValueMap& entry) {
    const Value* list = field(entry, "frames");
    if (!list || list->getType() != Value::Type::VECTOR) return nullptr;
    Vector<AnimationFrame*> frames;
    for (const Value& item : list->asValueVector()) {
        // Items that are not maps are skipped, as are those without a "spriteframe" the cache
        // knows.
        if (item.getType() != Value::Type::MAP) continue;
        const ValueMap& frameEntry = item.asValueMap();
        const Value* frameName = field(frameEntry, "spriteframe");
        SpriteFrame* frame = frameName ? frameNamed(frameName->asString(), name) : nullptr;
        if (!frame) continue;
        const Value* units = field(frameEntry, "delayUnits");
        const Value* info = field(frameEntry, "notification");
        // User info is taken only when "notification" is a map; anything else leaves the frame's
        // info empty.
        ValueMap userInfo = info && info->getType() == Value::Type::MAP ? info->asValueMap() : ValueMap();
        frames.pushBack(AnimationFrame::create(frame, units ? units->asFloat() : 1.0f, userInfo));
    }
    if (frames.empty()) return nullptr;
    const Value* delay = field(entry, "delayPerUnit");
    const Value* loops = field(entry, "loops");
    // The defaults are 0 seconds per unit and 1 loop. Animate treats 0 loops as 1.
    Animation* animation = Animation::create(frames, delay ? delay->asFloat() : 0.0f, loops ? static_cast<unsigned int>(loops->asInt()) : 1);
    const Value* restore = field(entry, "restoreOriginalFrame");
    // Restore is on only when the key is present and true.
    animation->setRestoreOriginalFrame(restore && restore->asBool());
    return animation;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    // The cache is made on the first call and the same one is returned after that.
    if (!g_animationCache) g_animationCache = new AnimationCache();
    return g_animationCache;
}

void AnimationCache::destroyInstance() {
    // Deleting the cache runs its destructor, which releases every stored animation.
    delete g_animationCache;
    g_animationCache = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& entry : _animations) entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retaining before releasing the old entry keeps an animation alive when it is added again
    // under its own name.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations[name] = animation;
    }
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    // The cache's reference is dropped and the name removed, so a later getAnimation of that name
    // gives null.
    it->second->release();
    _animations.erase(it);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    // No retain is taken here; the pointer is the cache's own and lasts while the entry stays.
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    // An unresolved path or an unreadable file both leave the map empty, which is logged and ends
    // the call.
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    ValueMap dictionary = path.empty() ? ValueMap() : FileUtils::getInstance()->getValueMapFromFile(path);
    if (dictionary.empty()) {
        log("AnimationCache::addAnimationsWithFile() - cannot read %s", plist.c_str());
        return;
    }
    // The full path is passed on only for the log messages.
    addAnimationsWithDictionary(dictionary, path);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist) {
    const Value* animations = field(dictionary, "animations");
    if (!animations || animations->getType() != Value::Type::MAP) {
        log("AnimationCache: %s has no \"animations\"", plist.c_str());
        return;
    }
    // With no "properties" or no "format", entries are read as names plus one delay.
    int format = 1;
    const Value* properties = field(dictionary, "properties");
    if (properties && properties->getType() == Value::Type::MAP) {
        const ValueMap& props = properties->asValueMap();
        if (const Value* sheets = field(props, "spritesheets")) {
            // The sheets are loaded before any entry is built, because frameNamed looks frames up
            // in the sprite-frame cache.
            if (sheets->getType() == Value::Type::VECTOR)
                for (const Value& sheet : sheets->asValueVector())
                    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());
        }
        // Any format of 2 or more selects the per-frame layout.
        if (const Value* version = field(props, "format")) format = version->asInt();
    }
    for (const auto& entry : animations->asValueMap()) {
        if (entry.second.getType() != Value::Type::MAP) continue;
        Animation* animation = format >= 2 ? animationOfFrames(entry.first, entry.second.asValueMap())
                                           : animationOfNames(entry.first, entry.second.asValueMap());
        if (animation) {
            // An entry whose name is already cached replaces the older animation.
            addAnimation(animation, entry.first);
        } else {
            log("AnimationCache: animation \"%s\" of %s has no frames", entry.first.c_str(), plist.c_str());
        }
    }
}

}  // namespace engine

#pragma once
// The engine's frames by name, read from sprite sheets: XML property lists
// whose "frames" dict names each frame, with the texture file in
// "metadata" and the layout of "metadata" "format" 0 (numbers per key), 1
// and 2 ("frame", "offset", "rotated", "sourceSize" as "{{x,y},{w,h}}"
// texts) or 3 ("textureRect", "spriteOffset", "textureRotated",
// "spriteSourceSize" and "aliases"). Holds a reference on each frame it keeps.
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    /// Forgets every frame (the instance stays).
    static void destroyInstance();

    /// The frames of a sheet, with the texture the sheet names (or, when it
    /// names none, the sheet's file name with ".png"). A sheet read before is
    /// not read again. A sheet or texture that cannot be read is logged and
    /// adds nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// The frames of a sheet's text, on `texture`.
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    /// Keeps `frame` under `name`, replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame of that name or alias, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    /// Forgets the frames that no one but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    /// Forgets the frames a sheet named.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);

private:
    SpriteFrameCache() = default;
    /// Adds the frames of a sheet's dict; the names it added go to `added`.
    void addFrames(const ValueMap& sheet, Texture2D* texture, std::set<std::string>* added);
    std::string fullPathOf(const std::string& plist) const;

    std::unordered_map<std::string, SpriteFrame*> _frames;
    std::unordered_map<std::string, std::string> _aliases;
    /// The frame names of each sheet read, by the sheet's full path.
    std::unordered_map<std::string, std::set<std::string>> _sheets;
};

}  // namespace engine

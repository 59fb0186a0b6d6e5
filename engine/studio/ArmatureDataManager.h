#pragma once
// The armature data of the loaded exports: armatures, animations, texture
// pivots, and the frames their displays show (sprite-sheet frames of the
// engine's frame cache, or image files beside the export). Loading reads
// the export, and its sprite sheets into the frame cache with their images
// through the texture cache.
//
// The asynchronous forms return at once. The export is read at the end of
// the current frame, its images are decoded on the texture cache's thread,
// and after each of these steps the target's selector gets the fraction done
// on the engine thread; the last call gets 1. The target is retained until
// then. Steps that fail are logged and still count, so that a load always
// finishes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/studio/ArmatureData.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

namespace studio {

class ArmatureDataManager {
public:
    /// void (Ref::*)(float percent): the progress callback of an asynchronous load.
    using SEL_SCHEDULE = void (engine::Ref::*)(float);

    static ArmatureDataManager* getInstance();
    /// Forgets every export and pending load (tests start afresh).
    static void destroyInstance();

    /// Loads the export and the sprite sheets it names. False (logged) when
    /// the export cannot be read.
    bool addArmatureFileInfo(const std::string& configFilePath);
    /// Loads the export and the one sprite sheet given (the sheets the
    /// export names are not loaded).
    bool addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    void addArmatureFileInfoAsync(const std::string& configFilePath, engine::Ref* target, SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, engine::Ref* target, SEL_SCHEDULE selector);
    /// Forgets what the export added, its sprite-sheet frames too
    /// (armatures made from it keep their data and frames).
    void removeArmatureFileInfo(const std::string& configFilePath);

    /// The data of that name; null when no loaded export has it. The data
    /// stays valid as long as the pointer is held.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;
    const TextureData* getTextureData(const std::string& name) const;
    /// The frame a display of that name shows: a frame of the frame cache,
    /// else an image file of that name beside a loaded export (loaded on
    /// first use); null when neither exists.
    engine::SpriteFrame* getDisplayFrame(const std::string& name);

private:
    struct Export;
    struct AsyncLoad;

    ArmatureDataManager() = default;
    ~ArmatureDataManager();

    /// Reads the export file into a record (not entered yet); null when unreadable.
    std::shared_ptr<Export> readExport(const std::string& configFilePath);
    void enter(const std::shared_ptr<Export>& record);
    /// Loads a sprite sheet into the frame cache now, for the record.
    void addSpriteSheet(Export& record, const std::string& imagePath, const std::string& plistPath);
    void addSpriteSheet(Export& record, engine::Texture2D* texture, const std::string& plistPath);

    void startAsync(const std::shared_ptr<AsyncLoad>& load);
    void stepDone(const std::shared_ptr<AsyncLoad>& load);

    std::map<std::string, std::shared_ptr<Export>> _exports;  // by the export's full path
    std::vector<std::shared_ptr<AsyncLoad>> _loads;
};

}  // namespace studio

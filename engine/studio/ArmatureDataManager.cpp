/*
 * Keeps parsed armature exports keyed by full path, along with the sprite frames they add.
 * Synchronous adds parse the export, load its sprite sheets into the texture and frame caches, and
 * enter the record. Asynchronous adds parse in a function scheduled on the engine thread, then
 * load each sheet image asynchronously, counting steps so the target's selector hears done/total
 * and the target is released after the last step. Lookups search every export and return shared
 * pointers that alias the export record, which keeps the data alive after it is removed.
 * getDisplayFrame falls back to image files beside an export and caches their frames per export.
 */
#include "engine/studio/ArmatureDataManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Map.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/studio/ArmatureJson.h"

namespace studio {

// What one export added: its data, the sprite sheets it put into the frame
// cache, and the frames of image files beside it (retained).
struct ArmatureDataManager::Export {
    // The key in _exports; removal resolves its path the same way, so different spellings of one
    // file match.
    std::string path;    // full path of the export
    std::string folder;  // with a trailing "/"
    ArmatureExport data;
    // Plist paths added to the frame cache; removal takes their frames out again.
    std::vector<std::string> sheets;
    engine::Map<std::string, engine::SpriteFrame*> imageFrames;
};

struct ArmatureDataManager::AsyncLoad {
    std::string configFilePath;
    std::string imagePath;  // with plistPath: the one sheet given by the caller
    std::string plistPath;
    engine::Ref* target = nullptr;  // retained until the last step
    SEL_SCHEDULE selector = nullptr;
    // Starts at 1 for the parse step; after parsing it becomes 1 plus the sheet count.
    int total = 1;
    int done = 0;
};

namespace {

// Created on first getInstance and deleted by destroyInstance.
ArmatureDataManager* s_instance = nullptr;

// "a/b/c.json" gives "a/b/"; a path with no slash gives an empty folder, so names stay as given.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!s_instance) s_instance = new ArmatureDataManager();
    return s_instance;
}

void ArmatureDataManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// _loads holds the only strong references to loads, so dropping them here expires the weak
// pointers that queued steps hold, and those steps then do nothing.
ArmatureDataManager::~ArmatureDataManager() {
    for (const auto& load : _loads) {
        if (load->target) load->target->release();
    }
}

// Loading ------------------------------------------------------------------

std::shared_ptr<ArmatureDataManager::Export> ArmatureDataManager::readExport(const std::string& configFilePath) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string text = files->getStringFromFile(configFilePath);
    auto record = std::make_shared<Export>();
    // Used when the text is empty; readArmatureExport may overwrite it with a parse error.
    std::string error = "the file is empty or missing";
    if (text.empty() || !readArmatureExport(text, &record->data, &error)) {
        engine::log("Armature: cannot read %s: %s", configFilePath.c_str(), error.c_str());
        return nullptr;
    }
    record->path = files->fullPathForFilename(configFilePath);
    record->folder = folderOf(record->path);
    return record;
}

void ArmatureDataManager::enter(const std::shared_ptr<Export>& record) {
    // Adding the same export again replaces the earlier record; the earlier record's sheets stay
    // in the frame cache.
    _exports[record->path] = record;
}

void ArmatureDataManager::addSpriteSheet(Export& record, engine::Texture2D* texture, const std::string& plistPath) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, texture);
    record.sheets.push_back(plistPath);
}

// An image that fails to load is logged, and its plist is not recorded.
void ArmatureDataManager::addSpriteSheet(Export& record, const std::string& imagePath, const std::string& plistPath) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(imagePath);
    if (!texture) {
        engine::log("Armature: cannot load sprite sheet image %s", imagePath.c_str());
        return;
    }
    addSpriteSheet(record, texture, plistPath);
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    std::shared_ptr<Export> record = readExport(configFilePath);
    if (!record) return false;
    // Images and plists pair by position; the longer list's extras are ignored (3 images and 2
    // plists give 2 sheets).
    const size_t sheets = std::min(record->data.images.size(), record->data.plists.size());
    for (size_t i = 0; i < sheets; ++i) {
        addSpriteSheet(*record, record->folder + record->data.images[i], record->folder + record->data.plists[i]);
    }
    enter(record);
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    std::shared_ptr<Export> record = readExport(configFilePath);
    if (!record) return false;
    // The caller's paths are used as given, without the export folder, and the export's own sheet
    // lists are ignored.
    addSpriteSheet(*record, imagePath, plistPath);
    enter(record);
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    // An unknown path does nothing. Data handed out by earlier lookups stays valid through its
    // aliasing pointers.
    auto it = _exports.find(engine::FileUtils::getInstance()->fullPathForFilename(configFilePath));
    if (it == _exports.end()) return;
    for (const std::string& sheet : it->second->sheets) {
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    }
    _exports.erase(it);
}

// Asynchronous loading -----------------------------------------------------

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, engine::Ref* target,
                                                   SEL_SCHEDULE selector) {
    auto load = std::make_shared<AsyncLoad>();
    load->configFilePath = configFilePath;
    load->target = target;
    load->selector = selector;
    startAsync(load);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, engine::Ref* target,
                                                   SEL_SCHEDULE selector) {
    auto load = std::make_shared<AsyncLoad>();
    load->configFilePath = configFilePath;
    load->imagePath = imagePath;
    load->plistPath = plistPath;
    load->target = target;
    load->selector = selector;
    startAsync(load);
}

void ArmatureDataManager::startAsync(const std::shared_ptr<AsyncLoad>& load) {
    // Retained until stepDone finishes the last step, or until the destructor.
    if (load->target) load->target->retain();
    _loads.push_back(load);
    std::weak_ptr<AsyncLoad> pending = load;
    // Each step asks for the manager again: a manager destroyed meanwhile
    // took its loads with it, and the weak pointer tells.
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([pending]() {
        std::shared_ptr<AsyncLoad> load = pending.lock();
        if (!load) return;
        ArmatureDataManager* manager = getInstance();
        std::shared_ptr<Export> record = manager->readExport(load->configFilePath);
        std::vector<std::pair<std::string, std::string>> sheets;  // (image, plist)
        // A failed parse still counts as a step: total stays 1, so the selector hears 1 and the
        // target is released.
        if (record) {
            manager->enter(record);
            if (!load->plistPath.empty()) {
                sheets.emplace_back(load->imagePath, load->plistPath);
            } else {
                const size_t count = std::min(record->data.images.size(), record->data.plists.size());
                for (size_t i = 0; i < count; ++i) {
                    sheets.emplace_back(record->folder + record->data.images[i], record->folder + record->data.plists[i]);
                }
            }
        }
        // Example: 2 sheets give total 3, and the parse step reports 1/3.
        load->total = 1 + static_cast<int>(sheets.size());
        // Reported before any image is requested; with no sheets this is the last step.
        manager->stepDone(load);
        for (const auto& sheet : sheets) {
            const std::string plist = sheet.second;
            engine::TextureCache::getInstance()->addImageAsync(sheet.first, [pending, record, plist](engine::Texture2D* texture) {
                std::shared_ptr<AsyncLoad> load = pending.lock();
                if (!load) return;
                ArmatureDataManager* manager = getInstance();
                // A failed image still finishes its step, so progress always reaches total.
                if (texture) {
                    manager->addSpriteSheet(*record, texture, plist);
                } else {
                    engine::log("Armature: cannot load sprite sheet image for %s", plist.c_str());
                }
                manager->stepDone(load);
            });
        }
    });
}

void ArmatureDataManager::stepDone(const std::shared_ptr<AsyncLoad>& load) {
    ++load->done;
    const bool last = load->done >= load->total;
    // Forget the load before the last call: the callback may start another.
    if (last) _loads.erase(std::remove(_loads.begin(), _loads.end(), load), _loads.end());
    engine::Ref* target = load->target;
    // The selector gets the fraction done: 2 of 3 gives about 0.67.
    if (target && load->selector) (target->*load->selector)(static_cast<float>(load->done) / load->total);
    if (last && target) {
        // Cleared before release, so the load no longer refers to the released target.
        load->target = nullptr;
        target->release();
    }
}

// Lookups ------------------------------------------------------------------

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    // The map iterates in path order; when names repeat across exports, the first match wins.
    for (const auto& entry : _exports) {
        for (const ArmatureData& armature : entry.second->data.armatures) {
            // The aliasing constructor shares ownership of the whole export while pointing at one
            // armature.
            if (armature.name == name) return std::shared_ptr<const ArmatureData>(entry.second, &armature);
        }
    }
    return nullptr;
}

std::shared_ptr<const AnimationData> ArmatureDataManager::getAnimationData(const std::string& name) const {
    for (const auto& entry : _exports) {
        for (const AnimationData& animation : entry.second->data.animations) {
            if (animation.name == name) return std::shared_ptr<const AnimationData>(entry.second, &animation);
        }
    }
    return nullptr;
}

const TextureData* ArmatureDataManager::getTextureData(const std::string& name) const {
    for (const auto& entry : _exports) {
        for (const TextureData& texture : entry.second->data.textures) {
            // A raw pointer, valid only while its export stays in the map.
            if (texture.name == name) return &texture;
        }
    }
    return nullptr;
}

engine::SpriteFrame* ArmatureDataManager::getDisplayFrame(const std::string& name) {
    // Frames from loaded sprite sheets come first.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return frame;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const auto& entry : _exports) {
        Export& record = *entry.second;
        if (engine::SpriteFrame* frame = record.imageFrames.at(name)) return frame;
        const std::string path = record.folder + name;
        // The file must exist in the export's own folder; exports are tried in path order.
        if (name.empty() || !files->isFileExist(path)) continue;
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
        if (!texture) continue;
        // The frame covers the whole texture, in pixels.
        const engine::Size size = texture->getContentSizeInPixels();
        engine::SpriteFrame* frame =
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height));
        // Cached in this export, so later lookups reuse it until the export is removed.
        record.imageFrames.insert(name, frame);
        return frame;
    }
    return nullptr;
}

}  // namespace studio

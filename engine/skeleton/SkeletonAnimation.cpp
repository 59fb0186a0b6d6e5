#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

spAtlas* spAtlas_createFromFile(const char* path, void* /*rendererObject*/) {
    if (!path || !engine::FileUtils::getInstance()->isFileExist(path)) {
        engine::log("Error reading atlas file: %s", path ? path : "");
        return nullptr;
    }
    auto* atlas = new spAtlas;
    atlas->path = path;
    return atlas;
}

void spAtlas_dispose(spAtlas* atlas) { delete atlas; }

namespace spine {

namespace {
// An animation lasts until the last key of its timelines.
float lastKeyTime(const rapidjson::Value& value) {
    float last = 0;
    if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            if (it->name == "time" && it->value.IsNumber()) last = std::max(last, it->value.GetFloat());
            else last = std::max(last, lastKeyTime(it->value));
        }
    } else if (value.IsArray()) {
        for (const auto& item : value.GetArray()) last = std::max(last, lastKeyTime(item));
    }
    return last;
}
}  // namespace

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::initWithJsonFile(const std::string& skeletonDataFile, spAtlas* atlas, float scale) {
    init();
    _skeletonFile = skeletonDataFile;
    _scale = scale;
    if (!atlas) {
        engine::log("Error: no atlas for skeleton %s", skeletonDataFile.c_str());
        return true;
    }
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(skeletonDataFile);
    rapidjson::Document json;
    json.Parse(text.c_str());
    if (text.empty() || json.HasParseError() || !json.IsObject()) {
        engine::log("Error reading skeleton file: %s", skeletonDataFile.c_str());
        return true;
    }
    auto animations = json.FindMember("animations");
    if (animations != json.MemberEnd() && animations->value.IsObject()) {
        for (auto it = animations->value.MemberBegin(); it != animations->value.MemberEnd(); ++it) {
            auto animation = std::make_unique<spAnimation>();
            animation->name = it->name.GetString();
            animation->duration = lastKeyTime(it->value);
            _animations[animation->name] = std::move(animation);
        }
    }
    return true;
}

spTrackEntry* SkeletonAnimation::newEntry(int trackIndex, const std::string& name, bool loop, float delay) {
    auto found = _animations.find(name);
    if (found == _animations.end()) {
        engine::log("Spine: Animation not found: %s", name.c_str());
        return nullptr;
    }
    auto entry = std::make_unique<spTrackEntry>();
    entry->trackIndex = trackIndex;
    entry->animation = found->second.get();
    entry->loop = loop;
    entry->delay = delay;
    entry->animationEnd = found->second->duration;
    _entries.push_back(std::move(entry));
    return _entries.back().get();
}

spTrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    spTrackEntry* entry = newEntry(trackIndex, name, loop, 0);
    if (!entry) return nullptr;
    auto& track = _tracks[trackIndex];
    if (!track.empty()) notify(EventType::Interrupt, track.front());
    track.clear();
    track.push_back(entry);
    notify(EventType::Start, entry);
    return entry;
}

spTrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    spTrackEntry* entry = newEntry(trackIndex, name, loop, delay);
    if (!entry) return nullptr;
    auto& track = _tracks[trackIndex];
    track.push_back(entry);
    if (track.size() == 1) notify(EventType::Start, entry);
    return entry;
}

spTrackEntry* SkeletonAnimation::getCurrent(int trackIndex) {
    auto it = _tracks.find(trackIndex);
    return it == _tracks.end() || it->second.empty() ? nullptr : it->second.front();
}

const std::deque<spTrackEntry*>* SkeletonAnimation::getTrack(int trackIndex) const {
    auto it = _tracks.find(trackIndex);
    return it == _tracks.end() ? nullptr : &it->second;
}

void SkeletonAnimation::notify(EventType type, spTrackEntry* entry, spEvent* event) {
    if (type == EventType::Event) {
        if (_eventListener) _eventListener(entry, event);
        return;
    }
    // Copy: a listener may replace itself while it runs.
    StartListener listener = _listeners[static_cast<int>(type)];
    if (listener) listener(entry);
}

}  // namespace spine

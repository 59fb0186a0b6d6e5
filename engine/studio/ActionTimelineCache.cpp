/*
 * Keeps one ActionTimeline per layout file name in a single instance made on first use. The first
 * request for a name reads and parses the file, and later requests reuse the stored timeline.
 * createAction hands out clones, so callers never share the cached timeline. destroyInstance
 * deletes the instance, and the next getInstance makes a fresh one.
 */
#include "engine/studio/ActionTimelineCache.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/JsonParse.h"
#include "engine/studio/TimelineJson.h"

namespace studio {
namespace timeline {

namespace {
ActionTimelineCache* s_cache = nullptr;
}  // namespace

ActionTimelineCache* ActionTimelineCache::getInstance() {
    if (!s_cache) s_cache = new ActionTimelineCache();
    return s_cache;
}

void ActionTimelineCache::destroyInstance() {
    delete s_cache;
    s_cache = nullptr;
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFile(const std::string& fileName) {
    if (ActionTimeline* cached = _timelines.at(fileName)) return cached;
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(fileName);
    rapidjson::Document layout;
    // A failed read stores nothing, so the next call for the same name tries the file again.
    if (text.empty() || engine::json::parse(layout, text).IsError() || !layout.IsObject()) {
        engine::log("ActionTimelineCache: cannot read %s", fileName.c_str());
        return nullptr;
    }
    ActionTimeline* timeline = readActionTimeline(layout);
    _timelines.insert(fileName, timeline);
    return timeline;
}

ActionTimeline* ActionTimelineCache::createAction(const std::string& fileName) {
    ActionTimeline* timeline = loadAnimationActionWithFile(fileName);
    return timeline ? timeline->clone() : nullptr;
}

void ActionTimelineCache::removeAction(const std::string& fileName) { _timelines.erase(fileName); }

void ActionTimelineCache::purge() { _timelines.clear(); }

}  // namespace timeline
}  // namespace studio

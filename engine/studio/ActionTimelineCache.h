#pragma once
// Timelines read from layout files, kept by file name: each action made
// from a file is a fresh copy of the timeline read once.
#include <string>

#include "engine/base/Map.h"
#include "engine/studio/ActionTimeline.h"

namespace studio {
namespace timeline {

class ActionTimelineCache {
public:
    static ActionTimelineCache* getInstance();
    /// Forgets every timeline (tests start afresh).
    static void destroyInstance();

    /// A new (autoreleased) copy of the file's timeline; null when the file
    /// cannot be read as a layout.
    ActionTimeline* createAction(const std::string& fileName);
    /// The file's timeline as cached (read now when it is not yet).
    ActionTimeline* loadAnimationActionWithFile(const std::string& fileName);
    void removeAction(const std::string& fileName);
    void purge();

private:
    ActionTimelineCache() = default;
    engine::Map<std::string, ActionTimeline*> _timelines;
};

}  // namespace timeline
}  // namespace studio

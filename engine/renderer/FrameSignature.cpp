#include "engine/renderer/FrameSignature.h"

#include <atomic>

#include "engine/renderer/SceneChanges.h"

namespace engine {
namespace {
std::atomic<uint64_t> s_pictureChanges{0};
}

namespace scene_changes {
// Raised at start: nothing has been walked yet.
std::atomic<bool> g_marked{true};
}  // namespace scene_changes

void markPictureChanged() { s_pictureChanges.fetch_add(1, std::memory_order_relaxed); }

uint64_t pictureChangeCount() { return s_pictureChanges.load(std::memory_order_relaxed); }

}  // namespace engine

#include "engine/renderer/FrameSignature.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> s_pictureChanges{0};
}

void markPictureChanged() { s_pictureChanges.fetch_add(1, std::memory_order_relaxed); }

uint64_t pictureChangeCount() { return s_pictureChanges.load(std::memory_order_relaxed); }

}  // namespace engine

#pragma once
// Whether anything that decides what the scene draws may have changed since
// the director's last walk of the scene. Every place where such a thing
// changes raises the mark (node transforms, visibility, colours, order and
// children, a node's content: texture, rectangle, text, vertices, program
// and uniform values; the running scene, the camera); the director takes it
// once a frame, before its walk, and a frame for which nobody raised it, on
// a screen that shows the last frame drawn, is neither walked nor described
// (FrameSignature.h): the scene still looks as it did.
//
// Raising the mark is one store, so that scenes that move pay nothing for
// it. A change that cannot be told exactly raises it anyway; a node whose
// drawing cannot be described (a script's GL drawing) makes every frame
// walked through its signature, not through this mark. Engine thread.
#include <atomic>

namespace engine {

namespace scene_changes {
extern std::atomic<bool> g_marked;
}

/// Something that decides what the scene draws may have changed.
inline void markSceneChanged() { scene_changes::g_marked.store(true, std::memory_order_relaxed); }

/// Whether the mark was raised since the last take; lowers it.
inline bool takeSceneChanged() { return scene_changes::g_marked.exchange(false, std::memory_order_relaxed); }

}  // namespace engine

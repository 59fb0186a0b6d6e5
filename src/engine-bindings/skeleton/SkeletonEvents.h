#pragma once
// The animation-state event of a skeleton node, handed to its Lua handler as
// one table {type, trackIndex, animation, loopCount[, eventData]}.
#include "engine/skeleton/SkeletonAnimation.h"

/// Calls the handler with the event table; 0 when there is nothing to call
/// (no node, no handler, no Lua state). Leaves the Lua stack empty.
int pushSkeletonEvent(spine::SkeletonAnimation* node, int handler, int type, spTrackEntry* entry, spEvent* event);

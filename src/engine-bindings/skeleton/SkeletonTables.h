#pragma once
// What scripts read of a skeleton, as plain tables (snapshots taken at the
// call): track entries, animations, bones and slots.
#include <tolua++.h>

#include "engine/skeleton/SkeletonAnimation.h"

/// {name, duration, timelineCount}.
void pushAnimationTable(lua_State* L, const spAnimation& animation);
/// {id, trackIndex, animation = {...}, loop, delay, trackTime, animationEnd,
/// timeScale, mixDuration, mixTime}; `id` names the entry to the track
/// listener setters while it lives.
void pushTrackEntryTable(lua_State* L, const spTrackEntry& entry);
/// {data = {name, index, parent (name, or absent for the root), length, x,
/// y, rotation, scaleX, scaleY, shearX, shearY}, x, y, rotation, scaleX,
/// scaleY, shearX, shearY, a, b, c, d, worldX, worldY, worldRotationX,
/// worldRotationY, worldScaleX, worldScaleY}: local pose, then the world
/// transform in the skeleton node's space (degrees counter-clockwise).
void pushBoneTable(lua_State* L, const spine::Skeleton& skeleton, const spine::Bone& bone);
/// {data = {name, index, attachmentName, blendMode}, bone = {...},
/// color = {r, g, b, a}, attachment = {name, type = "region" | "mesh"} or absent}.
void pushSlotTable(lua_State* L, const spine::Skeleton& skeleton, const spine::Slot& slot);

/*
 * Builds Lua tables that copy the current values of spine animations, track entries, bones and
 * slots, and leaves each new table on top of the stack. The three setters below write one field
 * into the table just under the value they push, so the target table must be on top for every
 * call. Nested tables are made the same way: create one, fill it, then store it under a key of the
 * table beneath, as pushTrackEntryTable does with pushAnimationTable and pushSlotTable does with
 * pushBoneTable.
 */
#include "src/engine-bindings/skeleton/SkeletonTables.h"

#include <cmath>

namespace {

// Radians to degrees, because atan2 returns radians and the tables report angles in degrees.
const float kDegrees = 180.0f / 3.14159265358979f;

// lua_setfield pops the pushed value, so after the call the stack is back to its old height.
void setNumber(lua_State* L, const char* key, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void setString(lua_State* L, const char* key, const std::string& value) {
    // The explicit length keeps a name whole even if it holds a NUL byte.
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
}

void setBoolean(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}

}  // namespace

void pushAnimationTable(lua_State* L, const spAnimation& animation) {
    lua_createtable(L, 0, 3);
    setString(L, "name", animation.name);
    setNumber(L, "duration", animation.duration);
    setNumber(L, "timelineCount", static_cast<double>(animation.timelines.size()));
}

void pushTrackEntryTable(lua_State* L, const spTrackEntry& entry) {
    lua_createtable(L, 0, 10);
    setNumber(L, "id", static_cast<double>(entry.serial));
    setNumber(L, "trackIndex", entry.trackIndex);
    // An entry with no animation gets no "animation" key, so scripts read nil.
    if (entry.animation) {
        pushAnimationTable(L, *entry.animation);
        lua_setfield(L, -2, "animation");
    }
    setBoolean(L, "loop", entry.loop);
    setNumber(L, "delay", entry.delay);
    setNumber(L, "trackTime", entry.trackTime);
    setNumber(L, "animationEnd", entry.animationEnd);
    setNumber(L, "timeScale", entry.timeScale);
    setNumber(L, "mixDuration", entry.mixDuration);
    setNumber(L, "mixTime", entry.mixTime);
}

void pushBoneTable(lua_State* L, const spine::Skeleton& skeleton, const spine::Bone& bone) {
    // The outer table is made first, and the data table is built on top of it and stored as "data"
    // before the pose fields go into the outer table.
    lua_createtable(L, 0, 20);
    const spine::BoneData& data = *bone.data;
    lua_createtable(L, 0, 11);
    setString(L, "name", data.name);
    setNumber(L, "index", data.index);
    // A negative parent index marks the root, which gets no "parent" key.
    if (data.parent >= 0) setString(L, "parent", skeleton.getData()->bones[static_cast<size_t>(data.parent)].name);
    setNumber(L, "length", data.length);
    setNumber(L, "x", data.x);
    setNumber(L, "y", data.y);
    setNumber(L, "rotation", data.rotation);
    setNumber(L, "scaleX", data.scaleX);
    setNumber(L, "scaleY", data.scaleY);
    setNumber(L, "shearX", data.shearX);
    setNumber(L, "shearY", data.shearY);
    lua_setfield(L, -2, "data");

    setNumber(L, "x", bone.x);
    setNumber(L, "y", bone.y);
    setNumber(L, "rotation", bone.rotation);
    setNumber(L, "scaleX", bone.scaleX);
    setNumber(L, "scaleY", bone.scaleY);
    setNumber(L, "shearX", bone.shearX);
    setNumber(L, "shearY", bone.shearY);
    setNumber(L, "a", bone.a);
    setNumber(L, "b", bone.b);
    setNumber(L, "c", bone.c);
    setNumber(L, "d", bone.d);
    setNumber(L, "worldX", bone.worldX);
    setNumber(L, "worldY", bone.worldY);
    // The world directions of the bone's x and y axes, and their lengths.
    setNumber(L, "worldRotationX", std::atan2(bone.c, bone.a) * kDegrees);
    // Columns (a, c) and (b, d) of the world matrix are the bone's axes. For example, a = 0 and c
    // = 1 give worldRotationX 90, and a = 3 and c = 4 give worldScaleX 5.
    setNumber(L, "worldRotationY", std::atan2(bone.d, bone.b) * kDegrees);
    setNumber(L, "worldScaleX", std::sqrt(bone.a * bone.a + bone.c * bone.c));
    setNumber(L, "worldScaleY", std::sqrt(bone.b * bone.b + bone.d * bone.d));
}

void pushSlotTable(lua_State* L, const spine::Skeleton& skeleton, const spine::Slot& slot) {
    lua_createtable(L, 0, 4);
    const spine::SlotData& data = *slot.data;
    lua_createtable(L, 0, 4);
    setString(L, "name", data.name);
    setNumber(L, "index", data.index);
    setString(L, "attachmentName", data.attachmentName);
    setNumber(L, "blendMode", static_cast<int>(data.blendMode));
    lua_setfield(L, -2, "data");

    // The bone is found by the index stored in the slot data and written as a full bone table, so
    // each slot table repeats that bone's values.
    pushBoneTable(L, skeleton, skeleton.bones()[static_cast<size_t>(data.bone)]);
    lua_setfield(L, -2, "bone");

    lua_createtable(L, 0, 4);
    setNumber(L, "r", slot.color.r);
    setNumber(L, "g", slot.color.g);
    setNumber(L, "b", slot.color.b);
    setNumber(L, "a", slot.color.a);
    lua_setfield(L, -2, "color");

    // An empty slot has no "attachment" key. Any type other than region is reported as "mesh".
    if (slot.attachment) {
        lua_createtable(L, 0, 2);
        setString(L, "name", slot.attachment->name);
        setString(L, "type", slot.attachment->type == spine::AttachmentType::Region ? "region" : "mesh");
        lua_setfield(L, -2, "attachment");
    }
}

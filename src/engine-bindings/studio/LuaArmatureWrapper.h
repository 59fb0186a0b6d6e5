#pragma once
// The object under which an armature callback's Lua handler is recorded
// (kind ArmatureEvent); it lives as long as the engine callback that holds it.
#include "engine/base/Ref.h"

class LuaArmatureWrapper : public engine::Ref {
public:
    /// Releases the wrapper's handler: Lua never sees the wrapper, so the
    /// script engine would not.
    ~LuaArmatureWrapper() override;
    /// Progress of an asynchronous armature data load: sends it to the
    /// wrapper's handler, when it has one.
    virtual void onDataLoadProgress(float percent);
};

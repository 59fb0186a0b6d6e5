#pragma once
// The skeletal-animation node that scripts create: its Lua handlers are
// released together with it.
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

class LuaSkeletonAnimation : public spine::SkeletonAnimation {
public:
    /// An autoreleased node loaded from the skeleton JSON file with the atlas
    /// file. Returned in every case; loading failures are logged by the runtime.
    static LuaSkeletonAnimation* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                                float scale = 1);

    ~LuaSkeletonAnimation() override;
};

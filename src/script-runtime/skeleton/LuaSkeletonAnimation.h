#pragma once
// The skeletal-animation node that scripts create: its Lua handlers are
// released together with it.
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

class LuaSkeletonAnimation : public spine::SkeletonAnimation {
public:
    /// An autoreleased node loaded from the skeleton JSON file with the atlas
    /// file; null (logged) when either file is missing or cannot be read.
    static LuaSkeletonAnimation* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                                float scale = 1);
    /// The same from a binary skeleton export.
    static LuaSkeletonAnimation* createWithBinaryFile(const std::string& skeletonDataFile,
                                                      const std::string& atlasFile, float scale = 1);

    ~LuaSkeletonAnimation() override;
};

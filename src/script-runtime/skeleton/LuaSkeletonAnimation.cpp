#include "src/script-runtime/skeleton/LuaSkeletonAnimation.h"

#include "src/script-runtime/ScriptHandlerMgr.h"

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                           const std::string& atlasFile, float scale) {
    auto* node = new LuaSkeletonAnimation();
    spAtlas* atlas = spAtlas_createFromFile(atlasFile.c_str(), nullptr);
    node->initWithJsonFile(skeletonDataFile, atlas, scale);
    spAtlas_dispose(atlas);
    node->autorelease();
    return node;
}

LuaSkeletonAnimation::~LuaSkeletonAnimation() {
    engine::ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

#include "src/script-runtime/skeleton/LuaSkeletonAnimation.h"

#include "src/script-runtime/ScriptHandlerMgr.h"

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                           const std::string& atlasFile, float scale) {
    auto* node = new LuaSkeletonAnimation();
    // The node takes the atlas over, also when it cannot use it.
    spAtlas* atlas = spAtlas_createFromFile(atlasFile.c_str(), nullptr);
    if (!node->initWithJsonFile(skeletonDataFile, atlas, scale)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

LuaSkeletonAnimation::~LuaSkeletonAnimation() {
    engine::ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

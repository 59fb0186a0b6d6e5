/*
 * Builds the skeletal-animation nodes that scripts create, from JSON or binary exports: each
 * factory allocates a node, loads the atlas and runs the matching init, then made either
 * autoreleases the node or drops it; the destructor removes every script handler registered for
 * the object.
 */
#include "src/script-runtime/skeleton/LuaSkeletonAnimation.h"

#include "src/script-runtime/ScriptHandlerMgr.h"

namespace {

// On a failed load the creation reference is released and null returned; on success the node is
// autoreleased for the caller.
LuaSkeletonAnimation* made(LuaSkeletonAnimation* node, bool loaded) {
    if (!loaded) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                           const std::string& atlasFile, float scale) {
    auto* node = new LuaSkeletonAnimation();
    // The node takes the atlas over, also when it cannot use it.
    spAtlas* atlas = spAtlas_createFromFile(atlasFile.c_str(), nullptr);
    return made(node, node->initWithJsonFile(skeletonDataFile, atlas, scale));
}

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithBinaryFile(const std::string& skeletonDataFile,
                                                                 const std::string& atlasFile, float scale) {
    auto* node = new LuaSkeletonAnimation();
    spAtlas* atlas = spAtlas_createFromFile(atlasFile.c_str(), nullptr);
    return made(node, node->initWithBinaryFile(skeletonDataFile, atlas, scale));
}

LuaSkeletonAnimation::~LuaSkeletonAnimation() {
    engine::ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

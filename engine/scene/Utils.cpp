#include "engine/scene/Utils.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace utils {

namespace {
ScreenWriter& screenWriter() {
    static ScreenWriter writer;
    return writer;
}
}  // namespace

ScreenWriter setScreenWriter(ScreenWriter writer) {
    ScreenWriter previous = std::move(screenWriter());
    screenWriter() = std::move(writer);
    return previous;
}

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename) {
    std::string fullPath = filename;
    if (!FileUtils::getInstance()->isAbsolutePath(fullPath)) fullPath = FileUtils::getInstance()->getWritablePath() + filename;
    // The frame being built is complete when the scheduler of the next frame
    // runs its queued functions: write then, on the engine thread.
    Director::getInstance()->getScheduler()->performFunctionInEngineThread([afterCaptured, fullPath]() {
        const ScreenWriter& writer = screenWriter();
        bool succeed = writer ? writer(fullPath) : false;
        if (afterCaptured) afterCaptured(succeed, fullPath);
    });
}

Node* findChild(Node* node, const std::string& name) {
    if (!node) return nullptr;
    Node* found = nullptr;
    node->enumerateChildren(name, [&found](Node* child) {
        found = child;
        return true;
    });
    return found;
}

std::vector<Node*> findChildren(const Node& node, const std::string& name) {
    std::vector<Node*> found;
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

}  // namespace utils
}  // namespace engine

#include "engine/scene/Utils.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/renderer/FramebufferPixels.h"
#include "engine/view/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace utils {

namespace {

// The frame as the window shows it: the view's viewport of the window's
// frame buffer, read after the frame was drawn, written as PNG or JPEG
// without alpha.
bool writeFrameBuffer(const std::string& fullPath) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        log("captureScreen: there is no window to capture");
        return false;
    }
    const Rect viewport = view->getViewportInPixels();
    const int x = static_cast<int>(viewport.origin.x), y = static_cast<int>(viewport.origin.y);
    const int width = static_cast<int>(viewport.size.width), height = static_cast<int>(viewport.size.height);
    if (width <= 0 || height <= 0) return false;
    const std::vector<unsigned char> pixels = readFramebufferPixels(0, x, y, width, height, true);
    Image* image = new Image();
    bool ok = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8, false) &&
              image->saveToFile(fullPath, true);
    image->release();
    return ok;
}

ScreenWriter& screenWriter() {
    static ScreenWriter writer = writeFrameBuffer;
    return writer;
}

}  // namespace

ScreenWriter setScreenWriter(ScreenWriter writer) {
    ScreenWriter previous = std::move(screenWriter());
    screenWriter() = writer ? std::move(writer) : ScreenWriter(writeFrameBuffer);
    return previous;
}

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename) {
    std::string fullPath = filename;
    if (!FileUtils::getInstance()->isAbsolutePath(fullPath)) fullPath = FileUtils::getInstance()->getWritablePath() + filename;
    // The frame being built is complete when the scheduler of the next frame
    // runs its queued functions: write then, on the engine thread. That
    // frame is drawn even if it looks like the one shown, so that the
    // buffer holds it.
    Director::getInstance()->requestRedraw();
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

#include "engine/view/Application.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/view/GLView.h"
#include "platform/TerminationSignals.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return kExitLaunchRefused;

    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        log("Application::run() - no GL view, nothing to run");
        return kExitNormal;
    }
    // The director lets the view go when it ends; the loop still needs it.
    view->retain();
    // CLIENT_DRAW_EVERY_FRAME=1 draws and shows every frame, changed or not
    // (the baseline that drawing only on change is measured against).
    const char* everyFrame = std::getenv("CLIENT_DRAW_EVERY_FRAME");
    if (everyFrame && *everyFrame && std::strcmp(everyFrame, "0") != 0) director->setDrawEveryFrame(true);

    using Clock = std::chrono::steady_clock;
    // The first frame runs as soon as the launch is done, as if one interval
    // had passed: the window shows the scene without waiting.
    Clock::time_point last =
        Clock::now() - std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(director->getAnimationInterval()));
    while (!view->windowShouldClose()) {
        // Asked to end by a signal: the loop ends as if the window had
        // closed, without asking the scripts.
        if (const int signal = platform::takeTerminationRequest()) {
            _endSignal = signal;
            log("Application::run() - ended by %s", platform::terminationSignalName(signal));
            break;
        }
        const std::chrono::duration<double> interval(director->getAnimationInterval());
        Clock::time_point now = Clock::now();
        std::chrono::duration<double> elapsed = now - last;
        if (elapsed >= interval) {
            last = now;
            director->mainLoop(static_cast<float>(elapsed.count()));
            // A frame that would look like the one on the screen is not drawn,
            // and the screen keeps showing the one it has.
            if (director->isFrameDrawn()) {
                view->swapBuffers();
                director->framePresented();
            }
            view->pollEvents();
        } else {
            // Sleep until the next frame is due or input arrives.
            view->waitEvents((interval - elapsed).count());
        }
    }

    if (view->isOpenGLReady() && director->getOpenGLView()) {
        director->end();
        director->mainLoop(0.0f);
    }
    view->release();
    // Values the scripts set in the last frame reach the file too.
    UserDefault::flushIfCreated();
    return _endSignal ? kExitSignalBase + _endSignal : kExitNormal;
}

}  // namespace engine

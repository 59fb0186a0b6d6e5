#pragma once
// Runs one scene at a time and drives the frame loop. A scene handed to
// runWithScene or replaceScene becomes the running scene at the next frame.
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {

class GLView;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;

class Director : public Ref {
public:
    static Director* getInstance();
    /// Releases the scenes and forgets the instance (tests start afresh).
    static void destroyInstance();

    Scene* getRunningScene() const { return _runningScene; }
    /// Starts the first scene; ignored when a scene runs or waits already.
    void runWithScene(Scene* scene);
    /// Replaces the running scene (or starts the first one).
    void replaceScene(Scene* scene);

    /// One frame: the scheduler's updates, timers and script entries, the
    /// actions, the switch to a waiting scene, drawing (a visit of the running
    /// scene), the functions queued for the engine thread, then the
    /// autorelease pool. Only the pool while the animation is stopped.
    void mainLoop(float dt);
    /// Stops (starts again) the frame work of mainLoop.
    void stopAnimation() { _invalid = true; }
    void startAnimation() { _invalid = false; }
    bool isAnimationStopped() const { return _invalid; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    /// The renderer that runs the commands the frame's visit queues.
    Renderer* getRenderer() const { return _renderer; }

    /// The window's size in points: the view's design resolution (its frame
    /// size when none was set); zero without a view.
    const Size& getWinSize() const { return _winSizeInPoints; }
    /// The window's size in pixels (the design scaled into the frame).
    Size getWinSizeInPixels() const;
    /// The part of the design the window shows (GLView::getVisibleSize);
    /// the window size without a view.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// The view changed its design resolution or frame: the window size and
    /// the projection follow.
    void updateWinSizeFromView();
    /// A point in view coordinates (origin top-left) in GL coordinates (origin bottom-left).
    Vec2 convertToGL(const Vec2& uiPoint) const;
    /// A point in GL coordinates in view coordinates (origin top-left).
    Vec2 convertToUI(const Vec2& glPoint) const;
    float getDeltaTime() const { return _deltaTime; }

    /// The window the frame loop draws into (retained); null before the shell sets it.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }
    /// Seconds between two frames of the application's loop (1/60 by default).
    void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    /// Ends the frame loop: the next mainLoop releases the scenes and closes the view.
    void end() { _purgeDirectorInNextLoop = true; }
    unsigned int getTotalFrames() const { return _totalFrames; }

    ~Director() override;

private:
    Director();
    void setNextScene();
    /// The frame's drawing: viewport and projection of the view, the visit
    /// of the running scene, the renderer's pass.
    void drawScene();
    void purgeDirector();

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    float _deltaTime = 0.0f;
    unsigned int _totalFrames = 0;
    GLView* _openGLView = nullptr;
    float _animationInterval = 1.0f / 60.0f;
    bool _purgeDirectorInNextLoop = false;
    bool _invalid = false;
    Size _winSizeInPoints;
    Scheduler* _scheduler = nullptr;              // owned
    ActionManager* _actionManager = nullptr;      // owned
    EventDispatcher* _eventDispatcher = nullptr;  // owned
    Renderer* _renderer = nullptr;                // owned
};

}  // namespace engine

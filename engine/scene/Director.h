#pragma once
// Runs one scene at a time and drives the frame loop. Scenes wait on a
// stack: pushScene puts a scene over the running one (which leaves the
// screen but keeps its actions and callbacks), popScene returns to the one
// below, replaceScene swaps the top. A scene handed to any of them becomes
// the running scene at the next frame; a transition scene (TransitionScene.h)
// runs between two scenes and replaces itself with the new one when it ends.
//
// A frame is drawn (its commands run, and the application's loop shows it)
// only when it could differ from the frame on the screen: when what its
// commands describe differs from the shown frame's (FrameSignature.h: a node
// moved, changed its content, colour, opacity, visibility or children, an
// action, animation, particle system or scroll is running), when the picture
// changed outside the commands (a texture's pixels, a render target, GL used
// by a script), when a redraw was asked for (input, expose, resize, zoom,
// screen capture), or when no drawn frame is known to be on the screen. A
// scene that draws through a script (a GL node's draw handler) is drawn every
// frame.
//
// A still scene costs nothing in proportion to its size: when nothing marked
// the scene changed since the last walk (SceneChanges.h), the picture and
// the view are as they were and the screen shows the last frame drawn, the
// frame is not walked at all. Everything else of a frame runs every time:
// the updates with their real delta, actions, timers, the engine-thread
// functions. CLIENT_CHECK_STILL_FRAMES=1 (or setCheckStillFrames) walks such
// frames anyway and ends the program, with a log line, when one of them
// describes another picture than the frame walked before it: a change that
// some setter failed to mark.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/scene/Scene.h"

namespace engine {

class GLView;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;
class TextureCache;
class Console;
class DisplayStats;

class Director : public Ref {
public:
    /// How the scene is seen: flat (2D: one unit a design point, the default
    /// here), in perspective (3D: a 60 degree view that shows the plane z = 0
    /// as the flat one does, nearer nodes larger), or as set last (CUSTOM).
    enum class Projection { _2D = 0, _3D = 1, CUSTOM = 2, DEFAULT = _3D };

    static Director* getInstance();
    /// Releases the scenes and forgets the instance (tests start afresh).
    static void destroyInstance();

    Scene* getRunningScene() const { return _runningScene; }
    /// Starts the first scene; ignored when a scene runs or waits already.
    void runWithScene(Scene* scene);
    /// Replaces the scene on top of the stack (or starts the first one);
    /// the replaced scene is cleaned up.
    void replaceScene(Scene* scene);
    /// Puts the scene over the running one, which waits without cleanup.
    void pushScene(Scene* scene);
    /// Returns to the scene below the top one; the last scene's pop ends the loop.
    void popScene();
    /// Returns to the first scene of the stack.
    void popToRootScene();
    /// Keeps the `level` lowest scenes (level 0 ends the loop).
    void popToSceneStackLevel(int level);
    /// Scenes on the stack, the running or waiting top one included.
    ssize_t getSceneStackSize() const { return _scenesStack.size(); }
    /// Whether the scene that leaves at the next switch is cleaned up
    /// (not after a push: a pushed-over scene comes back).
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    Scene* getNextScene() const { return _nextScene; }

    /// A paused director draws but runs no actions, updates or timers.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    /// One frame: the scheduler's updates, timers and script entries, the
    /// actions, the switch to a waiting scene, drawing (a visit of the running
    /// scene), the functions queued for the engine thread, then the
    /// autorelease pool. Only the pool while the animation is stopped.
    void mainLoop(float dt);
    /// Stops (starts again) the frame work of mainLoop.
    void stopAnimation() { _invalid = true; }
    void startAnimation() {
        _invalid = false;
        requestRedraw();
    }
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
    /// The texture cache of the renderer's textures.
    TextureCache* getTextureCache() const;
    /// The debug console (made on first use; it listens once asked to).
    Console* getConsole();
    /// A point in view coordinates (origin top-left) in GL coordinates (origin bottom-left).
    Vec2 convertToGL(const Vec2& uiPoint) const;
    /// A point in GL coordinates in view coordinates (origin top-left).
    Vec2 convertToUI(const Vec2& glPoint) const;
    float getDeltaTime() const { return _deltaTime; }
    /// The next frame's updates see a delta time of 0 (after a long pause).
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    /// Frames per second over the last half second of frames.
    float getFrameRate() const { return _frameRate; }

    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    /// The projection the window is drawn with (world points to clip space).
    const Mat4& getProjectionMatrix() const { return _projectionMatrix; }
    /// The distance from the plane z = 0 at which the 3D projection's eye sits.
    float getZEye() const;
    /// Draws with the depth test: a nearer node (greater z) hides a farther
    /// one whatever the drawing order; nodes at one depth draw in order.
    void setDepthTest(bool on);
    bool isDepthTest() const { return _depthTest; }
    /// The colour the window shows where nothing is drawn (opaque black by default).
    void setClearColor(const Color4F& color);
    const Color4F& getClearColor() const { return _clearColor; }
    /// The factor scripts size pixel buffers by (pixels per point; 1 by
    /// default, as on every desktop window). Textures keep one point a pixel
    /// whatever it is. Values of 0 or less are refused (logged).
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return _contentScaleFactor; }

    /// A node drawn over every scene, through scene changes and transitions
    /// (a toast, a connection warning). It runs (its actions, timers and
    /// listeners are live, its listeners get touches before the scene's)
    /// from the moment it is set until it is replaced; null removes it.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    /// Lets go of what the caches hold that nothing uses: unused sprite
    /// frames and textures, and the files' cached lookups.
    void purgeCachedData();

    /// The window the frame loop draws into (retained); null before the shell sets it.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }
    /// Seconds between two frames of the application's loop (1/60 by default).
    void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    /// Ends the frame loop: the next mainLoop releases the scenes and closes the view.
    void end() { _purgeDirectorInNextLoop = true; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    /// Shows the frame statistics in the window's lower-left corner
    /// (DisplayStats.h); off by default.
    void setDisplayStats(bool displayStats);
    bool isDisplayStats() const { return _displayStats; }
    /// The statistics shown while they are on (null before the first time).
    DisplayStats* getDisplayStatsNode() const { return _stats; }

    /// Whether the last mainLoop drew its frame; the loop shows it then.
    bool isFrameDrawn() const { return _frameDrawn; }
    /// The loop showed the frame drawn last (it is on the screen now). Until
    /// a loop says so of a drawn frame, every frame is drawn: whoever runs
    /// frames without showing them finds each one drawn.
    void framePresented() { _framePresented = _frameDrawn; }
    /// Draws the next frame even if it would look like the one shown: the
    /// window lost its picture (expose, resize, zoom), input arrived, or the
    /// frame buffer is to be read (screen capture).
    void requestRedraw() { _redrawRequested = true; }
    /// Draws every frame as if each could differ (the baseline the gain of
    /// drawing only on change is measured against).
    void setDrawEveryFrame(bool everyFrame) { _drawEveryFrame = everyFrame; }
    bool isDrawEveryFrame() const { return _drawEveryFrame; }
    /// Walks the frames that nothing marked changed all the same, and aborts
    /// when one describes another picture than the frame walked before it
    /// (on by CLIENT_CHECK_STILL_FRAMES=1 in the environment).
    void setCheckStillFrames(bool check) { _checkStillFrames = check; }
    bool isCheckStillFrames() const { return _checkStillFrames; }

    ~Director() override;

private:
    Director();
    void setNextScene();
    /// The frame's drawing: viewport and projection of the view, the visit
    /// of the running scene unless the frame is still and shown already, and
    /// the renderer's pass when the frame could differ from the one shown
    /// (else its commands are dropped).
    void drawScene();
    void purgeDirector();
    /// The checking mode's test of a walked frame: aborts when a still one
    /// describes another picture than the walk before it.
    void checkStillFrame(bool still);
    void setNextSceneRetained(Scene* scene);

    Vector<Scene*> _scenesStack;
    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // retained
    bool _sendCleanupToScene = false;
    bool _paused = false;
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
    Console* _console = nullptr;                  // retained, made on first use
    bool _displayStats = false;
    DisplayStats* _stats = nullptr;               // retained, made when first shown
    Node* _notificationNode = nullptr;            // retained
    Projection _projection = Projection::_2D;
    Mat4 _projectionMatrix;
    bool _depthTest = false;
    bool _depthTestApplied = false;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _contentScaleFactor = 1.0f;
    bool _nextDeltaTimeZero = false;
    float _frameRate = 0.0f;
    float _frameRateTime = 0.0f;
    unsigned int _frameRateFrames = 0;

    // Drawing on change.
    bool _frameDrawn = false;
    bool _framePresented = false;
    bool _redrawRequested = true;
    bool _drawEveryFrame = false;
    bool _checkStillFrames = false;
    FrameSignature _shownSignature;  // of the frame drawn last (that of the last walk)
    FrameSignature _frameSignature;  // of the frame being built
    uint64_t _shownPictureChanges = 0;
    // What the last walk was made with.
    Scene* _walkedScene = nullptr;  // compared only, never used
    // In the checking mode: each command of the last walk, by the class of its owner.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> _walkedCommands;
    float _walkedPlace[9] = {};     // the viewport in pixels, the clear colour, the depth test
    Rect _walkedVisibleRect;
    Mat4 _walkedProjection;
    uint64_t _walkedPictureChanges = ~0ull;  // the count after it; never a count when it changed the picture
};

}  // namespace engine

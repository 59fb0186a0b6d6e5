#pragma once
// Calls functions every frame or at intervals. Three kinds of entries:
// per-frame updates of a target (ordered by priority, lower first), timers
// of a target under a key (with an interval, a repeat count and a delay),
// and script entries (a script handler id fired at an interval through the
// installed script engine's Schedule event). Entries may be added or removed
// from inside any callback; added entries run from the next frame.
//
// performFunctionInEngineThread may be called from any thread: the functions
// wait in a queue that the engine thread drains once per frame.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using ccSchedulerFunc = std::function<void(float)>;

class Scheduler : public Ref {
public:
    /// Priority of the engine's own per-frame work (runs before everything else).
    static const int PRIORITY_SYSTEM;
    /// Repeat count of a timer that runs until it is unscheduled.
    static const unsigned int REPEAT_FOREVER;

    Scheduler() = default;
    ~Scheduler() override;

    /// Per-frame `update(dt)` of `target` (any object with that method).
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    /// Per-frame callback of `target`; a target has at most one (a second
    /// call with another priority replaces it).
    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    /// Calls `callback` every `interval` seconds (0: every frame), `repeat`
    /// more times after the first (REPEAT_FOREVER: without end), after
    /// `delay`. Scheduling the same key again changes its interval.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    /// Removes the target's update and timers.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    /// A script entry: sends the Schedule script event with `handler` and the
    /// time since its last firing every `interval` seconds. Returns its entry
    /// id. The handler id belongs to the entry: removing the entry releases it
    /// through the script engine.
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int scheduleScriptEntryID);

    /// Queues `function` to run on the engine thread at the next frame. Any thread.
    void performFunctionInEngineThread(const std::function<void()>& function);
    /// Runs the queued functions (the engine thread, once per frame).
    void runFunctionsToPerform();

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    /// One frame: updates, timers, then script entries.
    void update(float dt);

private:
    struct TargetState {
        bool paused = false;
        int entries = 0;  // updates and timers that exist for the target
    };
    struct UpdateEntry {
        ccSchedulerFunc callback;
        void* target = nullptr;
        int priority = 0;
        bool removed = false;
    };
    struct Timer {
        ccSchedulerFunc callback;
        void* target = nullptr;
        std::string key;
        float interval = 0.0f;
        float delay = 0.0f;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        float elapsed = -1.0f;
        bool removed = false;
    };
    struct ScriptEntry {
        unsigned int id = 0;
        unsigned int handler = 0;
        float interval = 0.0f;
        float elapsed = -1.0f;
        bool paused = false;
        bool removed = false;
    };

    TargetState& stateFor(void* target, bool paused);
    void releaseTarget(void* target);
    bool targetPaused(void* target) const;
    void tickTimer(const std::shared_ptr<Timer>& timer, float dt);
    void removeTimer(std::vector<std::shared_ptr<Timer>>::iterator it);
    void removeScriptEntry(const std::shared_ptr<ScriptEntry>& entry);

    float _timeScale = 1.0f;
    std::map<void*, TargetState> _targets;
    std::vector<std::shared_ptr<UpdateEntry>> _updates;  // by priority, then arrival
    std::vector<std::shared_ptr<Timer>> _timers;         // arrival order
    std::vector<std::shared_ptr<ScriptEntry>> _scriptEntries;
    unsigned int _lastScriptEntryId = 0;

    std::mutex _performMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

}  // namespace engine

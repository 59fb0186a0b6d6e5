/*
 * Runs three kinds of callbacks each frame: per-frame updates ordered by priority, timers keyed by
 * target and name, and script entries delivered as events to the script engine. Per-target pause
 * state lives in _targets with a count of scheduled entries; stateFor creates or counts a target,
 * and releaseTarget forgets it when the count reaches zero. Removal marks an entry removed and
 * erases it, while update walks copies of each list, so callbacks may schedule or unschedule
 * anything and removed entries are skipped. Only the queue filled by performFunctionInEngineThread
 * is guarded by a mutex.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"

namespace engine {

// Updates are sorted by ascending priority, so INT_MIN runs ahead of every other update.
const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
const unsigned int Scheduler::REPEAT_FOREVER = UINT_MAX - 1;

// Every script entry is marked removed, and any handler it holds is passed to the script engine
// for removal.
Scheduler::~Scheduler() {
    unscheduleAll();
    std::vector<std::shared_ptr<ScriptEntry>> entries;
    entries.swap(_scriptEntries);
    for (auto& entry : entries) removeScriptEntry(entry);
}

// The paused argument applies only when the target is new. An already known target keeps its
// state, and each call adds one to its entry count.
Scheduler::TargetState& Scheduler::stateFor(void* target, bool paused) {
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        it = _targets.emplace(target, TargetState()).first;
        it->second.paused = paused;
    }
    ++it->second.entries;
    return it->second;
}

void Scheduler::releaseTarget(void* target) {
    auto it = _targets.find(target);
    // When the count reaches zero the pause state is dropped, so a later schedule starts from its
    // own paused argument.
    if (it != _targets.end() && --it->second.entries <= 0) _targets.erase(it);
}

bool Scheduler::targetPaused(void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

// A target has at most one update. Asking again with the same priority keeps the old callback; a
// different priority removes and reinserts the update.
void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused) {
    if (!target || !callback) {
        log("Scheduler::scheduleUpdate() - the target and the callback should not be null");
        return;
    }
    for (auto& entry : _updates) {
        if (entry->target == target) {
            if (entry->priority == priority) return;  // already scheduled
            unscheduleUpdate(target);
            break;
        }
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    stateFor(target, paused);
    // upper_bound places the entry after those of equal priority. Adding 0 to priorities 0, 0, 5
    // puts it third.
    auto position = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                     [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(position, entry);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto it = _updates.begin(); it != _updates.end(); ++it) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            _updates.erase(it);
            releaseTarget(target);
            return;
        }
    }
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || !callback || key.empty()) {
        log("Scheduler::schedule() - the target, the callback and the key should not be empty");
        return;
    }
    for (auto& timer : _timers) {
        if (timer->target == target && timer->key == key) {
            // Only the interval changes; the callback, repeat count, delay and pause state stay as
            // they were.
            timer->interval = interval;  // rescheduled: only the interval changes
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = callback;
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    stateFor(target, paused);
    _timers.push_back(timer);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

// The copy keeps the timer alive after erase, so its target can still be read for releaseTarget.
void Scheduler::removeTimer(std::vector<std::shared_ptr<Timer>>::iterator it) {
    std::shared_ptr<Timer> timer = *it;
    timer->removed = true;
    _timers.erase(it);
    releaseTarget(timer->target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
        if ((*it)->target == target && (*it)->key == key) {
            removeTimer(it);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (auto& timer : _timers)
        if (timer->target == target && timer->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) return;
    for (auto it = _timers.begin(); it != _timers.end();) {
        if ((*it)->target == target) {
            std::shared_ptr<Timer> timer = *it;
            timer->removed = true;
            it = _timers.erase(it);
            // Released once per removed timer, matching the one stateFor per schedule.
            releaseTarget(target);
        } else {
            ++it;
        }
    }
    unscheduleUpdate(target);
}

// Pause states are dropped with the targets. Script entries are left alone.
void Scheduler::unscheduleAll() {
    for (auto& timer : _timers) timer->removed = true;
    for (auto& entry : _updates) entry->removed = true;
    _timers.clear();
    _updates.clear();
    _targets.clear();
}

void Scheduler::pauseTarget(void* target) {
    // An unknown target is ignored, so pausing before scheduling has no effect.
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const { return targetPaused(target); }

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused) {
    auto entry = std::make_shared<ScriptEntry>();
    // Ids start at 1 and only grow; unscheduleScriptEntry finds an entry by its id.
    entry->id = ++_lastScriptEntryId;
    entry->handler = handler;
    entry->interval = interval;
    entry->paused = paused;
    _scriptEntries.push_back(entry);
    return entry->id;
}

void Scheduler::removeScriptEntry(const std::shared_ptr<ScriptEntry>& entry) {
    entry->removed = true;
    // A handler of 0 has nothing to remove from the script engine.
    if (entry->handler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->removeScriptHandler(static_cast<int>(entry->handler));
    }
}

void Scheduler::unscheduleScriptEntry(unsigned int scheduleScriptEntryID) {
    for (auto it = _scriptEntries.begin(); it != _scriptEntries.end(); ++it) {
        if ((*it)->id == scheduleScriptEntryID) {
            std::shared_ptr<ScriptEntry> entry = *it;
            _scriptEntries.erase(it);
            removeScriptEntry(entry);
            return;
        }
    }
}

void Scheduler::performFunctionInEngineThread(const std::function<void()>& function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
}

// Swapping under the lock and running outside it lets a function queue more work without blocking
// on the mutex.
void Scheduler::runFunctionsToPerform() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
    }
    // Functions queued by these run at the next frame.
    for (auto& function : functions) function();
}

// Example with interval 0.5 and dt 0.2: the first tick only starts the clock, then elapsed goes
// 0.2, 0.4, 0.6, and it fires with 0.6 and restarts at 0, dropping the overshoot. With a delay,
// the first firing waits for the delay and later ones for the interval.
void Scheduler::tickTimer(const std::shared_ptr<Timer>& timer, float dt) {
    if (timer->elapsed < 0.0f) {  // the first frame only starts the clock
        timer->elapsed = 0.0f;
        timer->timesExecuted = 0;
        return;
    }
    timer->elapsed += dt;
    bool fire = false;
    if (timer->useDelay) {
        if (timer->elapsed >= timer->delay) {
            fire = true;
            timer->useDelay = false;
        }
    } else if (timer->elapsed >= timer->interval) {
        fire = true;
    }
    if (!fire) return;
    float elapsed = timer->elapsed;
    timer->elapsed = 0.0f;
    ++timer->timesExecuted;
    timer->callback(elapsed);
    if (timer->removed) return;  // the callback unscheduled it
    // A timer fires repeat + 1 times: with repeat 2 it is removed after its third firing. It is
    // looked up again because the callback may have shifted _timers.
    if (timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat) {
        auto it = std::find(_timers.begin(), _timers.end(), timer);
        if (it != _timers.end()) removeTimer(it);
    }
}

void Scheduler::update(float dt) {
    // Time scale applies to all three kinds of callbacks.
    dt *= _timeScale;
    // Snapshots: every callback may schedule or unschedule anything.
    std::vector<std::shared_ptr<UpdateEntry>> updates(_updates);
    for (auto& entry : updates) {
        // Pause is checked before each call, so a callback that pauses a target stops that
        // target's later entries in the same frame.
        if (!entry->removed && !targetPaused(entry->target)) entry->callback(dt);
    }
    std::vector<std::shared_ptr<Timer>> timers(_timers);
    for (auto& timer : timers) {
        if (!timer->removed && !targetPaused(timer->target)) tickTimer(timer, dt);
    }
    std::vector<std::shared_ptr<ScriptEntry>> scripts(_scriptEntries);
    for (auto& entry : scripts) {
        // Script entries use their own paused flag, not a target's pause state.
        if (entry->removed || entry->paused) continue;
        if (entry->elapsed < 0.0f) {
            entry->elapsed = 0.0f;
            continue;
        }
        entry->elapsed += dt;
        if (entry->elapsed < entry->interval) continue;
        float elapsed = entry->elapsed;
        entry->elapsed = 0.0f;
        // Without a script engine the interval still resets, but no event is sent.
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            SchedulerScriptEventData data(static_cast<int>(entry->handler), elapsed);
            ScriptEvent event(kScheduleEvent, &data);
            engine->sendEvent(&event);
        }
    }
}

}  // namespace engine

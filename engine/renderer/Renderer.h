#pragma once
// The frame's command queue: the scene walk queues commands, render() runs
// them ordered by global z order (commands of the same order keep the order
// in which they were queued) and empties the queue. Engine thread only.
#include <cstddef>
#include <vector>

namespace engine {

class CustomCommand;
class Ref;

class Renderer {
public:
    /// Queues a command for this frame; null is ignored. `owner`, when given,
    /// is the object that holds the command: it is retained until the pass
    /// has run, so a command whose owner a script drops mid-pass stays valid.
    void addCommand(CustomCommand* command, Ref* owner = nullptr);
    /// Runs the queued commands in global z order, then forgets them. A
    /// command queued while the pass runs waits for the next pass.
    void render();
    /// Forgets the queued commands without running them.
    void clean();
    ~Renderer();
    size_t getQueuedCommandCount() const { return _queue.size(); }

private:
    struct Queued {
        CustomCommand* command;
        Ref* owner;
    };
    std::vector<Queued> _queue;
};

}  // namespace engine

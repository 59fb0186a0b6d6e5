#include "engine/renderer/Renderer.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {

Renderer::~Renderer() { clean(); }

void Renderer::addCommand(CustomCommand* command, Ref* owner) {
    if (!command) return;
    if (owner) owner->retain();
    _queue.push_back({command, owner});
}

void Renderer::clean() {
    std::vector<Queued> queued;
    queued.swap(_queue);
    for (const Queued& q : queued) {
        if (q.owner) q.owner->release();
    }
}

void Renderer::render() {
    std::vector<Queued> pass;
    pass.swap(_queue);
    std::stable_sort(pass.begin(), pass.end(), [](const Queued& a, const Queued& b) {
        return a.command->getGlobalOrder() < b.command->getGlobalOrder();
    });
    for (const Queued& q : pass) q.command->execute();
    for (const Queued& q : pass) {
        if (q.owner) q.owner->release();
    }
}

}  // namespace engine

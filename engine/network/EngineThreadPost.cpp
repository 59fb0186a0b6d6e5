/*
 * Holds a retain on the director's scheduler from construction to destruction.
 */
#include "engine/network/EngineThreadPost.h"

#include "engine/scene/Director.h"

namespace engine {
namespace network {

EngineThreadPost::EngineThreadPost() : _scheduler(Director::getInstance()->getScheduler()) { _scheduler->retain(); }

EngineThreadPost::~EngineThreadPost() { _scheduler->release(); }

}  // namespace network
}  // namespace engine

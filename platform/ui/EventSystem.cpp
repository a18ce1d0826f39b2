/*
 * Looks the scene's EventSystem up on each call, caching nothing.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"

namespace zk {

EventSystem* EventSystem::Current() { return Engine::Current().GetScene().FindComponent<EventSystem>(true); }

}  // namespace zk

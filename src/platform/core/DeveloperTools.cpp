/*
 * Answers from the world's DeveloperTools system, looked up anew on each call.
 */
#include "platform/core/DeveloperTools.h"

#include "platform/core/World.h"

namespace platform {

bool DeveloperTools::On(const World& world) {
    const DeveloperTools* tools = world.GetSystem<DeveloperTools>();
    return tools && tools->on();
}

}  // namespace platform

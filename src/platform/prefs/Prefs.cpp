/*
 * Looks up the world's Prefs, creating an in-memory one on first use.
 */
#include "platform/prefs/Prefs.h"

#include "platform/core/World.h"

namespace platform {

PreferenceStore& Prefs::Of(World& world) {
    if (Prefs* p = world.GetSystem<Prefs>()) return p->store();
    return world.EmplaceSystem<Prefs>().store();
}

}  // namespace platform

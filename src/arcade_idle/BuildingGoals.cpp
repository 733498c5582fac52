/*
 * Registers the goal asset and exposes its resource and count to field visitors.
 */
#include "arcade_idle/BuildingGoals.h"

#include "arcade_idle/ArcadeIdleResources.h"
#include "platform/core/Registry.h"

PR_REGISTER_ASSET(BuildingGoals);

void BuildingGoals::Fields(platform::FieldVisitor& f) {
    f("resourcePrefab", resourcePrefab);
    f("need", need);
}

/*
 * Registers the resource asset and ties each of its values to the key it is visited under.
 */
#include "arcade_idle/ArcadeIdleResources.h"

#include "platform/content/Template.h"
#include "platform/core/Registry.h"

PR_REGISTER_ASSET(ArcadeIdleResources);

void ArcadeIdleResources::Fields(platform::FieldVisitor& f) {
    f("resourcePrefab", resourcePrefab);
    f("resourceString", resourceString);
    f("resourceHeight", resourceHeight);
    f("resourceScale", resourceScale);
}

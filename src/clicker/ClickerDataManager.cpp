/*
 * Registers an empty component that ClickerSplineManager looks up on its own object.
 */
#include "clicker/ClickerDataManager.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(ClickerDataManager);

/*
 * Registers the component so that the registry knows of it.
 */
#include "runner/ConveyorStandIn.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(ConveyorStandIn);
